#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "geo/GeoValues.h"
#include "mapobjects/ZipArchive.h"

class QTemporaryDir;

namespace quorvel {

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
  // were left out (a link, no ordinary file of the folder, a file larger than a copy may take).
  const QString &LocalFile() const { return FLocalFile; }
  const QStringList &LocalReferences() const { return FLocalReferences; }
  const QStringList &RefusedEntries() const { return FRefusedEntries; }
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
  void CopyLocalReferences(const QString &folder, const QString &root);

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
  QStringList FRefusedEntries;
  std::unique_ptr<QTemporaryDir> FTemporaryFolder;
};

// The colour of an object made without one.
QString DefaultMapObjectColor();

// The texts of a KML's href elements (the places where KML says a reference stands) that name
// ordinary files inside root, resolved against the KML's folder and reached without a link, of at most
// 64 MiB; root is that folder when empty. Web addresses, absolute paths and references leaving root are
// left out; those inside root that are links (or lie behind one), no ordinary files or too large go to
// leftOut (when given) with a line in the log.
QStringList FindLocalReferences(const QString &kml, const QString &folder, const QString &root = QString(),
                                QStringList *leftOut = nullptr);

// The KML with each href naming a file inside root (resolved against the KML's folder) made that
// file's absolute path, and each href naming an absolute path, leaving root, using a scheme other than
// http(s) or naming what FindLocalReferences leaves out dropped; other texts are kept. Unchanged, byte
// for byte, when no href needs either.
QString RewriteLocalReferences(const QString &kml, const QString &folder, const QString &root = QString());

// A file's text: UTF-8 without a leading byte-order mark, else Windows-1252.
QString DecodeObjectText(const QByteArray &bytes);

}  // namespace quorvel
