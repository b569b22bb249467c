#include "mapobjects/MapObject.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QUrl>
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/base/Errors.h"
#include "common/files/ArchiveBudget.h"
#include "common/files/Files.h"
#include "common/files/FolderFile.h"
#include "common/files/Logger.h"
#include "common/files/ShownFileName.h"
#include "common/files/TempFiles.h"
#include "common/storage/XmlDepthLimit.h"
#include "common/storage/XmlMarkupLimit.h"
#include "common/web/WebAddress.h"
#include "mapobjects/ZipArchive.h"
#include "platform/CodePageConversion.h"

namespace quorvel {

QString DefaultMapObjectColor() { return QStringLiteral("#3399FF"); }

QString DecodeObjectText(const QByteArray &bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder(bytes);
  if (decoder.hasError()) text = CodePageToWide(bytes, 1252);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}

namespace {

constexpr qint64 kMaxMapObjectFileBytes = 64ll * 1024 * 1024;

// The href elements of a KML document: the places where KML says a reference to a file stands.
// Descriptions are text to the parser, so a link written inside one is never taken for a reference.
std::vector<pugi::xml_node> HrefElements(pugi::xml_document &document) {
  struct TWalker : pugi::xml_tree_walker {
    std::vector<pugi::xml_node> Found;
    bool for_each(pugi::xml_node &node) override {
      if (node.type() != pugi::node_element) return true;
      const char *name = node.name();
      const char *colon = std::strrchr(name, ':');
      if (std::strcmp(colon ? colon + 1 : name, "href") == 0) Found.push_back(node);
      return true;
    }
  } walker;
  document.traverse(walker);
  return std::move(walker.Found);
}

bool ParseKml(const QString &kml, pugi::xml_document &document) {
  const QByteArray bytes = kml.toUtf8();
  if (!IsXmlMarkupWithinLimit(bytes)) throw Error(QStringLiteral("The map object holds too many elements to be shown."));
  if (!document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_full, pugi::encoding_utf8))
    return false;
  if (FindTooDeepElement(document))
    throw Error(QStringLiteral("The map object cannot be shown: %1.").arg(XmlTooDeepText()));
  return true;
}

// All the text inside an element, as the page's parser reads it (comments and markup inside left out).
QString HrefText(pugi::xml_node href) {
  struct TWalker : pugi::xml_tree_walker {
    std::string Text;
    bool for_each(pugi::xml_node &node) override {
      if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) Text += node.value();
      return true;
    }
  } walker;
  href.traverse(walker);
  return QString::fromStdString(walker.Text).trimmed();
}

void SetText(pugi::xml_node &element, const QString &text) {
  while (element.first_child()) element.remove_child(element.first_child());
  element.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

// What an href names: a web address, an ordinary file inside the boundary folder (its clean path), a
// path inside it naming nothing, a name inside it that is left out (a link on the way, no ordinary
// file, too large), or anything else (an absolute path, a way out, another scheme). Reason says why
// a reference that is no web address is not taken.
struct TKmlReference {
  enum TKind { Web, File, Missing, LeftOut, Refused } Kind = Refused;
  QString Path;
  QString Reason;
};

const QString kOutsideFolder = QStringLiteral("outside the object's folder");

// The path a relative href names. It is a URL: the page reads "%2e%2e" as "..", so it is judged decoded.
QString ReferencePath(const QString &href) {
  return QUrl::fromPercentEncoding(href.toUtf8()).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

TKmlReference ClassifyReference(const QString &href, const QString &folder, const QString &root) {
  if (href.isEmpty()) return {TKmlReference::Missing, {}, {}};
  const QUrl url(href);
  if (!url.scheme().isEmpty()) {
    if (IsWebAddress(url)) return {TKmlReference::Web, {}, {}};
    return {TKmlReference::Refused, {}, QStringLiteral("neither a web address nor a file of the object's folder")};
  }
  const QString path = ReferencePath(href);
  if (QDir::isAbsolutePath(path)) return {TKmlReference::Refused, {}, kOutsideFolder};
  const QString boundary = QDir::cleanPath(root.isEmpty() ? folder : root) + QLatin1Char('/');
  const QString clean = QDir::cleanPath(folder + QLatin1Char('/') + path);
  if (!clean.startsWith(boundary)) return {TKmlReference::Refused, {}, kOutsideFolder};
  // Files others leave in a folder may be links to anywhere: only what lies in it counts.
  const TFolderFileKind kind = CheckFolderFile(boundary, clean.mid(boundary.size()), kMaxMapObjectFileBytes);
  if (kind == TFolderFileKind::Regular) return {TKmlReference::File, clean, {}};
  const QString reason = FolderFileKindText(kind, kMaxMapObjectFileBytes);
  if (kind == TFolderFileKind::Missing) return {TKmlReference::Missing, clean, reason};
  return {TKmlReference::LeftOut, clean, reason};
}

void LeaveOut(QList<TMapObjectLeftOut> &leftOut, const QString &name, const QString &reason) {
  const bool known = std::any_of(leftOut.begin(), leftOut.end(), [&](const TMapObjectLeftOut &item) { return item.Name == name; });
  if (known) return;
  GLog(lcError, QStringLiteral("The map object's reference \"%1\" is left out: %2").arg(ShownFileName(name), reason));
  leftOut.append({name, reason});
}

// The text of a file the map page is to draw: its size is bounded, as the whole text goes to the page.
QString ReadObjectFile(const QString &fileName) {
  if (QFileInfo(fileName).size() > kMaxMapObjectFileBytes)
    throw Error(QStringLiteral("The file \"%1\" is larger than 64 MiB.").arg(fileName));
  return DecodeObjectText(LoadFileToString(fileName));
}

// The texts of a KML's href elements that name ordinary files inside root (the KML's folder when
// empty), resolved against the KML's folder and reached without a link, of at most 64 MiB. Each other
// reference that is no web address goes to leftOut with its reason and a line in the log.
QStringList FindLocalReferences(const QString &kml, const QString &folder, const QString &root,
                                QList<TMapObjectLeftOut> *leftOut) {
  pugi::xml_document document;
  if (!ParseKml(kml, document)) return {};
  QStringList references;
  for (const pugi::xml_node &href : HrefElements(document)) {
    const QString text = HrefText(href);
    const TKmlReference reference = ClassifyReference(text, folder, root);
    if (reference.Kind == TKmlReference::File && !references.contains(text)) references.append(text);
    if (leftOut && !reference.Reason.isEmpty()) LeaveOut(*leftOut, text, reference.Reason);
  }
  return references;
}

// Where the references of a KML lead once it is read.
struct TReferencePlaces {
  bool FilesStay = false;           // an unpacked archive: its files are read where they lie
  QHash<QString, QString> Copies;   // a file's clean path where the KML names it: its copy
  QSet<QString> Gone;               // clean paths of files left out before the KML was read
};

// The KML with each href judged against its folder (and root) where it was written: one naming a
// file made the absolute path of where the file is read, one naming no file or a web address kept,
// every other dropped (a way out, an absolute path, another scheme, a file not copied or gone), so that
// none stands for a place where the file is not. Unchanged, byte for byte, when no href needs either.
QString RewriteLocalReferences(const QString &kml, const QString &folder, const QString &root,
                               const TReferencePlaces &places) {
  pugi::xml_document document;
  if (!ParseKml(kml, document)) return kml;
  // A document type could declare entities that the page's parser would expand into references:
  // KML has none, so it goes, and the text is written anew.
  bool changed = false;
  const auto isDocumentType = [](const pugi::xml_node &node) { return node.type() == pugi::node_doctype; };
  while (pugi::xml_node type = document.find_child(isDocumentType)) {
    document.remove_child(type);
    changed = true;
  }
  // Last first: an href inside another is dealt with before its parent may be dropped.
  std::vector<pugi::xml_node> hrefs = HrefElements(document);
  for (auto it = hrefs.rbegin(); it != hrefs.rend(); ++it) {
    pugi::xml_node &href = *it;
    const TKmlReference reference = ClassifyReference(HrefText(href), folder, root);
    if (reference.Kind == TKmlReference::Web ||
        (reference.Kind == TKmlReference::Missing && !places.Gone.contains(reference.Path)))
      continue;
    const QString target = reference.Kind != TKmlReference::File ? QString()
                           : places.FilesStay                   ? reference.Path
                                                                : places.Copies.value(reference.Path);
    if (target.isEmpty())
      href.parent().remove_child(href);
    else
      SetText(href, target);
    changed = true;
  }
  if (!changed) return kml;
  std::ostringstream out;
  document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return QString::fromStdString(out.str());
}

}  // namespace

TMapObject::TMapObject() : FColor(DefaultMapObjectColor()) {}

TMapObject::TMapObject(int id, bool visible, const QString &inlineContent, const QString &url,
                       const TGeoCoordinate *position, const QString &color, const QString &name, int osmId)
    : FId(id),
      FName(name),
      FColor(color.isEmpty() ? DefaultMapObjectColor() : color),
      FUrl(url),
      FInlineContent(inlineContent),
      FVisible(visible),
      FOsmId(osmId) {
  if (position) FPosition = *position;
}

TMapObject::~TMapObject() = default;

void TMapObject::Changed() {
  if (OnChanged) OnChanged(this);
}

QString TMapObject::TemporaryFolder() const {
  return FTemporaryFolder ? FTemporaryFolder->path() + QLatin1Char('/') : QString();
}

QString TMapObject::CreateTemporaryFolder() {
  if (!FTemporaryFolder) {
    FTemporaryFolder = CreateRunFolder(QStringLiteral("kmz%1").arg(FId));
  }
  return TemporaryFolder();
}

void TMapObject::RemoveTemporaryFolder() {
  FTemporaryFolder.reset();
  FLocalFile.clear();
}

void TMapObject::ReadFromFile(const TUnpackProgress &progress) {
  RemoveTemporaryFolder();
  FLocalReferences.clear();
  FLeftOut.clear();
  FLeftOutTold = false;
  QString text;
  QString rewritten;
  if (FUrl.endsWith(QLatin1String(".kmz"), Qt::CaseInsensitive)) {
    const QString root = CreateTemporaryFolder();
    TKmzUnpackResult unpacked;
    try {
      unpacked = UnpackKmz(FUrl, root, progress);
    } catch (const Error &) {
      // What was unpacked up to the fault goes.
      RemoveTemporaryFolder();
      throw;
    }
    TReferencePlaces places;
    places.FilesStay = true;
    for (const QString &entry : std::as_const(unpacked.Refused)) {
      LeaveOut(FLeftOut, entry, QStringLiteral("a link, or a name leading out of the archive"));
      places.Gone.insert(QDir::cleanPath(root + entry));
    }
    FLocalFile = unpacked.MainDocument;
    if (FLocalFile.isEmpty()) return;
    text = ReadObjectFile(FLocalFile);
    const QString folder = ExtractFilePath(FLocalFile);
    FLocalReferences = FindLocalReferences(text, folder, root, &FLeftOut);
    rewritten = RewriteLocalReferences(text, folder, root, places);
  } else {
    text = ReadObjectFile(FUrl);
    const QString folder = ExtractFilePath(QFileInfo(FUrl).absoluteFilePath());
    FLocalReferences = FindLocalReferences(text, folder, QString(), &FLeftOut);
    FLocalFile = FUrl;
    TReferencePlaces places;
    if (!FLocalReferences.isEmpty()) {
      const QString root = CreateTemporaryFolder();
      FLocalFile = root + ExtractFileName(FUrl);
      places.Copies = CopyLocalReferences(folder, root);
    }
    rewritten = RewriteLocalReferences(text, folder, QString(), places);
  }
  // The user's own file is never written: only a copy in the work folder is.
  const bool ownCopy = !TemporaryFolder().isEmpty();
  if (ownCopy && (rewritten != text || !FileExists(FLocalFile)) && !SaveStringToFile(rewritten.toUtf8(), FLocalFile))
    throw Error(QStringLiteral("The file \"%1\" cannot be written.").arg(FLocalFile));
  FReadContent = rewritten;
}

QHash<QString, QString> TMapObject::CopyLocalReferences(const QString &folder, const QString &root) {
  // Each copy opens its file anew without following a link; the copies together are bounded as an
  // archive's unpacking is.
  TArchiveBudget budget;
  QStringList copied;
  QHash<QString, QString> copies;
  const QString base = QDir::cleanPath(folder) + QLatin1Char('/');
  for (const QString &href : std::as_const(FLocalReferences)) {
    const QString clean = QDir::cleanPath(base + ReferencePath(href));
    if (copies.contains(clean)) {
      copied.append(href);
      continue;
    }
    const QString relative = clean.mid(base.size());
    const QString copy = root + relative;
    const qint64 room = std::min<qint64>(kMaxMapObjectFileBytes, static_cast<qint64>(budget.BytesLeft()));
    QString error;
    if (!ForceDirectories(ExtractFilePath(copy))) throw Error(QStringLiteral("The file \"%1\" cannot be copied.").arg(clean));
    const TFolderFileKind kind = CopyFolderFile(base, relative, copy, room, error);
    if (!error.isEmpty()) throw Error(QStringLiteral("The file \"%1\" cannot be copied: %2").arg(clean, error));
    if (kind != TFolderFileKind::Regular) {
      LeaveOut(FLeftOut, href, FolderFileKindText(kind, room));
      continue;
    }
    budget.Spend(static_cast<quint64>(QFileInfo(copy).size()));
    copies.insert(clean, copy);
    copied.append(href);
  }
  FLocalReferences = copied;
  return copies;
}

QStringList TMapObject::RefusedEntries() const {
  QStringList names;
  for (const TMapObjectLeftOut &item : FLeftOut) names.append(item.Name);
  return names;
}

QString TMapObject::LeftOutText() const {
  if (FLeftOut.isEmpty()) return {};
  // A file of thousands of references is told by its first few.
  constexpr qsizetype kToldNames = 10;
  QStringList told;
  for (const TMapObjectLeftOut &item : FLeftOut.first(std::min(kToldNames, FLeftOut.size())))
    told.append(QStringLiteral("\"%1\" (%2)").arg(ShownFileName(item.Name), item.Reason));
  if (FLeftOut.size() > kToldNames) told.append(QStringLiteral("%1 more").arg(FLeftOut.size() - kToldNames));
  const QString object = FName.isEmpty() ? ExtractFileName(FUrl) : FName;
  return QStringLiteral("Not taken along with the map object \"%1\": %2.").arg(ShownFileName(object), told.join(QStringLiteral(", ")));
}

QString TMapObject::TakeLeftOutText() {
  if (FLeftOutTold) return {};
  FLeftOutTold = true;
  return LeftOutText();
}

QString TMapObject::GetContent(const TUnpackProgress &progress) {
  if (!FInlineContent.isEmpty()) return FInlineContent;
  if (!FNeedsReading) return FReadContent;
  if (FReading) throw TUnpackCancelled(QStringLiteral("\"%1\" is being read.").arg(FUrl));
  FReadContent.clear();
  FReading = true;
  try {
    if (FileExists(FUrl)) ReadFromFile(progress);
  } catch (...) {
    FReading = false;
    throw;
  }
  FReading = false;
  FNeedsReading = false;
  return FReadContent;
}

void TMapObject::SetUrl(const QString &url) {
  if (url != FUrl) {
    FReadContent.clear();
    FNeedsReading = true;
  }
  FUrl = url;
}

void TMapObject::SetValues(const QString &name, const QString &color, bool visible, const QString &inlineContent,
                           const QString &url) {
  FName = name;
  FColor = color;
  SetUrl(url);
  FInlineContent = url.isEmpty() ? inlineContent : QString();
  FVisible = visible;
  Changed();
}

void TMapObject::SetVisible(bool visible) {
  if (visible == FVisible) return;
  FVisible = visible;
  Changed();
}

void TMapObject::ResetContent() {
  FReadContent.clear();
  FNeedsReading = true;
}

void TMapObject::TakeReadState(bool needsReading, const QString &readContent) {
  FNeedsReading = needsReading;
  FReadContent = readContent;
}

void TMapObject::Clear() {
  FName.clear();
  FColor = DefaultMapObjectColor();
  FPosition.Clear();
  FUrl.clear();
  FInlineContent.clear();
  FReadContent.clear();
  FVisible = false;
  FOsmId = kNoOsmId;
  FLocalReferences.clear();
  FLeftOut.clear();
  FNeedsReading = true;
  RemoveTemporaryFolder();
  Changed();
}

}  // namespace quorvel
