#include "mapobjects/MapObject.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "common/Errors.h"
#include "common/Files.h"
#include "common/TempFiles.h"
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

QStringList FindLocalReferences(const QString &kml, const QString &folder) {
  static const QString open = QStringLiteral("<href>");
  static const QString close = QStringLiteral("</href>");
  const QString root = QDir::cleanPath(folder);
  QStringList references;
  qsizetype from = 0;
  for (;;) {
    const qsizetype start = kml.indexOf(open, from);
    const qsizetype end = kml.indexOf(close, from);
    if (start < 0 || end < 0 || start > end) break;
    const QString href = kml.mid(start + open.size(), end - start - open.size());
    from = end + close.size();
    if (href.isEmpty() || QDir::isAbsolutePath(href) || href.contains(QLatin1Char(':'))) continue;
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + href);
    if (!path.startsWith(root + QLatin1Char('/'))) continue;
    if (QFileInfo(path).isFile() && !references.contains(href)) references.append(href);
  }
  return references;
}

QString RewriteLocalReferences(const QString &kml, const QStringList &references, const QString &folder) {
  QString result = kml;
  for (const QString &href : references) {
    result.replace(QStringLiteral("<href>") + href + QStringLiteral("</href>"),
                   QStringLiteral("<href>") + folder + href + QStringLiteral("</href>"));
  }
  return result;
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
    auto folder = std::make_unique<QTemporaryDir>(GetTempFolder() + QStringLiteral("quorvel_kmz_%1_XXXXXX").arg(FId));
    if (!folder->isValid()) throw Error(QStringLiteral("A temporary folder cannot be created."));
    FTemporaryFolder = std::move(folder);
  }
  return TemporaryFolder();
}

void TMapObject::RemoveTemporaryFolder() {
  FTemporaryFolder.reset();
  FLocalFile.clear();
}

void TMapObject::ReadFromFile() {
  RemoveTemporaryFolder();
  FLocalReferences.clear();
  FRefusedEntries.clear();
  QString text;
  if (FUrl.endsWith(QLatin1String(".kmz"), Qt::CaseInsensitive)) {
    const TKmzUnpackResult unpacked = UnpackKmz(FUrl, CreateTemporaryFolder());
    FRefusedEntries = unpacked.Refused;
    FLocalFile = unpacked.MainDocument;
    if (FLocalFile.isEmpty()) return;
    text = DecodeObjectText(LoadFileToString(FLocalFile));
    FLocalReferences = FindLocalReferences(text, ExtractFilePath(FLocalFile));
  } else {
    text = DecodeObjectText(LoadFileToString(FUrl));
    const QString folder = ExtractFilePath(QFileInfo(FUrl).absoluteFilePath());
    FLocalReferences = FindLocalReferences(text, folder);
    if (FLocalReferences.isEmpty()) {
      FLocalFile = FUrl;
    } else {
      const QString target = CreateTemporaryFolder();
      FLocalFile = target + ExtractFileName(FUrl);
      for (const QString &href : FLocalReferences) {
        const QString copy = QDir::cleanPath(target + href);
        if (!ForceDirectories(ExtractFilePath(copy)) || !CopyFileOver(QDir::cleanPath(folder + href), copy))
          throw Error(QStringLiteral("The file \"%1\" cannot be copied.").arg(folder + href));
      }
    }
  }
  if (!FLocalReferences.isEmpty()) {
    text = RewriteLocalReferences(text, FLocalReferences, ExtractFilePath(FLocalFile));
    if (!SaveStringToFile(text.toUtf8(), FLocalFile))
      throw Error(QStringLiteral("The file \"%1\" cannot be written.").arg(FLocalFile));
  }
  FReadContent = text;
}

QString TMapObject::GetContent() {
  if (!FInlineContent.isEmpty()) return FInlineContent;
  if (!FNeedsReading) return FReadContent;
  FReadContent.clear();
  if (FileExists(FUrl)) ReadFromFile();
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
