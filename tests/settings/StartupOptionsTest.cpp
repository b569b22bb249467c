#include "settings/StartupOptions.h"
#include "support/WriteFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace quorvel {
namespace {

// A tree of empty files: a/1.jpg, a/b/2.jpg, a/bc/3.jpg, d/4.jpg, d/5.jpg, "ü x/6.jpg".
class StartupOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char *name : {"a/1.jpg", "a/b/2.jpg", "a/bc/3.jpg", "d/4.jpg", "d/5.jpg", "ü x/6.jpg"}) Touch(name);
  }
  // Names that are no UTF-8 are beyond the temporary folder's own removal.
  void TearDown() override { std::filesystem::remove_all(QFile::encodeName(root.path()).toStdString()); }
  void Touch(const QString &relative) { ASSERT_TRUE(test::WriteFile(P(relative), {})); }
  QString P(const QString &relative) const { return root.path() + QLatin1Char('/') + relative; }
  // Arguments written with "@" standing for the tree's folder.
  QByteArrayList Args(const QStringList &arguments) const {
    QByteArrayList bytes;
    for (QString argument : arguments) bytes.append(argument.replace(QLatin1Char('@'), root.path()).toUtf8());
    return bytes;
  }
  QStringList Paths(const QStringList &relative) const {
    QStringList result;
    for (const QString &name : relative) result.append(P(name));
    return result;
  }

  QTemporaryDir root;
};

TEST_F(StartupOptionsTest, FilesAndFoldersGiveStartFolderAndFileLists) {
  struct Case {
    QStringList arguments;
    QString startFolder;  // relative to the tree; "-" for empty
    QStringList files;
    bool collection;
    bool filesFromFolders;
    QStringList named;  // the files to select: those not standing for a folder
  } cases[] = {
      {{"@/a/1.jpg", "@/a/b/2.jpg"}, "a", {"a/1.jpg", "a/b/2.jpg"}, true, false, {"a/1.jpg", "a/b/2.jpg"}},
      // The same two files the other way round: still two folders.
      {{"@/a/b/2.jpg", "@/a/1.jpg"}, "a", {"a/b/2.jpg", "a/1.jpg"}, true, false, {"a/b/2.jpg", "a/1.jpg"}},
      {{"@/d/4.jpg", "@/d/5.jpg"}, "d", {"d/4.jpg", "d/5.jpg"}, false, false, {"d/4.jpg", "d/5.jpg"}},
      // "/a/bc" is not below "/a/b": their common folder is "/a".
      {{"@/a/b/2.jpg", "@/a/bc/3.jpg"}, "a", {"a/b/2.jpg", "a/bc/3.jpg"}, true, false, {"a/b/2.jpg", "a/bc/3.jpg"}},
      {{"@/d"}, "d", {"d/4.jpg", "d/5.jpg"}, false, true, {}},
      {{"@/d/", "@/a/1.jpg"}, "", {"a/1.jpg", "d/4.jpg", "d/5.jpg"}, true, true, {"a/1.jpg"}},
      // A file named beside its own folder stays named.
      {{"@/d", "@/d/5.jpg"}, "d", {"d/5.jpg", "d/4.jpg", "d/5.jpg"}, false, true, {"d/5.jpg"}},
      {{"@/ü x/6.jpg"}, "ü x", {"ü x/6.jpg"}, false, false, {"ü x/6.jpg"}},
      {{"@/a/./b/../1.jpg"}, "a", {"a/1.jpg"}, false, false, {"a/1.jpg"}},
  };
  for (const Case &c : cases) {
    TStartupOptions options;
    options.Parse(Args(c.arguments));
    const QString expectedFolder = c.startFolder.isEmpty() ? root.path() : P(c.startFolder);
    EXPECT_EQ(options.StartFolder, expectedFolder) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(options.Files, Paths(c.files)) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(options.Collection, c.collection) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(options.FilesFromFolders, c.filesFromFolders) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(options.NamedFiles(), Paths(c.named)) << c.arguments.join(' ').toStdString();
    EXPECT_TRUE(options.HasFiles());
    EXPECT_FALSE(options.IsEmpty());
    options.ClearFiles();
    EXPECT_TRUE(options.NamedFiles().isEmpty());
  }
}

TEST_F(StartupOptionsTest, OnlyTheRootInCommonLeavesNoStartFolder) {
  ASSERT_FALSE(root.path().startsWith("/etc/"));
  TStartupOptions options;
  // The third file must not start the walk again once "/" was reached.
  options.Parse(Args({"@/a/1.jpg", "/etc/passwd", "@/d/4.jpg"}));
  EXPECT_TRUE(options.StartFolder.isEmpty());
  EXPECT_TRUE(options.Collection);
  EXPECT_EQ(options.Files.size(), 3);
}

TEST_F(StartupOptionsTest, OptionWords) {
  struct Case {
    QStringList arguments;
    uint8_t showAllMarkers;
    uint8_t loadDirTracks;
    bool edit, rename, selectAll, zoom, showPosition, showMarkers, collection;
  } cases[] = {
      {{"/showallmarkers=on"}, 1, 0, false, false, false, false, false, false, false},
      {{"/SHOWALLMARKERS=Off"}, 2, 0, false, false, false, false, false, false, false},
      {{"/SHOWALLMARKERS=YES"}, 0, 0, false, false, false, false, false, false, false},
      {{"/LoadDirTracks=ON"}, 0, 1, false, false, false, false, false, false, false},
      {{"/LOADDIRTRACKS=off"}, 0, 2, false, false, false, false, false, false, false},
      {{"/edit", "/Rename", "/SELECTALL", "/zoom"}, 0, 0, true, true, true, true, false, false, false},
      {{"/ShowPosition", "/SHOWMARKERS", "/collection", "/AUTOPLAY"}, 0, 0, false, false, false, false, true, true,
       true},
  };
  for (const Case &c : cases) {
    TStartupOptions options;
    options.Parse(Args(c.arguments));
    const std::string label = c.arguments.join(' ').toStdString();
    EXPECT_EQ(options.ShowAllMarkers, c.showAllMarkers) << label;
    EXPECT_EQ(options.LoadDirTracks, c.loadDirTracks) << label;
    EXPECT_EQ(options.Edit, c.edit) << label;
    EXPECT_EQ(options.Rename, c.rename) << label;
    EXPECT_EQ(options.SelectAll, c.selectAll) << label;
    EXPECT_EQ(options.Zoom, c.zoom) << label;
    EXPECT_EQ(options.ShowPosition, c.showPosition) << label;
    EXPECT_EQ(options.ShowMarkers, c.showMarkers) << label;
    EXPECT_EQ(options.Collection, c.collection) << label;
    EXPECT_TRUE(options.UnknownArguments.isEmpty()) << label;
  }
  TStartupOptions options;
  options.Parse(Args({"/CONFIG=/x/my config.ini", "/FAVORITES=/x/fav.dat"}));
  EXPECT_EQ(options.ConfigFile, "/x/my config.ini");
  EXPECT_EQ(options.FavoritesFile, "/x/fav.dat");
  EXPECT_TRUE(options.IsEmpty());
}

TEST_F(StartupOptionsTest, UnknownArgumentsStayUndecodedAndOutOfTheLists) {
  TStartupOptions options;
  options.Parse({"", "/BOGUS", "/no/such/\xE4.jpg", "/SHOWALLMARKERS"});
  ASSERT_EQ(options.UnknownArgumentCount(), 4);
  EXPECT_EQ(options.GetUnknownArgument(0), "");
  EXPECT_EQ(options.GetUnknownArgument(1), "/BOGUS");
  EXPECT_EQ(options.GetUnknownArgument(2), "/no/such/\xE4.jpg");
  EXPECT_EQ(options.GetUnknownArgument(3), "/SHOWALLMARKERS");
  EXPECT_EQ(options.GetUnknownArgument(4), "");
  EXPECT_EQ(options.GetUnknownArgument(-1), "");
  EXPECT_TRUE(options.Files.isEmpty());
  EXPECT_TRUE(options.IsEmpty());
}

// The line between the sides stands as our launcher writes it or as the option reads (which no
// user's file can be); any other spelling is a path that names nothing, and the right side joins the
// left.
TEST_F(StartupOptionsTest, ParameterFileFillsBothSidesOfAComparison) {
  // UTF-8 paths, CR LF lines and one blank line.
  const QString params = P("params ü.txt");
  const struct {
    QByteArray line;
    bool compares;
  } lines[] = {
      {"COMPARE", true}, {"/COMPARE", true}, {"/compare", true}, {"compare", false}, {"/COMPARE ", false},
      {"/COMPARE/", false},
  };
  // Whatever the left side, the window is to show the comparison, the right side's file last.
  const QString lefts[] = {P("a/1.jpg"), P("d"), QString()};
  for (const auto &c : lines) {
    for (const QString &left : lefts) {
      const std::string label = c.line.toStdString() + " after \"" + left.toStdString() + '"';
      const QByteArray right = P("ü x/6.jpg").toUtf8();
      ASSERT_TRUE(test::WriteFile(params, left.toUtf8() + "\r\n" + c.line + "\r\n\r\n" + right + "\r\n"));
      TStartupOptions options;
      options.CompareDone = true;
      options.Parse(Args({"/PARAMS=" + params}));
      if (c.compares) {
        EXPECT_EQ(options.CompareFiles, Paths({"ü x/6.jpg"})) << label;
        EXPECT_TRUE(options.ComparisonPending()) << label;
        EXPECT_EQ(options.ComparisonFiles().last(), P("ü x/6.jpg")) << label;
        EXPECT_FALSE(options.CompareDone) << label;
        EXPECT_TRUE(options.UnknownArguments.isEmpty()) << label;
      } else {
        EXPECT_TRUE(options.CompareFiles.isEmpty()) << label;
        EXPECT_TRUE(options.Files.contains(P("ü x/6.jpg"))) << label;
        EXPECT_TRUE(options.CompareDone) << label;
        EXPECT_EQ(options.UnknownArguments, QByteArrayList{c.line}) << label;
      }
    }
  }
}

// A parameter file's lines are arguments as the command line's: option words set their options where
// no file of that name exists. Relative names, another parameter file (one naming itself would be read
// without end) and the comparison line in other spellings name nothing; the file's comparison ends
// with it.
TEST_F(StartupOptionsTest, AParameterFileCarriesOptionsAsTheCommandLine) {
  const QString params = P("params.txt");
  // The files of the settings and favourites are the command line's to name, not a file's.
  const QByteArrayList notRead = {"compare",   " COMPARE", "1.jpg", "/PARAMS=" + params.toUtf8(), "/NOSUCHOPTION",
                                  "/CONFIG=" + P("c.ini").toUtf8(), "/FAVORITES=/f"};
  QByteArray lines = P("a/1.jpg").toUtf8() + "\r\n";
  for (const QByteArray &line : QByteArrayList{"/EDIT", "/zoom", "/showallmarkers=off"}) lines += line + "\r\n";
  for (const QByteArray &line : notRead) lines += line + "\r\n";
  lines += "COMPARE\r\n" + P("d/4.jpg").toUtf8() + "\n";  // a plain line feed ends a line too
  ASSERT_TRUE(test::WriteFile(params, lines));
  // "1.jpg" names a file of the folder the program runs in: a file's names are not looked up there.
  const QString folder = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(P("a")));
  TStartupOptions options;
  options.Parse(Args({"/PARAMS=" + params, "@/d/5.jpg"}));
  ASSERT_TRUE(QDir::setCurrent(folder));
  EXPECT_EQ(options.Files, Paths({"a/1.jpg", "d/5.jpg"}));
  EXPECT_EQ(options.CompareFiles, Paths({"d/4.jpg"}));
  EXPECT_EQ(options.UnknownArguments, notRead);
  EXPECT_TRUE(options.Edit);
  EXPECT_TRUE(options.Zoom);
  EXPECT_EQ(options.ShowAllMarkers, 2);
  EXPECT_TRUE(options.ConfigFile.isEmpty());
  EXPECT_TRUE(options.FavoritesFile.isEmpty());
}

// A name may hold any byte but '/' and NUL. Wherever a path comes from it stays one argument and is
// never read as an option; a name that is no UTF-8 cannot be opened and is one unknown argument.
TEST_F(StartupOptionsTest, EveryNameStaysOnePath) {
  const struct {
    const char *label;
    QByteArray folder;  // below the tree, holding photo.jpg
    bool opens;
  } cases[] = {
      {"0xFF before an option word", QByteArray("trip\xFF/CONFIG=x"), false},
      {"0xFF before the edit word", QByteArray("\xFF/EDIT"), false},
      {"0xFF before a parameter file", QByteArray("x\xFF/PARAMS=y"), false},
      {"0xFE", QByteArray("\xFE"), false},
      {"a cut sequence", QByteArray("\xC3("), false},
      {"an overlong slash", QByteArray("\xC0\xAF"), false},
      {"a surrogate", QByteArray("\xED\xA0\x80"), false},
      {"0x01", QByteArray("a\x01" "b"), true},
      {"0x1F", QByteArray("\x1F"), true},
      {"a tab", QByteArray("a\tb"), true},
      {"a folder named like an option", QByteArray("CONFIG=x"), true},
      {"a folder named like a word", QByteArray("EDIT"), true},
      {"a folder named like the comparison line", QByteArray("COMPARE"), true},
  };
  const QByteArray tree = root.path().toUtf8();
  for (const auto &c : cases) {
    const QByteArray relative = c.folder + "/photo.jpg";
    const QByteArray path = tree + '/' + relative;
    std::filesystem::create_directories(tree.toStdString() + '/' + c.folder.toStdString());
    ASSERT_EQ(::close(::creat(path.constData(), 0600)), 0) << c.label;
    // The file a lossy decoding of the name reaches exists too: it must not be opened in its place.
    if (!c.opens) {
      ASSERT_TRUE(test::WriteFile(QString::fromUtf8(path), "x")) << c.label;
    }
    const QString params = P("params.txt");
    ASSERT_TRUE(test::WriteFile(params, path + "\r\n"));
    const struct {
      const char *source;
      QByteArrayList arguments;
      QByteArray expectedUnknown;
    } sources[] = {
        {"command line", {path, "/ZOOM"}, path},
        {"hand-over", TStartupOptions::HandOverArguments(TStartupOptions::HandOverPayload({path, "/ZOOM"})), path},
        {"second start elsewhere",
         TStartupOptions::HandOverArguments(
             TStartupOptions::HandOverPayload(TStartupOptions::MakePathsAbsolute({relative, "/ZOOM"}, root.path()))),
         relative},
        {"parameter file", {"/PARAMS=" + params.toUtf8(), "/ZOOM"}, path},
    };
    for (const auto &source : sources) {
      const std::string label = std::string(c.label) + ", " + source.source;
      TStartupOptions options;
      options.Parse(source.arguments);
      if (c.opens) {
        EXPECT_EQ(options.Files, QStringList{QString::fromUtf8(path)}) << label;
        EXPECT_TRUE(options.UnknownArguments.isEmpty()) << label;
      } else {
        EXPECT_TRUE(options.Files.isEmpty()) << label;
        EXPECT_EQ(options.UnknownArguments, QByteArrayList{source.expectedUnknown}) << label;
      }
      EXPECT_TRUE(options.Zoom) << label;
      EXPECT_TRUE(options.ConfigFile.isEmpty()) << label;
      EXPECT_FALSE(options.Edit) << label;
      EXPECT_TRUE(options.CompareFiles.isEmpty()) << label;
    }
  }
}

// "quorvel -- *": after the "--" every argument is a name, also one that reads like an option, and a
// second start hands the marker on with the names.
TEST_F(StartupOptionsTest, NoArgumentAfterTheDoubleDashIsAnOption) {
  Touch("a/--");
  const QString params = P("params.txt");
  ASSERT_TRUE(test::WriteFile(params, P("d/5.jpg").toUtf8() + "\r\n"));
  const QByteArrayList notOptions = {"/EDIT", "/CONFIG=/x.ini", "/PARAMS=" + params.toUtf8(), "/COMPARE", "/ZOOM"};
  const QByteArrayList arguments = QByteArrayList{"/SELECTALL", "--", "1.jpg", "--"} + notOptions;
  const struct {
    const char *source;
    QByteArrayList arguments;
  } sources[] = {
      {"command line", arguments},
      {"second start elsewhere", TStartupOptions::HandOverArguments(TStartupOptions::HandOverPayload(
                                     TStartupOptions::MakePathsAbsolute(arguments, P("a"))))},
  };
  const QString folder = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(P("a")));
  for (const auto &source : sources) {
    SCOPED_TRACE(source.source);
    TStartupOptions options;
    options.Parse(source.arguments);
    EXPECT_TRUE(options.SelectAll);
    EXPECT_EQ(options.Files, Paths({"a/1.jpg", "a/--"}));
    EXPECT_EQ(options.UnknownArguments, notOptions);
    EXPECT_FALSE(options.Edit);
    EXPECT_FALSE(options.Zoom);
    EXPECT_TRUE(options.ConfigFile.isEmpty());
    EXPECT_TRUE(options.CompareFiles.isEmpty());
  }
  ASSERT_TRUE(QDir::setCurrent(folder));
}

// A hand-over carries each argument with a closing zero byte, which no argument can hold.
TEST(StartupOptions, AHandOverKeepsEveryArgumentWhole) {
  const QByteArrayList arguments = {"", "a\xFF" "b", "\xFF", "/EDIT", "\r\n", "\x01\xFE", ""};
  const QByteArray payload = TStartupOptions::HandOverPayload(arguments);
  EXPECT_EQ(payload.count('\0'), arguments.size());
  EXPECT_EQ(TStartupOptions::HandOverArguments(payload), arguments);
  EXPECT_TRUE(TStartupOptions::HandOverPayload({}).isEmpty());
  EXPECT_TRUE(TStartupOptions::HandOverArguments({}).isEmpty());
  // A rest cut off before its zero byte is not taken.
  EXPECT_EQ(TStartupOptions::HandOverArguments(QByteArray("a\0/EDIT", 7)), QByteArrayList{"a"});
}

// What the window shows of a comparison: the left side, then the right side, a folder of either for
// its files, each file once.
TEST_F(StartupOptionsTest, AComparisonIsOneListOfBothSides) {
  const struct {
    QStringList arguments;
    QStringList files;
  } cases[] = {
      {{"@/a/1.jpg", "/COMPARE", "@/d"}, {"a/1.jpg", "d/4.jpg", "d/5.jpg"}},
      {{"@/d", "/COMPARE", "@/d/5.jpg", "@/a/b/2.jpg"}, {"d/4.jpg", "d/5.jpg", "a/b/2.jpg"}},
      {{"/COMPARE", "@/a/1.jpg"}, {"a/1.jpg"}},
  };
  for (const auto &c : cases) {
    TStartupOptions options;
    options.Parse(Args(c.arguments));
    EXPECT_TRUE(options.ComparisonPending()) << c.arguments.join(u' ').toStdString();
    EXPECT_EQ(options.ComparisonFiles(), Paths(c.files)) << c.arguments.join(u' ').toStdString();
  }
}

TEST_F(StartupOptionsTest, QuotedOrMissingParameterFiles) {
  const QString params = P("say \"hi\".txt");
  ASSERT_TRUE(test::WriteFile(params, P("a/1.jpg").toUtf8() + "\r\n"));
  QString quoted = params;
  quoted.replace("\"", "\"\"");
  TStartupOptions options;
  options.Parse(Args({"/PARAMS=\"" + quoted + "\""}));
  EXPECT_EQ(options.Files, Paths({"a/1.jpg"}));

  options.Parse(Args({"/ZOOM", "/PARAMS=" + P("missing.txt")}));
  EXPECT_TRUE(options.Zoom);
  EXPECT_TRUE(options.Files.isEmpty());
  EXPECT_TRUE(options.UnknownArguments.isEmpty());
}

TEST_F(StartupOptionsTest, AHandOverClearsAllButTheKeptFlags) {
  TStartupOptions options;
  options.Parse(Args({"/COLLECTION", "/SHOWMARKERS", "/EDIT", "/SHOWALLMARKERS=ON", "/FAVORITES=/f", "@/a/1.jpg"}));
  options.Parse(Args({"/SELECTALL"}));
  EXPECT_TRUE(options.Collection);
  EXPECT_TRUE(options.ShowMarkers);
  EXPECT_FALSE(options.Edit);
  EXPECT_EQ(options.ShowAllMarkers, 0);
  EXPECT_TRUE(options.FavoritesFile.isEmpty());
  EXPECT_TRUE(options.Files.isEmpty());
  EXPECT_TRUE(options.StartFolder.isEmpty());
  EXPECT_TRUE(options.SelectAll);
  EXPECT_FALSE(options.IsEmpty());
}

TEST_F(StartupOptionsTest, ASecondStartSendsAbsolutePaths) {
  const QByteArrayList sent =
      TStartupOptions::MakePathsAbsolute({"1.jpg", "b", "/EDIT", "missing.jpg", "/tmp"}, P("a"));
  EXPECT_EQ(sent, QByteArrayList({P("a/1.jpg").toUtf8(), P("a/b").toUtf8(), "/EDIT", "missing.jpg", "/tmp"}));
}

TEST(StartupOptions, UsageTextHasNoFinalLineBreak) {
  const QString usage = TStartupOptions::GetUsageText();
  EXPECT_TRUE(usage.startsWith("DIRECTORY or FILE1 FILE2 FILE3...\r\n/SHOWPOSITION\r\n"));
  EXPECT_TRUE(usage.endsWith("/CONFIG=[FILE]\r\n/FAVORITES=[FILE]"));
}

}  // namespace
}  // namespace quorvel
