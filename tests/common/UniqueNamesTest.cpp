#include "common/text/UniqueNames.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Names already in a list, then names taken one after another: each gets the first free numbered form,
// also where earlier numbers were taken by names of the list or of those taken before.
TEST(UniqueNames, EachTakenNameGetsTheFirstFreeNumber) {
  struct Case {
    const char *pattern;
    int firstNumber;
    bool caseSensitive;
    QStringList present;
    QStringList taken;
    QStringList expected;
  };
  const Case cases[] = {
      {" (%d)", 2, false, {"a", "A (3)"}, {"a", "a", "A", "a (2)"}, {"a (2)", "a (4)", "A (5)", "a (2) (2)"}},
      // A name taken later holds its number; the count goes on past it.
      {" (%d)", 2, false, {}, {"a", "a", "a (3)", "a", "a (3)"}, {"a", "a (2)", "a (3)", "a (4)", "a (3) (2)"}},
      {"_%d", 1, false, {"Home"}, {"home", "HOME", "x%2", "x%2"}, {"home_1", "HOME_2", "x%2", "x%2_1"}},
      {" %d", 2, true, {"Noname"}, {"noname", "Noname", "Noname"}, {"noname", "Noname 2", "Noname 3"}},
      {" (%d)", 2, false, {QStringLiteral("Süd")}, {QStringLiteral("SÜD")}, {QStringLiteral("SÜD (2)")}},
  };
  for (const Case &c : cases) {
    TUniqueNames names(QString::fromLatin1(c.pattern), c.firstNumber, c.caseSensitive);
    names.Add(c.present);
    QStringList got;
    for (const QString &name : c.taken) got.append(names.Take(name));
    EXPECT_EQ(got, c.expected) << c.pattern << " " << c.taken.join(u'|').toStdString();
  }
}

TEST(UniqueNames, ManyOfOneNameCountOnInOrder) {
  TUniqueNames names(QStringLiteral(" (%d)"), 2, false);
  EXPECT_EQ(names.Take(QStringLiteral("a")), QStringLiteral("a"));
  for (int i = 2; i <= 500; ++i) ASSERT_EQ(names.Take(QStringLiteral("A")), QStringLiteral("A (%1)").arg(i));
  // Asking without taking gives the same name again.
  EXPECT_EQ(names.Unique(QStringLiteral("a")), QStringLiteral("a (501)"));
  EXPECT_EQ(names.Unique(QStringLiteral("a")), QStringLiteral("a (501)"));
  EXPECT_TRUE(names.Contains(QStringLiteral("A (500)")));
  EXPECT_FALSE(names.Contains(QStringLiteral("A (501)")));
}

}  // namespace
}  // namespace quorvel
