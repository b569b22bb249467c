#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "geo/GeoValues.h"
#include "mapobjects/ZipArchive.h"

class QTemporaryDir;

namespace quorvel {

// A reference of a KML, or an entry of a KMZ archive, that was not taken along, and why.
struct TMapObjectLeftOut {
  QString Name;    // as the KML or the archive writes it
  QString Reason;  // "a link, or reached through one", "not there" ...
};

// One of the user's own geometries on the map: KML or GeoJSON given inline or read from a KML, KMZ or
// text file, with a name, a colour and a visible flag. Knows the text the map page draws.
class TMapObject {
 public:
  static constexpr int kNoOsmId = -1;

  // Made without a list: id 0, no name, unset position.
  TMapObject();
  // The object of a list entry; an empty colour becomes the default colour.
  TMapObject(int id, bool visible, const QString &inlineContent, const QString &url,
             const TGeoCoordinate *position, const QString &color, const QString &name, int osmId);
  ~TMapObject();
  TMapObject(const TMapObject &) = delete;
  TMapObject &operator=(const TMapObject &) = delete;

  // The text to draw: the inline content, else the content of the url's file (a KMZ archive is
  // unpacked, telling the progress function, a KML's local references are copied along and made
  // absolute, references leaving its folder are dropped). A url that names no file gives empty text.
  // Throws Error when the file cannot be read or unpacked, or is larger than 64 MiB; TUnpackCancelled
  // when the progress function stops the unpacking or the object is asked while it is being read (the
  // progress function lets the program's events run).
  QString GetContent(const TUnpackProgress &progress = {});

  void SetUrl(const QString &url);
  // Stores the inline content only when the url is empty; fires OnChanged.
  void SetValues(const QString &name, const QString &color, bool visible, const QString &inlineContent,
                 const QString &url);
  void SetVisible(bool visible);
  void ResetContent();
  void Clear();

  int Id() const { return FId; }
  const QString &Name() const { return FName; }
  const QString &Color() const { return FColor; }
  const TGeoCoordinate &Position() const { return FPosition; }
  const QString &Url() const { return FUrl; }
  const QString &InlineContent() const { return FInlineContent; }
  bool Visible() const { return FVisible; }
  int OsmId() const { return FOsmId; }
  bool NeedsReading() const { return FNeedsReading; }
  const QString &ReadContent() const { return FReadContent; }
  // The file that was read last, its local references, and the archive entries and references that
  // were left out (a link, outside the folder, no ordinary file, a file larger than a copy may take,
  // a name of no file), with their names alone.
  const QString &LocalFile() const { return FLocalFile; }
  const QStringList &LocalReferences() const { return FLocalReferences; }
  const QList<TMapObjectLeftOut> &LeftOut() const { return FLeftOut; }
  QStringList RefusedEntries() const;
  // What the user is told of the left-out files: one line naming each (the first few) with its reason;
  // empty when none was left out.
  QString LeftOutText() const;
  // The same, once after each read of the file, so that an object shown again is not told again.
  QString TakeLeftOutText();
  // The object's work folder, empty when it has none.
  QString TemporaryFolder() const;

  // Takes over another object's read state (a list's copy keeps what was read).
  void TakeReadState(bool needsReading, const QString &readContent);

  using TObjectEvent = std::function<void(TMapObject *)>;
  TObjectEvent OnChanged;

 private:
  void Changed();
  QString CreateTemporaryFolder();
  void RemoveTemporaryFolder();
  void ReadFromFile(const TUnpackProgress &progress);
  // Copies the local references from the KML's folder into the work folder; those that are no
  // ordinary file of the folder (a link taken in since they were found) or pass the bound are left out.
  // Gives each copied file's clean path in the folder with the path of its copy.
  QHash<QString, QString> CopyLocalReferences(const QString &folder, const QString &root);

  int FId = 0;
  QString FName;
  QString FColor;
  TGeoCoordinate FPosition;
  QString FUrl;
  QString FLocalFile;
  QString FInlineContent;
  QString FReadContent;
  bool FVisible = false;
  int FOsmId = kNoOsmId;
  bool FNeedsReading = true;
  bool FReading = false;
  QStringList FLocalReferences;
  QList<TMapObjectLeftOut> FLeftOut;
  bool FLeftOutTold = true;
  std::unique_ptr<QTemporaryDir> FTemporaryFolder;
};

// The colour of an object made without one.
QString DefaultMapObjectColor();

// A file's text: UTF-8 without a leading byte-order mark, else Windows-1252.
QString DecodeObjectText(const QByteArray &bytes);

}  // namespace quorvel
