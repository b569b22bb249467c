/*
 * Drives the state behind a dialog that starts an ExifTool command, then checks the texts of a run
 * and two helpers for output and arguments. The state is built over a command and a file list
 * owned by the caller: it takes folders out of that list, counts their pictures by scanning, and
 * keeps the texts of the input boxes. Accept writes back to both objects, found files into the
 * list and input values into the command's history. So both must stay alive as long as the state,
 * and scans and inputs come before Accept.
 */
#include "exiftool/ExifToolCommandExecute.h"
#include "exiftool/ExifToolCommandReport.h"
#include "exiftool/ExifToolCommandExpand.h"
#include "RealTagDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

TExifToolCommand WriteCommand(const QString &args) {
  return TExifToolCommand({}, QStringLiteral("c"), {}, args, true, false, {}, {});
}

// A folder with two pictures and a text file, and below it a folder with one picture.
struct Tree {
  // QTemporaryDir deletes its folder when it is destroyed, so a Tree has to live as long as its
  // paths are used.
  QTemporaryDir Dir;
  QString Top, Sub;
  Tree() {
    Top = Dir.filePath(QStringLiteral("top"));
    Sub = Top + QStringLiteral("/sub");
    QDir().mkpath(Sub);
    // The upper-case suffix of b.JPG shows that the mask "*.jpg" ignores case: a scan of top with
    // that mask finds two files, not one.
    for (const QString &name : {Top + QStringLiteral("/a.jpg"), Top + QStringLiteral("/b.JPG"),
                                Top + QStringLiteral("/notes.txt"), Sub + QStringLiteral("/c.jpg")}) {
      QFile file(name);
      file.open(QIODevice::WriteOnly);
      file.write("x");
    }
  }
};

const QString kJpegMasks = QStringLiteral("*.jpg");

}  // namespace

TEST(ExifToolCommandExecute, FoldersAreCountedByTheirScansAndTheTotalFollowsTheOption) {
  Tree tree;
  TExifToolCommand command = WriteCommand(QStringLiteral("-csv"));
  // Nothing creates this file, yet it stays in the list as a selected file, while top, an existing
  // folder, moves to Folders().
  const QString picked = tree.Dir.filePath(QStringLiteral("picked.jpg"));
  QStringList files{picked, tree.Top};
  TExifToolCommandExecuteState state(command, files);
  EXPECT_EQ(files, QStringList{picked});
  EXPECT_EQ(state.Folders(), QStringList{tree.Top});
  EXPECT_TRUE(state.InfoText().startsWith(
      QStringLiteral("You have selected 1 image files and 1 folders containing ? image files.")));
  // An unscanned folder adds nothing to the total, so just the picked file counts although the
  // text shows "?" for the folder.
  EXPECT_EQ(state.Total(), 1);

  // The first argument chooses the scan: false looks at the folders' own files, true at those in
  // the folders below. The two results are kept apart.
  ASSERT_TRUE(state.Scan(false, kJpegMasks, {}, nullptr, {}));
  EXPECT_TRUE(state.InfoText().startsWith(
      QStringLiteral("You have selected 1 image files and 1 folders containing 2 image files.")));
  EXPECT_EQ(state.TotalText(), QStringLiteral("Totally 3 files will be processed"));

  ASSERT_TRUE(state.Scan(true, kJpegMasks, {}, nullptr, {}));
  EXPECT_EQ(state.SubfolderFiles()->size(), 1);  // the folders' own files count once
  // The subfolder scan has found c.jpg, but it counts only once the option is set: 1 picked + 2 in
  // top = 3, then 4 with c.jpg.
  EXPECT_EQ(state.Total(), 3);
  state.IncludeSubfolders = true;
  EXPECT_EQ(state.Total(), 4);
  state.Accept();
  EXPECT_EQ(files.size(), 4);
  EXPECT_EQ(files.first(), picked);
  EXPECT_TRUE(files.contains(tree.Sub + QStringLiteral("/c.jpg")));
}

TEST(ExifToolCommandExecute, TheFilterDecidesAndAStoppedScanKeepsNothing) {
  Tree tree;
  TExifToolCommand command = WriteCommand(QStringLiteral("-csv"));
  QStringList files{tree.Top};
  TExifToolCommandExecuteState state(command, files);
  EXPECT_EQ(state.InfoText().section(u'\n', 0, 0),
            QStringLiteral("You have selected 1 folders containing ? image files."));
  // The scan polls this flag while the callback sets it at the second report, so the stop arrives
  // in the middle of a running scan.
  std::atomic_bool stop{false};
  int reports = 0;
  const bool done = state.Scan(true, QString(), {}, &stop, [&](const QString &, int) {
    if (++reports == 2) stop = true;
  });
  EXPECT_FALSE(done);
  EXPECT_FALSE(state.SubfolderScanDone());
  // A stopped scan leaves no value rather than a partial list, so an incomplete count can't be
  // taken for the real one.
  EXPECT_FALSE(state.SubfolderFiles().has_value());
  // Ticking again scans again.
  stop = false;
  ASSERT_TRUE(state.Scan(true, QString(), {}, &stop, {}));
  EXPECT_TRUE(state.SubfolderScanDone());

  // An empty mask lets each name through to the filter, which turns down notes.txt and leaves two
  // of the three files in top.
  ASSERT_TRUE(state.Scan(false, QString(),
                         [](const QString &file) { return !file.endsWith(QStringLiteral(".txt")); }, nullptr, {}));
  EXPECT_EQ(state.FolderFiles()->size(), 2);
}

TEST(ExifToolCommandExecute, AFolderWithoutPicturesKeepsTheRunFromStarting) {
  QTemporaryDir empty;
  TExifToolCommand command = WriteCommand(QStringLiteral("-csv"));
  QStringList files{empty.path()};
  TExifToolCommandExecuteState state(command, files);
  ASSERT_TRUE(state.Scan(false, kJpegMasks, {}, nullptr, {}));
  EXPECT_EQ(state.Total(), 0);
  EXPECT_FALSE(state.CanShowFiles());
  EXPECT_FALSE(state.CanRun());
  ASSERT_TRUE(state.Scan(true, kJpegMasks, {}, nullptr, {}));
  EXPECT_TRUE(state.SubfolderScanDone());
  // The optional tells "not scanned" from "scanned and nothing found": here it holds a value, an
  // empty list.
  EXPECT_TRUE(state.SubfolderFiles()->isEmpty());
}

TEST(ExifToolCommandExecute, InputBoxesStartAsTheirDefaultsAndHistoryAndGateTheRun) {
  struct Case {
    const char *Args;
    QStringList History;
    QString Text;
    QString Label;
    bool CanRun;
  };
  // A colon after the caption marks a default. An empty default takes the newest history entry, a
  // filled one wins over the history, and without the colon the box stays empty even if there is a
  // history. A missing caption comes from the tag before "=", or else from the parameter's number.
  const Case cases[] = {
      {"-XMP:Title={INPUT}", {}, QString(), QStringLiteral("Title:"), false},
      {"-XMP:Title={INPUT:Text:}", {QStringLiteral("newest"), QStringLiteral("older")}, QStringLiteral("newest"),
       QStringLiteral("Text:"), true},
      {"-XMP:Title={INPUT:Text}", {QStringLiteral("newest")}, QString(), QStringLiteral("Text:"), false},
      {"-XMP:Title={INPUT:Text:a b}", {QStringLiteral("newest")}, QStringLiteral("a b"), QStringLiteral("Text:"), true},
      {"{INPUT} {INPUT}", {}, QString(), QStringLiteral("Parameter 1:"), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Args);
    TExifToolCommand command = WriteCommand(QString::fromLatin1(c.Args));
    // AddParamValue puts the latest value first, so the list is fed from its end: "older", then
    // "newest" gives {newest, older}.
    for (auto it = c.History.crbegin(); it != c.History.crend(); ++it) command.AddParamValue(0, *it);
    QStringList files{QStringLiteral("/tmp/x.jpg")};
    TExifToolCommandExecuteState state(command, files);
    ASSERT_FALSE(state.Inputs().empty());
    EXPECT_EQ(state.InputText(0), c.Text);
    EXPECT_EQ(state.InputLabel(0), c.Label);
    EXPECT_EQ(state.InputHistory(0), c.History);
    EXPECT_EQ(state.CanRun(), c.CanRun);
  }

  TExifToolCommand two = WriteCommand(QStringLiteral("{INPUT} {INPUT}"));
  QStringList files{QStringLiteral("/tmp/x.jpg")};
  TExifToolCommandExecuteState state(two, files);
  ASSERT_EQ(state.Inputs().size(), 2u);
  EXPECT_EQ(state.InputLabel(1), QStringLiteral("Parameter 2:"));
  state.SetInputText(0, QStringLiteral("  -a  "));
  EXPECT_FALSE(state.CanRun());
  state.SetInputText(1, QStringLiteral("x y"));
  EXPECT_TRUE(state.CanRun());
  // The first value has lost its outer blanks. The quotes around "x y" belong to the preview, as
  // the history below keeps the value without them.
  EXPECT_EQ(state.Preview({}), QStringLiteral("-a \"x y\""));
  state.Accept();
  EXPECT_EQ(two.AssignParamHistory(0), QStringList{QStringLiteral("-a")});
  EXPECT_EQ(two.AssignParamHistory(1), QStringList{QStringLiteral("x y")});
}

TEST(ExifToolCommandExecute, OneCaptionOneBoxOneValue) {
  // Captions are compared without regard to case, so both parameters share one box, and its text
  // goes to both places.
  TExifToolCommand command = WriteCommand(QStringLiteral("-a={INPUT:Name} -b={INPUT:name}"));
  QStringList files{QStringLiteral("/tmp/x.jpg")};
  TExifToolCommandExecuteState state(command, files);
  ASSERT_EQ(state.Inputs().size(), 1u);
  state.SetInputText(0, QStringLiteral("v"));
  EXPECT_EQ(state.Preview({}), QStringLiteral("-a=v -b=v"));
  state.SetInputText(0, QString());
  // An emptied box can still be previewed, but it blocks the run.
  EXPECT_EQ(state.Preview({}), QStringLiteral("-a= -b="));
  EXPECT_FALSE(state.CanRun());
}

TEST(ExifToolCommandReport, TextsOfARun) {
  // The time is in milliseconds: 2000 ms are 2 seconds, and divided by 4 files 0.50 seconds per
  // image. A cancelled run leaves the count out.
  EXPECT_EQ(ProcessedInfoText(false, 4, 2000), QStringLiteral("ExifTool processed 4 image files in 2 Seconds (0.50 seconds per image)"));
  EXPECT_EQ(ProcessedInfoText(true, 4, 61000), QStringLiteral("Execution of ExifTool has been canceled after 1:01 Minutes ..."));
  EXPECT_EQ(RemainingTimeText(5), QStringLiteral("(Estimated remaining time: 5 Seconds)"));
  EXPECT_EQ(RemainingTimeText(-1), QString());
  EXPECT_EQ(ExifToolRunningText(2, QStringLiteral("Export")),
            QStringLiteral("ExifTool processing 2 files with command \"Export\""));
  const auto [folder, name] = FilesGridRow(QStringLiteral("/a/b c/ü.jpg"));
  EXPECT_EQ(folder, QStringLiteral("/a/b c"));
  EXPECT_EQ(name, QStringLiteral("ü.jpg"));
}

TEST(ExifToolCommandReport, OutputIsSavedAsUtf16WithAByteOrderMark) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("out.csv"));
  SaveExifToolOutput(file, QStringLiteral("a,ü\n").toUtf8());
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The explicit length is needed because the text holds zero bytes: 2 for the mark and 2 for each
  // of 4 characters make 10. The literal is split after \xFE, since the "a" would otherwise be
  // read as a further hex digit.
  EXPECT_EQ(saved.readAll(), QByteArray("\xFF\xFE" "a\0,\0\xFC\0\n\0", 10));
  EXPECT_THROW(SaveExifToolOutput(dir.filePath(QStringLiteral("no/such/folder/out.csv")), "x"), std::exception);
}

// The field list comes from the settings: only its tags and groups become arguments of the command.
TEST(ExifToolCommandExpand, InfoPanelFieldsBecomeArguments) {
  // The flag marks a group, which becomes "-EXIF:all". "if" and "config" would turn into ExifTool
  // options and "$x=1" into an assignment, so they are dropped like the blank name.
  const TCustomFieldList fields{{QStringLiteral("EXIF"), true},       {QStringLiteral("XMP:Title"), false},
                                {QStringLiteral(" "), false},         {QStringLiteral("if"), false},
                                {QStringLiteral("$x=1"), false},      {QStringLiteral("config"), true}};
  const TExifToolLanguageItemsPtr database = test::RealTagDatabase();
  EXPECT_EQ(InfoPanelTagArguments(fields, database.get()),
            (QStringList{QStringLiteral("-EXIF:all"), QStringLiteral("-XMP:Title")}));
  EXPECT_TRUE(InfoPanelTagArguments({}, database.get()).isEmpty());
  // Without the database no name can be recognised as a tag, so no field gets through.
  EXPECT_TRUE(InfoPanelTagArguments(fields, nullptr).isEmpty());
}
