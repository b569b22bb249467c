/*
 * Drives the grouping of toolbar items and its saved form against short lists of actions. Items
 * builds the actions and Names turns a layout back into such a list, so expected orders read as
 * plain names. The first test edits one object and then resets it with Assign from a freshly built
 * one; the second sends the state through an INI file in a temporary folder and then loads edited
 * values.
 */
#include "settings/actions/ToolbarGroups.h"


#include "common/storage/IniFile.h"

#include <QAction>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

class ToolbarGroupsTest : public ::testing::Test {
 protected:

  // "|" is a separator.
  QList<QAction *> Items(std::initializer_list<const char *> names) {
    QList<QAction *> items;
    for (const char *name : names) {
      auto *action = new QAction(QString::fromLatin1(name), &owner);
      if (QLatin1String(name) == QLatin1String("|")) action->setSeparator(true);
      else action->setObjectName(QString::fromLatin1(name));
      items.append(action);
    }
    return items;
  }

  // A null entry in a layout stands for a separator and reads as "|".
  static QStringList Names(const QList<QAction *> &layout) {
    QStringList names;
    for (const QAction *item : layout) names.append(item ? item->objectName() : QStringLiteral("|"));
    return names;
  }

  // Parent of the actions from Items, so they live until the fixture is destroyed.
  QObject owner;
  QTemporaryDir folder;
};

TEST_F(ToolbarGroupsTest, SeparatorsSplitGroupsAndMovesAreClamped) {
  const QList<QAction *> items = Items({"a", "b", "|", "|", "c", "d", "e", "|"});
  TToolbarGroups groups(items);
  // The doubled and the closing separator make no empty groups: a, b and c, d, e remain.
  ASSERT_EQ(groups.Count(), 2);
  EXPECT_EQ(groups.GetGroup(1)->Name, QStringLiteral("2"));
  EXPECT_EQ(Names(groups.Layout()), QStringList({"|", "a", "b", "|", "c", "d", "e"}));
  groups.MoveItem(items[6], -5);  // e first
  groups.MoveItem(items[4], 99);  // c last
  groups.MoveGroup(QStringLiteral("2"), 0);
  groups.MoveGroup(QStringLiteral("missing"), 1);
  groups.SetItemVisible(items[1], false);
  // The second group went from c, d, e over e, c, d to e, d, c; the hidden b is left out of the
  // layout.
  EXPECT_EQ(Names(groups.Layout()), QStringList({"|", "e", "d", "c", "|", "a"}));
  EXPECT_EQ(groups.GetItemPosition(items[4]), 2);
  EXPECT_FALSE(groups.IsItemVisible(items[1]));
  const TToolbarGroups built(items);
  EXPECT_TRUE(groups.DiffersFrom(built));
  groups.Assign(built);
  EXPECT_FALSE(groups.DiffersFrom(built));
  EXPECT_EQ(Names(groups.Layout()), Names(built.Layout()));
}

TEST_F(ToolbarGroupsTest, AHiddenButtonKeepsItsPlaceThroughTheSettingsFile) {
  const QList<QAction *> items = Items({"a", "b", "|", "c", "d"});
  TToolbarGroups groups(items);
  groups.MoveGroup(QStringLiteral("2"), 0);
  groups.MoveItem(items[4], 0);
  groups.SetItemVisible(items[3], false);
  TIniFile ini(folder.filePath(QStringLiteral("config.ini")));
  groups.SaveToIni(ini, QStringLiteral("Toolbar.Files"));
  // After the move the group is d, c, so c stands under key 2, counted from 1, and the 0 marks it
  // hidden.
  EXPECT_EQ(ini.ReadString(QStringLiteral("Toolbar.Files.Controls.2"), QStringLiteral("2")), QByteArray("c,0"));

  TToolbarGroups loaded(items);
  loaded.LoadFromIni(ini, QStringLiteral("Toolbar.Files"));
  EXPECT_EQ(Names(loaded.Layout()), QStringList({"|", "d", "|", "a", "b"}));
  EXPECT_EQ(loaded.GetItemPosition(items[3]), 1);
  EXPECT_FALSE(loaded.DiffersFrom(groups));

  // Unknown names change nothing; a value without "," counts as shown.
  ini.WriteString(QStringLiteral("Toolbar.Files.Groups"), QStringLiteral("1"), "gone");
  ini.WriteString(QStringLiteral("Toolbar.Files.Groups"), QStringLiteral("2"), "2");
  ini.WriteString(QStringLiteral("Toolbar.Files.Controls.2"), QStringLiteral("1"), "c");
  ini.WriteString(QStringLiteral("Toolbar.Files.Controls.2"), QStringLiteral("2"), "nothing,1");
  TToolbarGroups again(items);
  again.LoadFromIni(ini, QStringLiteral("Toolbar.Files"));
  EXPECT_TRUE(again.IsItemVisible(items[3]));
  // Only c is listed for its group; d, which the file no longer names, follows it.
  EXPECT_EQ(Names(again.Layout()), QStringList({"|", "a", "b", "|", "c", "d"}));
}

}  // namespace
}  // namespace quorvel
