#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace quorvel {

// One face the photo organiser recognised: a contact id and a rectangle as fractions of the image
// (all 0 when the organiser's text held no readable rectangle).
struct TPicasaFace {
  QByteArray ContactId;
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
};

// The photo organiser's people: contact names from its contacts.xml and the faces of the images of
// the folders read so far. The file list changes the faces while the refresh thread reads them, so
// every call on them takes their lock and answers with copies; the contacts never change after the
// constructor. Image paths match without regard to case, as the organiser may have written them on
// a system that ignores it.
class TPicasaContacts {
 public:
  // Reads the contacts file; a missing file, or one that nests its elements too deeply, leaves the
  // contacts empty; a broken one keeps the contacts before the fault.
  explicit TPicasaContacts(const QString &contactsFile);

  // contacts.xml below the user's local data folder.
  static QString DefaultContactsFile();

  // Reads the folder's ".picasa.ini" (else "picasa.ini") in place of the faces read from it before;
  // faces of other folders stay. What one file gives is bounded (faces per photo and per file, photos
  // per file); the rest is left out with a line in the log.
  void LoadFolder(const QString &folder);
  void ClearFiles();

  int GetFaceCount(const QString &imagePath) const;
  std::optional<TPicasaFace> GetFace(const QString &imagePath, int index) const;
  std::vector<TPicasaFace> GetFaces(const QString &imagePath) const;
  // Empty when the id is unknown.
  QString GetContactName(const QByteArray &contactId) const;
  int GetContactCount() const;

  // Follows a rename made by the program: the faces move to the new path, and the folder's INI file
  // gets its section renamed in place (a section of the new name goes); no other line of that file
  // changes. An INI file that is a symbolic link is left as it is.
  void RenameFile(const QString &oldPath, const QString &newPath);

  // Splits the organiser's "faces" value into at most maxFaces faces. A part whose rectangle cannot be
  // read is no face.
  static std::vector<TPicasaFace> ParseFaces(QByteArrayView value, size_t maxFaces = SIZE_MAX);

 private:
  struct TPathLess {
    bool operator()(const QString &a, const QString &b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
  };
  using TFaceFiles = std::map<QString, std::vector<TPicasaFace>, TPathLess>;

  static QString FolderIniFile(const QString &folder);
  // One part of the "faces" value: "rect64(" and up to 16 hexadecimal digits, ")", "," and the id.
  static std::optional<TPicasaFace> ParseFace(QByteArrayView part);

  std::map<QByteArray, QString> FContacts;  // key: contact id in lower case
  mutable std::mutex FFilesLock;  // guards FFiles
  TFaceFiles FFiles;  // key: the image's path
};

// The program-wide contacts, read on first use.
TPicasaContacts &GPicasaContacts();

}  // namespace quorvel
