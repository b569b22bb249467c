/*
 * Runs XML text through an event reader and compares the calls it makes with expected text. A
 * recorder turns each call into a piece of one string, and a helper feeds a byte array through a
 * buffer and returns that string. Told an element name, the recorder can throw or stop the reader
 * there, so the tests of early ends compare what was recorded up to that point.
 */
#include "common/base/Errors.h"
#include "tracks/readers/XmlEvents.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Writes the events as a line of text: "<name a=v>", "</>", "[text]".
class TRecorder : public IXmlEventHandler {
 public:
  QString Events;
  const char *ThrowAt = nullptr;
  const char *StopAt = nullptr;
  TXmlEventReader *Reader = nullptr;

  // Attributes come as name, value, name, value, ended by a null, hence the step of two. A throw
  // leaves before the element is recorded, while a stop goes on to record it, so stopping at b
  // gives "<a><b>" but throwing there gives only what preceded b.
  void StartElement(const char *name, const char **attributes) override {
    if (ThrowAt && qstrcmp(name, ThrowAt) == 0) throw Error(QStringLiteral("no %1 here").arg(QString::fromUtf8(name)));
    if (StopAt && qstrcmp(name, StopAt) == 0) Reader->Stop();
    Events += u'<' + QString::fromUtf8(name);
    for (; *attributes; attributes += 2)
      Events += u' ' + QString::fromUtf8(attributes[0]) + u'=' + QString::fromUtf8(attributes[1]);
    Events += u'>';
  }
  void EndElement() override { Events += QStringLiteral("</>"); }
  void Text(const QString &text) override { Events += u'[' + text + u']'; }
};

// Takes the bytes by value because QBuffer needs a modifiable array that outlives the read. The
// recorder's Reader points to a local and must not be used after the return.
QString Read(QByteArray xml, TRecorder &recorder, bool *complete = nullptr) {
  QBuffer buffer(&xml);
  buffer.open(QIODevice::ReadOnly);
  TXmlEventReader reader(recorder);
  recorder.Reader = &reader;
  const bool whole = reader.Read(buffer);
  if (complete) *complete = whole;
  return recorder.Events;
}

TEST(XmlEvents, TextsAreOneUpToTheNextMarkup) {
  struct Case {
    const char *xml;
    const char *events;
  } const cases[] = {
      {"<a>x &amp; y\r\nz</a>", "<a>[x & y\nz]</>"},
      {"<a> <b/> </a>", "<a><b></></>"},
      {"<a>x<!-- c -->y<?pi?>z</a>", "<a>[x][y][z]</>"},
      {"<a> <![CDATA[ ]]> </a>", "<a>[ ]</>"},
      {"<a p:q='1' xmlns:p='u'>&#x20AC;</a>", "<a p:q=1 xmlns:p=u>[\xe2\x82\xac]</>"},
  };
  for (const Case &c : cases) {
    TRecorder recorder;
    EXPECT_EQ(Read(c.xml, recorder), QString::fromUtf8(c.events)) << c.xml;
  }
}

// The caller may end the read before a piece: what came before is passed on, and the elements left
// open are no error.
TEST(XmlEvents, BeforeAPieceTheCallerMayEndTheRead) {
  QByteArray xml = "<a>";
  while (xml.size() < 200 * 1024) xml += "<b/>";
  xml += "</a>";
  QBuffer buffer(&xml);
  buffer.open(QIODevice::ReadOnly);
  TRecorder recorder;
  TXmlEventReader reader(recorder);
  QList<qint64> asked;
  reader.BeforePiece = [&](qint64 bytesRead) {
    // Asked at 0 bytes it lets the read go on; asked at 65536 it ends it.
    asked.append(bytesRead);
    return bytesRead < 64 * 1024;
  };
  EXPECT_TRUE(reader.Read(buffer));
  EXPECT_EQ(asked, (QList<qint64>{0, 64 * 1024}));
  const qsizetype elements = recorder.Events.count(QStringLiteral("<b>"));
  EXPECT_GT(elements, 16000 - 2);
  // Each "<b/>" takes 4 bytes, so one piece of 65536 holds at most 16384 of them.
  EXPECT_LE(elements, 64 * 1024 / 4);
  EXPECT_FALSE(recorder.Events.endsWith(QStringLiteral("</></>")));
}

TEST(XmlEvents, ATextAcrossTheFilesPiecesIsOne) {
  const QByteArray text(200000, 'x');
  TRecorder recorder;
  EXPECT_EQ(Read("<a>" + text + "</a>", recorder), QStringLiteral("<a>[%1]</>").arg(QString::fromLatin1(text)));
}

TEST(XmlEvents, StopsAndFailuresEndTheRead) {
  TRecorder stopped;
  stopped.StopAt = "b";
  // Starts as true so that only the read itself can make it false.
  bool complete = true;
  EXPECT_EQ(Read("<a><b/><c/></a>", stopped, &complete), QStringLiteral("<a><b>"));
  EXPECT_FALSE(complete);

  TRecorder throwing;
  throwing.ThrowAt = "b";
  try {
    Read("<a>x<b/></a>", throwing);
    FAIL() << "no error";
  } catch (const Error &error) {
    EXPECT_TRUE(error.Message().startsWith(QStringLiteral("no b here (at line 1"))) << error.Message().toStdString();
  }
  EXPECT_EQ(throwing.Events, QStringLiteral("<a>[x]"));

  TRecorder broken;
  EXPECT_THROW(Read("<a><b></a>", broken), Error);
}

}  // namespace
}  // namespace quorvel
