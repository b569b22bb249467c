/*
 * Checks how the versions of the map's HTML and JavaScript are held against the minimum 4.0.39,
 * and the message that results. One overload takes the versions as text, the other reads them from
 * page elements. The return value depends on the versions alone; the message may also carry a
 * notice about a custom map file.
 */
#include <gtest/gtest.h>

#include "map/page/FakeMapBridge.h"
#include "map/page/MapVersion.h"

namespace quorvel {
namespace {

// Passed as both the file in use and the official one, it keeps the custom file notice out of the
// message.
const QString kDefault = QStringLiteral("/opt/quorvel/map/map.html");

TEST(CheckMapVersion, ComparesBothVersionsWithTheMinimum) {
  // 4.1 passes because its second part is higher, whereas 4.0 stops short of the minimum's third
  // part and fails. Two failures give two lines with no line break after the last.
  struct Case {
    const char *html;
    const char *js;
    bool compatible;
    const char *message;
  } cases[] = {
      {"4.0.39", "4.1", true, ""},
      {"4.0.39", "4.0.39", true, ""},
      {"4.0.38", "4.0.39", false, "Wrong map HTML file version 4.0.38 (minimum needed 4.0.39)"},
      {"", "", false,
       "Wrong map HTML file version 'UNDEFINED' (minimum needed 4.0.39)\r\n"
       "Wrong map JavaScript file version 'UNDEFINED' (minimum needed 4.0.39)"},
      {"4.0.39", "4.0", false, "Wrong map JavaScript file version 4.0 (minimum needed 4.0.39)"},
  };
  for (const Case &c : cases) {
    QString message;
    EXPECT_EQ(CheckMapVersion(QString::fromLatin1(c.html), QString::fromLatin1(c.js), kDefault, kDefault, message),
              c.compatible)
        << c.html << " " << c.js;
    EXPECT_EQ(message.toStdString(), c.message);
  }
}

TEST(CheckMapVersion, NamesACustomMapFileAfterTheVersionLines) {
  const QString custom = QStringLiteral("/home/u/mymap/map.html");
  const std::string notice = "PLEASE NOTE: Ist seems you are using a custom map file configuration \r\n\r\n"
                             "/home/u/mymap/map.html\r\n\r\ninstead of the official one\r\n\r\n"
                             "/opt/quorvel/map/map.html\r\n\r\n"
                             "Please take care that it contains the same functionality as the default one!\r\n";
  QString message;
  // A custom file alone yields a message but still counts as compatible.
  EXPECT_TRUE(CheckMapVersion(QStringLiteral("4.0.39"), QStringLiteral("4.0.39"), custom, kDefault, message));
  EXPECT_EQ(message.toStdString(), notice);
  // The message still holds the notice from the call before, so this also shows that it is
  // replaced, not appended to.
  EXPECT_FALSE(CheckMapVersion(QStringLiteral("4.0.38"), QStringLiteral("4.0.39"), custom, kDefault, message));
  EXPECT_EQ(message.toStdString(),
            "Wrong map HTML file version 4.0.38 (minimum needed 4.0.39)\r\n\r\n" + notice);
}

TEST(CheckMapVersion, ReadsThePageElements) {
  TFakeMapBridge page;
  QString message;
  // Elements absent from the page are reported like empty versions.
  EXPECT_FALSE(CheckMapVersion(page, kDefault, kDefault, message));
  EXPECT_NE(message.indexOf(QLatin1String("'UNDEFINED'")), -1);
  page.Elements.insert(QStringLiteral("html_file_version"), QStringLiteral("4.0.39"));
  page.Elements.insert(QStringLiteral("js_file_version"), QStringLiteral("4.0.40"));
  EXPECT_TRUE(CheckMapVersion(page, kDefault, kDefault, message));
  // Success has to clear the text left by the failed call.
  EXPECT_TRUE(message.isEmpty());
}

}  // namespace
}  // namespace quorvel
