/*
 * Checks window logic that needs no visible window: first geometry, theme names and colours, the
 * taskbar progress manager and the saved window state. Pure functions are run over tables of
 * inputs and expected results. The manager is observed through its callbacks, which record what it
 * would send, and the state is written to a temporary file and parsed back. Each test builds its
 * own objects, so the order of the tests doesn't matter.
 */
#include "mainwindow/window/FirstWindow.h"
#include "mainwindow/window/TaskbarMgr.h"
#include "mainwindow/window/ThemeColours.h"
#include "mainwindow/context/WindowState.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <vector>

namespace quorvel {
namespace {

TEST(FirstWindowGeometry, MostOfTheAvailableAreaCentredOnIt) {
  struct Case {
    QRect available;
    QRect window;
  };
  // The window takes 90 % of each dimension, leaving 5 % on each side: 1920 gives a width of 1728
  // at 96. The offset counts from the area's own corner, so on the second screen left is 1920 + 64
  // = 1984 and top is 27 + 50 = 77. An empty area gives an empty rectangle.
  const Case cases[] = {
      {{0, 0, 1920, 1040}, {96, 52, 1728, 936}},
      {{1920, 27, 1280, 1000}, {1984, 77, 1152, 900}},  // a second screen below a panel
      {{0, 0, 0, 0}, {}},
  };
  for (const Case &c : cases) EXPECT_EQ(FirstWindowGeometry(c.available), c.window) << c.available.width();
}

TEST(ThemeOf, ByTheBeginningOfTheName) {
  // The match is a case-sensitive prefix: "Darkness" counts as dark, while "dark" falls to 0 like
  // an empty or unknown name.
  const struct {
    const char *Name;
    int Theme;
  } cases[] = {{"Light", 1}, {"Light Blue", 1}, {"Dark", 2}, {"Darkness", 2}, {"dark", 0}, {"", 0}, {"Metro", 0}};
  for (const auto &c : cases) EXPECT_EQ(ThemeOf(QString::fromLatin1(c.Name)), c.Theme) << c.Name;
}

TEST(ThemeColours, TellingValuesOfBothThemesAndNoneForOthers) {
  const TThemeColours dark = ThemeColoursFor(thDark);
  EXPECT_EQ(dark.DockBackground, QColor(45, 45, 45));
  EXPECT_EQ(dark.TreeBackground, dark.DockBackground);
  EXPECT_EQ(dark.ChangedFileText, QColor(255, 134, 135));
  // An invalid QColor stands for "no colour of its own": the dark theme has no list border colour,
  // the light one has red.
  EXPECT_FALSE(dark.FileListBorder.isValid());
  const TThemeColours light = ThemeColoursFor(thLight);
  EXPECT_EQ(light.DockBackground, QColor(Qt::white));
  EXPECT_EQ(light.ActiveCaptionStart, QColor(117, 163, 246));
  EXPECT_EQ(light.ChangedFileText, QColor(170, 0, 10));
  EXPECT_EQ(light.FileListBorder, QColor(Qt::red));
  EXPECT_FALSE(ThemeColoursFor(thOther).DockBackground.isValid());
}

TEST(TaskbarMgr, FlagsOfTheStates) {
  // From state 1 on, the flag is a single bit, 1 << (state - 1), so state 3 gives 4 and state 4
  // gives 8. Numbers outside 0 to 4 give -1.
  const int flags[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, -1}, {-1, -1}};
  for (const auto &f : flags) EXPECT_EQ(TaskbarProgressFlag(f[0]), f[1]) << f[0];
}

TEST(TaskbarMgr, MirrorsOnlyWhileActive) {
  TfspTaskbarMgr mgr;
  QList<qint64> values;
  mgr.OnShowValue = [&](qint64 value, qint64 max) { values << value << max; };
  // Set while inactive, the 3 is stored but not sent. Switching on then reports it as 3 of 10, and
  // the next step sends 4 of 10. OnShowState stays unset here, so the manager has to work without
  // it.
  mgr.SetProgressValue(3);
  EXPECT_TRUE(values.isEmpty());
  mgr.SetProgressValueMax(10);
  mgr.SetActive(true);
  mgr.SetProgressValue(mgr.ProgressValue() + 1);
  EXPECT_EQ(values, (QList<qint64>{3, 10, 4, 10}));
  EXPECT_EQ(mgr.ProgressState(), fstpsNormal);
}

// Switching the progress on shows the state, and the value only once there is one; switching it off
// hides it once; a switch to the state it is in sends nothing.
TEST(TaskbarMgr, SwitchingOnAndOffSendsWhatTheStateAndValueAsk) {
  // The switches are applied in order and must not be empty, since the last one is also the
  // expected final Active().
  const struct Case {
    const char *label;
    TfspTaskProgressState state;
    int value;
    std::vector<bool> switches;
    QStringList sent;
  } cases[] = {
      {"on at 0", fstpsNormal, 0, {true}, {"state 2"}},
      {"on at a value", fstpsNormal, 3, {true}, {"state 2", "3/10"}},
      {"on twice", fstpsNormal, 3, {true, true}, {"state 2", "3/10"}},
      {"on, indeterminate", fstpsIndeterminate, 3, {true}, {"state 1"}},
      {"on, paused", fstpsPaused, 3, {true}, {"state 8", "3/10"}},
      {"on without progress", fstpsNoProgress, 3, {true}, {}},
      {"off while off", fstpsNormal, 3, {false}, {}},
      {"on and off twice", fstpsNormal, 0, {true, false, false}, {"state 2", "state 0"}},
      {"off without progress at 0", fstpsNoProgress, 0, {true, false}, {}},
      {"off without progress at a value", fstpsNoProgress, 3, {true, false}, {"state 0"}},
  };
  for (const Case &c : cases) {
    TfspTaskbarMgr mgr;
    QStringList sent;
    // Both callbacks write to one list, so the order is checked too: the state comes before the
    // value.
    mgr.OnShowState = [&](int flag) { sent << QStringLiteral("state %1").arg(flag); };
    mgr.OnShowValue = [&](qint64 value, qint64 max) { sent << QStringLiteral("%1/%2").arg(value).arg(max); };
    // State, maximum and value are set before the first switch, while nothing is sent, so the list
    // holds only what the switches cause.
    mgr.SetProgressState(c.state);
    mgr.SetProgressValueMax(10);
    mgr.SetProgressValue(c.value);
    for (const bool on : c.switches) mgr.SetActive(on);
    EXPECT_EQ(sent, c.sent) << c.label;
    EXPECT_EQ(mgr.Active(), c.switches.back()) << c.label;
  }
}

TEST(WindowState, JsonHoldsFlagsAndPanelsInWindowCoordinates) {
  TWindowState state;
  state.Title = QStringLiteral("Quorvel 0.1.0");
  state.Theme = QStringLiteral("Dark");
  state.IconSize = 16;
  state.Ready = true;
  state.Panels.append({QStringLiteral("aqdockMap"), true, QRect(10, 20, 300, 200)});
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("state.json"));
  ASSERT_TRUE(WriteWindowState(state, file));
  QFile read(file);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  const QJsonObject root = QJsonDocument::fromJson(read.readAll()).object();
  EXPECT_EQ(root.value(QStringLiteral("theme")).toString(), QStringLiteral("Dark"));
  EXPECT_EQ(root.value(QStringLiteral("iconSize")).toInt(), 16);
  EXPECT_TRUE(root.value(QStringLiteral("ready")).toBool());
  // Busy was never set on the state, so this checks its default.
  EXPECT_FALSE(root.value(QStringLiteral("busy")).toBool());
  const QJsonObject panel = root.value(QStringLiteral("panels")).toArray().at(0).toObject();
  EXPECT_EQ(panel.value(QStringLiteral("name")).toString(), QStringLiteral("aqdockMap"));
  // The rectangle is stored as left, top, width and height, not as two corners: 300 and 200 are
  // the sizes given above.
  EXPECT_EQ(panel.value(QStringLiteral("rect")).toArray(), (QJsonArray{10, 20, 300, 200}));
  // The folder "missing" doesn't exist; the write must report failure through its result rather
  // than create the folder.
  EXPECT_FALSE(WriteWindowState(state, dir.filePath(QStringLiteral("missing/state.json"))));
}

}  // namespace
}  // namespace quorvel
