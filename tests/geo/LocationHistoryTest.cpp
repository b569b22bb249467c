/*
 * Checks a history of map positions, each with zoom, latitude and longitude, and a current index
 * that moves back and forward through it. Adding after going back drops the entries ahead. The
 * fixture saves a history as bytes in an INI file and can read or replace those bytes directly,
 * which lets the tests cut and alter them and then load what is left.
 */
#include "geo/LocationHistory.h"

#include <QBuffer>
#include <QDataStream>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "common/storage/IniEncoding.h"
#include "common/storage/IniFile.h"

namespace quorvel {
namespace {

const QString kSection = QStringLiteral("Map\\History");

TEST(LocationHistory, AddSkipsUnsetAndRepeatedPositions) {
  TLocationHistory history;
  history.Add(13, 48.1, 11.5);
  history.Add(13, 48.1, 11.5);
  EXPECT_EQ(history.Count(), 1);
  // A new zoom at the same place is a new entry.
  history.Add(14, 48.1, 11.5);
  EXPECT_EQ(history.Count(), 2);
  history.Add(14, 1000, 1000);
  // One unset component is enough to skip the position.
  history.Add(14, 48.2, 1000);
  EXPECT_EQ(history.Count(), 2);
  EXPECT_EQ(history.GetCurrentZoom(), 14);
}

TEST(LocationHistory, BackForwardAndDroppingTheForwardPart) {
  TLocationHistory history;
  history.Add(1, 1, 1);
  history.Add(2, 2, 2);
  history.Add(3, 3, 3);
  EXPECT_TRUE(history.CanGoBack());
  EXPECT_FALSE(history.CanGoForward());
  history.GoBack();
  history.GoBack();
  history.GoBack();  // stays at the first
  EXPECT_EQ(history.CurrentIndex(), 0);
  EXPECT_TRUE(history.CanGoForward());
  // The index is 0 here, so the entries for 2 and 3 go and 9 follows 1.
  history.Add(9, 9, 9);
  ASSERT_EQ(history.Count(), 2);
  EXPECT_EQ(history.GetDebugText(), QStringLiteral("(1.00, 1.00), (9.00, 9.00)"));
  EXPECT_EQ(history.GetCurrentLatitude(), 9);
  history.GoForward();
  EXPECT_EQ(history.CurrentIndex(), 1);
}

TEST(LocationHistory, KeepsAtMostOneThousandAndOneEntries) {
  TLocationHistory history;
  for (int i = 0; i < 1005; ++i) history.Add(5, i * 0.01, 0);
  EXPECT_EQ(history.Count(), 1001);
  // Of 1005 positions the four oldest were dropped, so the first one left is i = 4, at latitude
  // 0.04.
  EXPECT_EQ(history.GetDebugText().left(14), QStringLiteral("(0.04, 0.00), "));
  EXPECT_EQ(history.CurrentIndex(), 1000);
}

TEST(LocationHistory, EmptyAndCleared) {
  TLocationHistory history;
  EXPECT_EQ(history.GetCurrentLatitude(), 1000);
  EXPECT_EQ(history.GetCurrentLongitude(), 1000);
  EXPECT_EQ(history.GetCurrentZoom(), -1);
  history.Clear();
  // Clearing an empty history leaves it without a current entry.
  EXPECT_EQ(history.CurrentIndex(), -1);
  history.Add(3, 1, 2);
  EXPECT_EQ(history.CurrentIndex(), 0);
  history.Add(4, 3, 4);
  history.GoBack();
  history.Clear();
  ASSERT_EQ(history.Count(), 1);
  // Clear keeps the last entry, not the current one: GoBack had moved to zoom 3, yet zoom 4
  // remains.
  EXPECT_EQ(history.GetCurrentZoom(), 4);
}

class LocationHistoryIni : public testing::Test {
 protected:
  QTemporaryDir dir;
  // Must stay below dir, whose path it needs: members are constructed in this order and destroyed
  // in reverse.
  TIniFile ini{dir.filePath(QStringLiteral("config.ini"))};

  QByteArray Stored() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    IniReadStream(ini, kSection, QStringLiteral("Data"), buffer);
    return bytes;
  }
  // Two entries, the second current, stored in the INI file.
  TLocationHistory SaveTwoEntries() {
    TLocationHistory history;
    history.Add(13, 48.1, 11.5);
    history.Add(7, -33.9, 151.2);
    history.SaveToIni(ini, kSection);
    return history;
  }
  void Store(const QByteArray &bytes) {
    // QBuffer takes a pointer to a non-const array, hence the copy.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    IniWriteStream(ini, kSection, QStringLiteral("Data"), buffer);
  }
};

TEST_F(LocationHistoryIni, StoredFormRoundTrips) {
  const TLocationHistory history = SaveTwoEntries();
  const QByteArray bytes = Stored();
  // Two four-byte numbers, two entries of 20 bytes and a four-byte index: 8 + 40 + 4 = 52. The
  // numbers are little-endian, here 1 and the count 2 in front and index 1 at the end.
  ASSERT_EQ(bytes.size(), 52);
  EXPECT_EQ(bytes.left(8), QByteArray::fromHex("0100000002000000"));
  EXPECT_EQ(bytes.right(4), QByteArray::fromHex("01000000"));

  TLocationHistory loaded;
  loaded.LoadFromIni(ini, kSection);
  EXPECT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.CurrentIndex(), 1);
  EXPECT_EQ(loaded.GetCurrentZoom(), 7);
  EXPECT_EQ(loaded.GetDebugText(), history.GetDebugText());
}

TEST_F(LocationHistoryIni, DamagedValuesKeepWhatCanBeRead) {
  SaveTwoEntries();
  const QByteArray good = Stored();

  // The cuts follow that layout: 40 bytes end inside the second entry, 48 just before the index.
  // The replaced counts are 2147483647 and -10. The replaced indexes are 99, which becomes the
  // last entry, and -5, which becomes 0.
  struct Case {
    const char *name;
    QByteArray bytes;
    int count;
    int index;
  } cases[] = {
      {"cut inside the second entry", good.left(40), 1, 0},
      {"cut before the index", good.left(48), 2, 0},
      {"count far too large", QByteArray::fromHex("01000000ffffff7f") + good.mid(8), 2, 1},
      {"negative count", QByteArray::fromHex("01000000f6ffffff"), 0, 0},
      {"index past the end", good.left(48) + QByteArray::fromHex("63000000"), 2, 1},
      {"negative index", good.left(48) + QByteArray::fromHex("fbffffff"), 2, 0},
  };
  for (const Case &c : cases) {
    Store(c.bytes);
    TLocationHistory loaded;
    loaded.LoadFromIni(ini, kSection);
    EXPECT_EQ(loaded.Count(), c.count) << c.name;
    EXPECT_EQ(loaded.CurrentIndex(), c.index) << c.name;
    // Nothing is compared after this; the calls show that a history loaded from damaged bytes can
    // still be moved through and extended.
    loaded.GoBack();
    loaded.GoForward();
    loaded.Add(1, 2, 3);
  }
  TLocationHistory untouched;
  // A section that does not exist leaves the history empty.
  untouched.LoadFromIni(ini, QStringLiteral("Missing"));
  EXPECT_EQ(untouched.Count(), 0);
}

}  // namespace
}  // namespace quorvel
