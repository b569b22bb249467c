/*
 * Writes the fuzz bytes to a temporary KML or KMZ file, lets a TMapObject turn it into page
 * content, and checks the references left in that content. ReadAs does this for both kinds, which
 * differ only in the file name. An Error from the map object counts as a proper refusal, while a
 * stray reference aborts.
 */
#include "MapObjectFuzzEntries.h"

#include "common/base/Errors.h"
#include "mapobjects/MapObject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quorvel::fuzz {

namespace {

// Every reference left in what the page gets names a web address or a place inside the object's folder
// (its work folder, else the folder of its file): never another local file.
void CheckReferences(const QString &content, const QString &documentFolder, const QString &root) {
  pugi::xml_document document;
  const QByteArray bytes = content.toUtf8();
  // Content that does not parse as XML has no href elements to check.
  if (!document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_full, pugi::encoding_utf8))
    return;
  for (const pugi::xpath_node &found : document.select_nodes("//*[local-name()='href']")) {
    QString href;
    // A comment or CDATA section splits the text into several nodes, so they are joined first:
    // "a<!--x-->b.png" is checked as "ab.png".
    for (const pugi::xpath_node &text : found.node().select_nodes(".//text()"))
      href += QString::fromUtf8(text.node().value());
    href = href.trimmed();
    const QUrl url(href);
    if (href.isEmpty() || url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) continue;
    QString path = href;
    path.replace(u'\\', u'/');
    // cleanPath resolves ".." before the comparison: in /tmp/a, "../ab/x.png" becomes
    // /tmp/ab/x.png. The slash added to the root below keeps that from passing as a path inside
    // /tmp/a.
    const QString resolved = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : documentFolder + QLatin1Char('/') + path);
    if (url.scheme().isEmpty() && resolved.startsWith(QDir::cleanPath(root) + QLatin1Char('/'))) continue;
    std::fprintf(stderr, "a reference outside the object's folder reached the page: %s\n", qPrintable(href));
    std::abort();
  }
}

int ReadAs(const char *name, const uint8_t *data, size_t size) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return 0;
  file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
  // Closing flushes the buffered bytes, so that the map object reads the whole input.
  file.close();
  // Declared after dir, so the object is destroyed before its folder is deleted.
  TMapObject object(1, true, {}, path, nullptr, {}, QStringLiteral("Fuzz"), -1);
  try {
    const QString content = object.GetContent();
    const QString documentFolder = QFileInfo(object.LocalFile().isEmpty() ? path : object.LocalFile()).absolutePath();
    CheckReferences(content, documentFolder, object.TemporaryFolder().isEmpty() ? dir.path() : object.TemporaryFolder());
  } catch (const Error &) {
    // A broken archive or a file too large is reported to the user.
  }
  return 0;
}

}  // namespace

int FuzzMapObjectKml(const uint8_t *data, size_t size) { return ReadAs("in.kml", data, size); }
int FuzzMapObjectKmz(const uint8_t *data, size_t size) { return ReadAs("in.kmz", data, size); }

TMapObjectFuzzEntry FindMapObjectFuzzEntry(const char *name) {
  if (std::strcmp(name, "MapObjectKml") == 0) return FuzzMapObjectKml;
  if (std::strcmp(name, "MapObjectKmz") == 0) return FuzzMapObjectKmz;
  return nullptr;
}

}  // namespace quorvel::fuzz
