#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <memory>

#include "common/storage/StoredFile.h"

namespace quorvel {

// The operations of an INI file over an XML file that holds several "internal INI files", each an
// element below the document element: <internal file><section key="value"><key>value</key>...
// Names are stored lower-case without blanks, so callers' names are case- and blank-insensitive.
// Values are 8-bit texts stored as Windows-1252 characters (UTF-8 bytes read back byte for byte).
// A store lives for one load or save: create it, select the internal file, read or write, then
// UpdateFile(); the destructor also writes pending changes but cannot report a failure.
class TINIXML {
 public:
  // Loads the file when it exists (TUnreadableFileError when it cannot be read, Error when it is no
  // well-formed XML), else starts a document with the element "Configuration". Nothing is written.
  explicit TINIXML(const QString &fileName);
  ~TINIXML();
  TINIXML(const TINIXML &) = delete;
  TINIXML &operator=(const TINIXML &) = delete;

  // Makes the internal file current, creating its element when missing, and takes the code page
  // of its values from [version_info] cp.
  void SelectInternalFile(const QString &name);
  // Removes the current internal file; the selection becomes empty. Returns whether it was there.
  bool EraseInternalFile();

  // Every operation below raises Error("Error: Empty Internal INI file!") without a selection.
  QStringList ReadSections() const;
  QByteArray ReadString(const QString &section, const QString &key, const QByteArray &def) const;
  qint32 ReadInteger(const QString &section, const QString &key, qint32 def) const;
  bool ReadBool(const QString &section, const QString &key, bool def) const;
  double ReadFloat(const QString &section, const QString &key, double def) const;
  // Writing the value that is stored already changes nothing.
  void WriteString(const QString &section, const QString &key, const QByteArray &value);
  void WriteInteger(const QString &section, const QString &key, qint32 value);
  void WriteBool(const QString &section, const QString &key, bool value);
  void WriteFloat(const QString &section, const QString &key, double value);
  bool DeleteKey(const QString &section, const QString &key);
  // Appends the entries stored under the key; returns how many.
  int ReadList(const QString &section, const QString &key, QByteArrayList &list) const;
  // Replaces the entries stored under the key.
  void WriteList(const QString &section, const QString &key, const QByteArrayList &list);

  bool Changed() const { return FChanged; }
  // When something changed: copies the file to <file>.bak, stores cp=1252 in the current internal
  // file and replaces the file atomically. Raises Error when the file cannot be written.
  void UpdateFile();

  // The name as it is stored: lower case, blanks removed.
  static QString NormalisedName(const QString &name);

 private:
  struct Document;
  void CheckInternalFile() const;

  std::unique_ptr<Document> FDoc;
  bool FChanged = false;
  QString FFileName;
  TStoredFile FStored;
  QString FInternalFile;
  int FCodePage = 0;
};

}  // namespace quorvel
