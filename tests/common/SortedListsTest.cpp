/*
 * Checks two sorted lists of object pointers, one ordered by number and one by text key. Add
 * returns the position at which it inserted the item, or -1 for a duplicate, and the lookups
 * depend on the order it keeps. Much of the rest concerns ownership: counting subclasses show who
 * frees an item when a list owns it, borrows it or hands it back.
 */
#include <gtest/gtest.h>

#include <QByteArrayList>

#include "common/values/SortedLists.h"

using namespace quorvel;

namespace {

// Number of counted objects now alive. Tests that use it set it to 0 first, since it is shared
// between them.
int gAlive = 0;

struct CountedId : TIDObject {
  explicit CountedId(qint32 id) : TIDObject(id) { ++gAlive; }
  ~CountedId() override { --gAlive; }
};

struct CountedKey : TStringObject {
  explicit CountedKey(const char *key) : TStringObject(key) { ++gAlive; }
  ~CountedKey() override { --gAlive; }
};

QByteArrayList Keys(const TStringObjectList &list) {
  QByteArrayList keys;
  for (int i = 0; i < list.Count(); ++i) keys << list.GetItem(i)->Key;
  return keys;
}

}  // namespace

TEST(TIDList, KeepsItemsAscendingAndRefusesDuplicateIds) {
  gAlive = 0;
  {
    TIDList list(true);
    EXPECT_EQ(list.IndexOfID(1), -1);
    EXPECT_EQ(list.Add(new CountedId(5)), 0);
    EXPECT_EQ(list.Add(new CountedId(1)), 0);
    // 3 belongs between 1 and 5, hence position 1.
    EXPECT_EQ(list.Add(new CountedId(3)), 1);
    // A refused item stays with the caller. If the list kept it as well, it would be freed twice.
    auto duplicate = std::make_unique<CountedId>(3);
    EXPECT_EQ(list.Add(duplicate.get()), -1);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item(0)->ID, 1);
    EXPECT_EQ(list.Item(2)->ID, 5);
    EXPECT_EQ(list.IndexOfID(4), -1);
    EXPECT_EQ(list.IndexOfID(5), 2);
    EXPECT_EQ(list.ItemByID(3), list.Item(1));
    EXPECT_EQ(list.ItemByID(6), nullptr);
  }
  EXPECT_EQ(gAlive, 0);  // the owning list freed its three items, the duplicate went with its owner

  CountedId kept(7);
  { TIDList borrowing(false); borrowing.Add(&kept); }
  // Only kept itself is still alive; a borrowing list that freed it would have called delete on a
  // stack object.
  EXPECT_EQ(gAlive, 1);
}

TEST(TStringObjectList, OrdersKeysByAsciiUpperCase) {
  TStringObjectList list(true);
  EXPECT_EQ(list.GetItem(0), nullptr);
  EXPECT_EQ(list.IndexOf("x"), -1);
  EXPECT_EQ(list.Add(new TStringObject("Canon_")), 0);
  list.Add(new TStringObject("canonZ"));
  list.Add(new TStringObject("Canon"));
  list.Add(new TStringObject("\xC3\xA9"));  // é
  list.Add(new TStringObject("\xC3\x89"));  // É, a different key
  // Folding to upper case compares Z (5A) with _ (5F), so canonZ comes before Canon_; folding to
  // lower case would swap them. Bytes outside ASCII are not folded, so C3 89 sorts before C3 A9 as
  // a separate key.
  EXPECT_EQ(Keys(list), (QByteArrayList{"Canon", "canonZ", "Canon_", "\xC3\x89", "\xC3\xA9"}));

  // A stack object is fine here only because the owning list refuses it as a duplicate of Canon.
  TStringObject same("CANON");
  EXPECT_EQ(list.Add(&same), -1);
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(list.IndexOf("cAnOn"), 0);
  EXPECT_EQ(list.GetItem(-1), nullptr);
  EXPECT_EQ(list.GetItem(5), nullptr);
}

TEST(TStringObjectList, DeleteExtractRename) {
  gAlive = 0;
  {
    TStringObjectList list(false);
    list.Add(new CountedKey("b"));
    list.Add(new CountedKey("d"));
    list.Add(new CountedKey("f"));
    list.Delete("B");  // frees even though the list does not own its items
    EXPECT_EQ(gAlive, 2);
    list.Delete("x");

    EXPECT_TRUE(list.Rename("d", "a"));
    // The renamed item also moves: it was behind b's old place and now stands first.
    EXPECT_EQ(Keys(list), (QByteArrayList{"a", "f"}));
    EXPECT_FALSE(list.Rename("zz", "b"));
    EXPECT_FALSE(list.Rename("a", "F"));  // taken by another item: nothing changes
    EXPECT_EQ(Keys(list), (QByteArrayList{"a", "f"}));
    // Differs from its own old key only in case, so it doesn't count as a duplicate of itself.
    EXPECT_TRUE(list.Rename("a", "A"));
    EXPECT_EQ(Keys(list), (QByteArrayList{"A", "f"}));

    // Extract removes the item without freeing it, so the caller has to; the unique_ptr does that
    // here and a plain delete below.
    std::unique_ptr<TStringObject> extracted(list.Extract("F"));
    ASSERT_TRUE(extracted);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Extract("F"), nullptr);
    delete list.Extract("a");
  }
  EXPECT_EQ(gAlive, 0);
}
