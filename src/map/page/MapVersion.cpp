/*
 * Decides whether the loaded map page and its script are recent enough, and builds the message for
 * the user. The bridge overload reads both versions from the page and hands them to the text
 * overload, which does the comparing.
 */
#include "map/page/MapVersion.h"

#include <QStringList>

#include "common/base/SafeFormat.h"
#include "common/text/Formatting.h"
#include "common/text/TextCatalog.h"
#include "map/page/MapBridge.h"

namespace quorvel {

QString MapFileVersionText(const QString &elementText) {
  return elementText.isEmpty() ? QStringLiteral("'UNDEFINED'") : elementText;
}

bool CheckMapVersion(const QString &htmlVersion, const QString &jsVersion, const QString &currentMapFile,
                     const QString &defaultMapFile, QString &message) {
  QStringList lines;
  const std::pair<QString, QString> versions[] = {{QStringLiteral("HTML"), MapFileVersionText(htmlVersion)},
                                                  {QStringLiteral("JavaScript"), MapFileVersionText(jsVersion)}};
  // Both versions are checked before returning, so one message can name both; a version equal to
  // the minimum passes.
  for (const auto &[kind, version] : versions) {
    if (CompareVersions(version, kMinimumMapVersion) < 0) {
      lines.append(SafeWideFormat(GetCatalogText2(724), kind, version, kMinimumMapVersion));
    }
  }
  message = lines.join(QStringLiteral("\r\n"));
  // The notice about a custom page leaves the result alone: the message can be filled while the
  // function returns true, so callers must go by the result.
  if (currentMapFile != defaultMapFile) {
    if (!message.isEmpty()) message += QStringLiteral("\r\n\r\n");
    message += SafeWideFormat(GetCatalogText2(725), currentMapFile, defaultMapFile) + QStringLiteral("\r\n");
  }
  return lines.isEmpty();
}

bool CheckMapVersion(IMapBridge &bridge, const QString &currentMapFile, const QString &defaultMapFile,
                     QString &message) {
  const QString html = bridge.ReadPageValue(MapElement::HtmlFileVersion, false).value_or(QString());
  const QString js = bridge.ReadPageValue(MapElement::JsFileVersion, false).value_or(QString());
  return CheckMapVersion(html, js, currentMapFile, defaultMapFile, message);
}

}  // namespace quorvel
