/*
 * Builds the list of third-party software to credit, each entry with a name, a web address and a
 * licence text. A fixed list comes first, with empty licences, followed by the map page's npm
 * packages, taken from the package files built into the program. If those files cannot be read or
 * parsed, the fixed list still comes back.
 */
#include "settings/UsedSoftware.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace quorvel {

namespace {

// Invalid JSON, a missing member or a member that is no object each give an empty object, so
// callers need no error path.
QJsonObject JsonMember(const QByteArray &document, const QString &name) {
  return QJsonDocument::fromJson(document).object().value(name).toObject();
}

// A file that does not open gives empty bytes, which JsonMember turns into an empty object.
QByteArray BuiltInFile(const QString &name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An SPDX choice comes in parentheses; the credit puts its own around it.
QString LicenceText(QString licence) {
  // "(MIT OR Apache-2.0)" becomes "MIT OR Apache-2.0"; a text without both parentheses stays as it
  // is.
  if (licence.startsWith(u'(') && licence.endsWith(u')')) licence = licence.mid(1, licence.size() - 2);
  return licence;
}

}  // namespace

std::vector<TUsedSoftware> MapPageSoftware(const QByteArray &packageJson, const QByteArray &packageLock) {
  const QJsonObject dependencies = JsonMember(packageJson, QStringLiteral("dependencies"));
  const QJsonObject locked = JsonMember(packageLock, QStringLiteral("packages"));
  std::vector<TUsedSoftware> packages;
  // Only direct dependencies are listed; packages that appear in the lock file alone are left out.
  for (auto package = dependencies.begin(); package != dependencies.end(); ++package) {
    // The lock file keys its packages by install path, hence the prefix. A package without an
    // entry there is still listed, with an empty licence.
    const QJsonObject lock = locked.value(QStringLiteral("node_modules/") + package.key()).toObject();
    const QString licence = lock.value(QStringLiteral("license")).toString();
    packages.push_back({package.key(), QStringLiteral("https://www.npmjs.com/package/") + package.key(),
                        LicenceText(licence)});
  }
  return packages;
}

std::vector<TUsedSoftware> UsedSoftware() {
  std::vector<TUsedSoftware> used = {
      {QStringLiteral("Qt"), QStringLiteral("https://www.qt.io/"), QString()},
      {QStringLiteral("ExifTool"), QStringLiteral("https://exiftool.org/"), QString()},
      {QStringLiteral("GPSBabel"), QStringLiteral("https://www.gpsbabel.org/"), QString()},
      {QStringLiteral("pugixml"), QStringLiteral("https://pugixml.org/"), QString()},
      {QStringLiteral("libzip"), QStringLiteral("https://libzip.org/"), QString()},
      {QStringLiteral("LibRaw"), QStringLiteral("https://www.libraw.org/"), QString()},
      {QStringLiteral("ICU"), QStringLiteral("https://icu.unicode.org/"), QString()},
      {QStringLiteral("Boost.Locale"), QStringLiteral("https://www.boost.org/libs/locale/"), QString()},
      {QStringLiteral("OpenStreetMap"), QStringLiteral("https://www.openstreetmap.org/"), QString()},
      {QStringLiteral("GeoNames"), QStringLiteral("https://www.geonames.org/"), QString()},
  };
  // The ":/" paths are Qt resources. The loop holds the returned vector until it ends, so its
  // entries can be moved out.
  for (TUsedSoftware &package : MapPageSoftware(BuiltInFile(QStringLiteral(":/map/package.json")),
                                                BuiltInFile(QStringLiteral(":/map/package-lock.json"))))
    used.push_back(std::move(package));
  return used;
}

}  // namespace quorvel
