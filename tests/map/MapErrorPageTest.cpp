/*
 * Checks the HTML of the map's error page: the map path must appear as escaped text, and the
 * advice must name Qt WebEngine rather than Windows components.
 */
#include <gtest/gtest.h>

#include "map/page/MapErrorPage.h"

namespace quorvel {
namespace {

TEST(MapErrorPage, NamesTheMapPathAsText) {
  // The "%1" in the path must come out unchanged; a later arg() on text already holding the path
  // would take it for a placeholder.
  const QString html = MapErrorPageHtml(QStringLiteral("/home/a/L'Aquila \"<script>alert(1)</script>&%1/map.html"));
  EXPECT_TRUE(html.contains(
      QStringLiteral("<b>/home/a/L'Aquila &quot;&lt;script&gt;alert(1)&lt;/script&gt;&amp;%1/map.html</b>")));
  EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
  EXPECT_TRUE(html.contains(QStringLiteral("charset=utf-8")));
}

TEST(MapErrorPage, NamesWhatTheMapNeedsHere) {
  const QString html = MapErrorPageHtml(QStringLiteral("/opt/quorvel/map/map.html"));
  EXPECT_TRUE(html.contains(QStringLiteral("Qt WebEngine")));
  EXPECT_TRUE(html.contains(QStringLiteral("map page's files")));
  for (const char *windowsOnly : {"Internet Explorer", "Microsoft", "active scripting"})
    EXPECT_FALSE(html.contains(QLatin1String(windowsOnly))) << windowsOnly;
}

}  // namespace
}  // namespace quorvel
