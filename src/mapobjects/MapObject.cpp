#include "mapobjects/MapObject.h"

#include <QDir>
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
// file, too large: Reason says which), or anything else (an absolute path, a way out, another scheme).
struct TKmlReference {
  enum TKind { Web, File, Missing, LeftOut, Refused } Kind = Refused;
  QString Path;
  QString Reason;
};

TKmlReference ClassifyReference(const QString &href, const QString &folder, const QString &root) {
  if (href.isEmpty()) return {TKmlReference::Missing, {}, {}};
  const QUrl url(href);
  if (!url.scheme().isEmpty()) return {IsWebAddress(url) ? TKmlReference::Web : TKmlReference::Refused, {}, {}};
  QString path = href;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (QDir::isAbsolutePath(path)) return {};
  const QString boundary = QDir::cleanPath(root.isEmpty() ? folder : root) + QLatin1Char('/');
  const QString clean = QDir::cleanPath(folder + QLatin1Char('/') + path);
  if (!clean.startsWith(boundary)) return {};
  // Files others leave in a folder may be links to anywhere: only what lies in it counts.
  const TFolderFileKind kind = CheckFolderFile(boundary, clean.mid(boundary.size()), kMaxMapObjectFileBytes);
  if (kind == TFolderFileKind::Regular) return {TKmlReference::File, clean, {}};
  if (kind == TFolderFileKind::Missing) return {TKmlReference::Missing, clean, {}};
  return {TKmlReference::LeftOut, clean, FolderFileKindText(kind, kMaxMapObjectFileBytes)};
}

void LogLeftOutReference(const QString &href, const QString &reason) {
  GLog(lcError, QStringLiteral("The map object's reference \"%1\" is left out: %2").arg(href, reason));
}

// The text of a file the map page is to draw: its size is bounded, as the whole text goes to the page.
QString ReadObjectFile(const QString &fileName) {
  if (QFileInfo(fileName).size() > kMaxMapObjectFileBytes)
    throw Error(QStringLiteral("The file \"%1\" is larger than 64 MiB.").arg(fileName));
  return DecodeObjectText(LoadFileToString(fileName));
}

}  // namespace

QStringList FindLocalReferences(const QString &kml, const QString &folder, const QString &root, QStringList *leftOut) {
  pugi::xml_document document;
  if (!ParseKml(kml, document)) return {};
  QStringList references;
  for (const pugi::xml_node &href : HrefElements(document)) {
    const QString text = HrefText(href);
    const TKmlReference reference = ClassifyReference(text, folder, root);
    if (reference.Kind == TKmlReference::File && !references.contains(text)) references.append(text);
    if (reference.Kind == TKmlReference::LeftOut && leftOut && !leftOut->contains(text)) {
      LogLeftOutReference(text, reference.Reason);
      leftOut->append(text);
    }
  }
  return references;
}

QString RewriteLocalReferences(const QString &kml, const QString &folder, const QString &root) {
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
    if (reference.Kind == TKmlReference::Refused || reference.Kind == TKmlReference::LeftOut) {
      href.parent().remove_child(href);
      changed = true;
    } else if (reference.Kind == TKmlReference::File) {
      SetText(href, reference.Path);
      changed = true;
    }
  }
  if (!changed) return kml;
  std::ostringstream out;
  document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return QString::fromStdString(out.str());
}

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
  FRefusedEntries.clear();
  QString text;
  QString root;
  if (FUrl.endsWith(QLatin1String(".kmz"), Qt::CaseInsensitive)) {
    root = CreateTemporaryFolder();
    TKmzUnpackResult unpacked;
    try {
      unpacked = UnpackKmz(FUrl, root, progress);
    } catch (const Error &) {
      // What was unpacked up to the fault goes.
      RemoveTemporaryFolder();
      throw;
    }
    FRefusedEntries = unpacked.Refused;
    FLocalFile = unpacked.MainDocument;
    if (FLocalFile.isEmpty()) return;
    text = ReadObjectFile(FLocalFile);
    FLocalReferences = FindLocalReferences(text, ExtractFilePath(FLocalFile), root, &FRefusedEntries);
  } else {
    text = ReadObjectFile(FUrl);
    const QString folder = ExtractFilePath(QFileInfo(FUrl).absoluteFilePath());
    FLocalReferences = FindLocalReferences(text, folder, QString(), &FRefusedEntries);
    FLocalFile = FUrl;
    if (!FLocalReferences.isEmpty()) {
      root = CreateTemporaryFolder();
      FLocalFile = root + ExtractFileName(FUrl);
      CopyLocalReferences(folder, root);
    }
  }
  // References into the folder point to the files there; those leaving it are dropped. The user's own
  // file is never written: only a copy in the work folder is.
  const QString rewritten = RewriteLocalReferences(text, ExtractFilePath(FLocalFile), root);
  const bool ownCopy = !root.isEmpty();
  if (ownCopy && (rewritten != text || !FileExists(FLocalFile)) && !SaveStringToFile(rewritten.toUtf8(), FLocalFile))
    throw Error(QStringLiteral("The file \"%1\" cannot be written.").arg(FLocalFile));
  FReadContent = rewritten;
}

void TMapObject::CopyLocalReferences(const QString &folder, const QString &root) {
  // Each copy opens its file anew without following a link; the copies together are bounded as an
  // archive's unpacking is.
  TArchiveBudget budget;
  QStringList copied;
  for (const QString &href : std::as_const(FLocalReferences)) {
    const QString base = QDir::cleanPath(folder) + QLatin1Char('/');
    const QString clean = QDir::cleanPath(base + QString(href).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QString relative = clean.mid(base.size());
    const QString copy = root + relative;
    const qint64 room = std::min<qint64>(kMaxMapObjectFileBytes, static_cast<qint64>(budget.BytesLeft()));
    QString error;
    if (!ForceDirectories(ExtractFilePath(copy))) throw Error(QStringLiteral("The file \"%1\" cannot be copied.").arg(clean));
    const TFolderFileKind kind = CopyFolderFile(base, relative, copy, room, error);
    if (!error.isEmpty()) throw Error(QStringLiteral("The file \"%1\" cannot be copied: %2").arg(clean, error));
    if (kind != TFolderFileKind::Regular) {
      LogLeftOutReference(href, FolderFileKindText(kind, room));
      FRefusedEntries.append(href);
      continue;
    }
    budget.Spend(static_cast<quint64>(QFileInfo(copy).size()));
    copied.append(href);
  }
  FLocalReferences = copied;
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
  FRefusedEntries.clear();
  FNeedsReading = true;
  RemoveTemporaryFolder();
  Changed();
}

}  // namespace quorvel
