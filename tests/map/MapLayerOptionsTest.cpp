/*
 * Feeds layer option texts, written as script object literals, to LayerOptionsToJson and compares
 * the JSON that comes back. Accepted texts must give true and compact JSON; refused ones must give
 * false, the empty object and an error text. The last test looks at what that error tells the
 * user.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

#include "map/layers/MapLayerOptions.h"

namespace quorvel {
namespace {

// Blank text counts as no options. Keys may be bare, quoted or numeric, and a trailing comma is
// allowed. The expected keys stand in sorted order because QJsonObject sorts them, so on, off,
// none comes out as none, off, on. Numbers are normalised: -2.5e1 becomes -25 and .5 becomes 0.5.
TEST(LayerOptionsToJson, PlainLiteralsBecomeJson) {
  const struct {
    const char *text;
    const char *json;
  } cases[] = {
      {"", "{}"},
      {"  ", "{}"},
      {"{}", "{}"},
      {"{maxZoom: 19}", "{\"maxZoom\":19}"},
      {"{ 'a': 1, \"b\": -2.5e1, c: .5, }", "{\"a\":1,\"b\":-25,\"c\":0.5}"},
      {"{on: true, off: false, none: null}", "{\"none\":null,\"off\":false,\"on\":true}"},
      {"{subdomains: ['mt0', \"mt1\"], tms: [], bounds: [[1, 2], [3, 4]]}",
       "{\"bounds\":[[1,2],[3,4]],\"subdomains\":[\"mt0\",\"mt1\"],\"tms\":[]}"},
      {"{attribution: '&copy; <a href=\"https://x.example/\">X</a>'}",
       "{\"attribution\":\"&copy; <a href=\\\"https://x.example/\\\">X</a>\"}"},
      {"{t: 'It\\'s \\u00e9\\x41\\n'}", "{\"t\":\"It's éA\\n\"}"},
      {"{inner: {$x: 1, _y: 'z'}}", "{\"inner\":{\"$x\":1,\"_y\":\"z\"}}"},
      {"{5: 'five'}", "{\"5\":\"five\"}"},
  };
  for (const auto &c : cases) {
    QString json;
    QString error;
    EXPECT_TRUE(LayerOptionsToJson(QString::fromUtf8(c.text), json, error)) << c.text << ": " << error.toStdString();
    EXPECT_EQ(json.toStdString(), c.json) << c.text;
  }
}

// Anything that would run as script is refused and gives the empty object.
TEST(LayerOptionsToJson, RefusesEverythingThatIsNoPlainLiteral) {
  const char *const texts[] = {
      "alert(1)",
      "{a: alert(1)}",
      "{a: 1 + 2}",
      "{a: window}",
      "{a: undefined}",
      "{a: NaN}",
      "{a: Infinity}",
      "{a: -Infinity}",
      "{a: 1e999}",
      "{a: `x`}",
      "{a: function () {}}",
      "{a: () => 1}",
      "{a: /x/}",
      "{a: 'x'} + alert(1)",
      "{a: 'x'}; alert(1)",
      "{a: 'unterminated}",
      "{a: 'line\nbreak'}",
      "{a: '\\q'}",
      "{a: 1,, b: 2}",
      "{a 1}",
      "{['a']: 1}",
      "{...x}",
      "{a: 0x10}",
      "{a: 1}/*c*/",
      "[1, 2]",
      "'text'",
  };
  std::vector<QByteArray> all(std::begin(texts), std::end(texts));
  // One hundred nested objects are well formed, so this text is refused for its depth alone.
  all.push_back(QByteArray("{a:").repeated(100) + "1" + QByteArray("}").repeated(100));
  for (const QByteArray &text : all) {
    QString json;
    QString error;
    EXPECT_FALSE(LayerOptionsToJson(QString::fromUtf8(text), json, error)) << text.constData();
    // The output must be usable even after a refusal, so a caller that goes on gets an object
    // without options.
    EXPECT_EQ(json.toStdString(), "{}") << text.constData();
    EXPECT_FALSE(error.isEmpty()) << text.constData();
  }
}

TEST(LayerOptionsToJson, ErrorSaysWhereTheTextWentWrong) {
  QString json;
  QString error;
  ASSERT_FALSE(LayerOptionsToJson(QStringLiteral("{maxZoom: 19, x: document.cookie}"), json, error));
  EXPECT_TRUE(error.contains(QStringLiteral("document"))) << error.toStdString();
  // Positions count from 1: thirteen characters reach the comma after 19, then come a space, x, a
  // colon and a space, which puts the d of document at 18.
  EXPECT_TRUE(error.contains(QStringLiteral("position 18"))) << error.toStdString();
}

}  // namespace
}  // namespace quorvel
