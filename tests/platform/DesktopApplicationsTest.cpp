// What the desktop offers for files and how it starts them, over a private desktop of stand-in
// applications.
#include "platform/DesktopApplications.h"

#include "../support/PrivateDesktop.h"
#include "../support/Printers.h"

#include <gtest/gtest.h>

#include <QDir>

#include <stdexcept>

using namespace quorvel;

namespace {

// Keeps the order, so comparing the ids also checks which application comes first.
QStringList Ids(const std::vector<TDesktopApplication> &applications) {
  QStringList ids;
  for (const TDesktopApplication &application : applications) ids.append(application.Id);
  return ids;
}

// The desktop's files, written into its files folder (the type is read from the name); a name ending in
// "/" is a folder, its path given without the slash.
QStringList DesktopFiles(const QStringList &names) {
  // The folder is not emptied between calls, so a name used for a file in one case must not serve
  // as a folder in another.
  const QString folder = test::TPrivateDesktop::Get().FilesFolder();
  QStringList paths;
  for (const QString &name : names) {
    if (name.endsWith(QLatin1Char('/'))) {
      paths.append(folder + QLatin1Char('/') + name.chopped(1));
      // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in
      // a function that returns a list.
      EXPECT_TRUE(QDir().mkpath(paths.back())) << name.toStdString();
    } else {
      paths.append(folder + QLatin1Char('/') + name);
      EXPECT_TRUE(test::TPrivateDesktop::WriteDesktopFile(paths.back())) << name.toStdString();
    }
  }
  return paths;
}

TEST(ApplicationsForFiles, EveryTypesApplicationsWithTheFirstTypesDefaultFirst) {
  ASSERT_TRUE(test::TPrivateDesktop::Get().IsValid());
  struct Case {
    const char *name;
    QStringList files;
    QStringList expected;
  };
  // The result is the intersection of what each file's type offers, in the first file's order.
  // a.jpg gives editor, viewer, rawdev and c.nef gives rawdev, viewer. Together they share viewer
  // and rawdev: with a.jpg first, its default editor drops out and viewer leads; with c.nef first,
  // rawdev leads. One file without applications, such as notes.heic, empties the whole list.
  const Case cases[] = {
      {"one type: its default first", {"a.jpg"}, {"editor.desktop", "viewer.desktop", "rawdev.desktop"}},
      {"a type twice", {"a.jpg", "b.jpg"}, {"editor.desktop", "viewer.desktop", "rawdev.desktop"}},
      {"two types: those of both", {"a.jpg", "b.tif"}, {"viewer.desktop"}},
      {"a subtype takes its parent's", {"c.nef"}, {"rawdev.desktop", "viewer.desktop"}},
      {"in the first type's order", {"a.jpg", "c.nef"}, {"viewer.desktop", "rawdev.desktop"}},
      {"the first file's default leads", {"c.nef", "a.jpg"}, {"rawdev.desktop", "viewer.desktop"}},
      {"a type without applications", {"a.jpg", "notes.heic"}, {}},
      // A folder is no file of an unknown type: the folder's applications, none of any file.
      {"a folder", {"album.jpg/"}, {"files.desktop", "viewer.desktop"}},
      {"a folder and a file", {"album/", "a.jpg"}, {"viewer.desktop"}},
      {"a file and a folder", {"a.jpg", "album/"}, {"viewer.desktop"}},
      {"no files", {}, {}},
  };
  for (const Case &c : cases) EXPECT_EQ(Ids(ApplicationsForFiles(DesktopFiles(c.files))), c.expected) << c.name;

  const std::vector<TDesktopApplication> named = ApplicationsForFiles(DesktopFiles({"b.tif"}));
  // Stops the test here on an empty list, where front() would be undefined.
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named.front().Name, QStringLiteral("Viewer"));
}

TEST(DefaultApplicationForFile, TheDefaultOfTheFilesType) {
  ASSERT_TRUE(test::TPrivateDesktop::Get().IsValid());
  // An empty id stands for a type without a default application.
  const struct {
    const char *file;
    const char *expected;
  } cases[] = {{"a.jpg", "editor.desktop"}, {"b.tif", "viewer.desktop"}, {"c.nef", "rawdev.desktop"},
               {"notes.heic", ""}, {"album/", "files.desktop"}};
  for (const auto &c : cases)
    EXPECT_EQ(DefaultApplicationForFile(DesktopFiles({c.file}).front()).Id, QString::fromLatin1(c.expected)) << c.file;
  // The file does not exist, so its type comes from the name alone, whatever the case of the
  // extension.
  EXPECT_EQ(DesktopContentType(QStringLiteral("/nowhere/x.JPG")), QStringLiteral("image/jpeg"));
  // For a folder that exists, being a folder outweighs the .jpg in its name.
  EXPECT_EQ(DesktopContentType(DesktopFiles({"album.jpg/"}).front()), QStringLiteral("inode/directory"));
}

// Names a shell would read as code reach the application as they stand, each one argument.
TEST(LaunchApplication, HandsTheFilesOverAsArgumentsWithoutAShell) {
  const test::TPrivateDesktop &desktop = test::TPrivateDesktop::Get();
  ASSERT_TRUE(desktop.IsValid());
  // Both launching tests start the viewer, so starts recorded earlier have to be dropped before
  // waiting for a new one.
  desktop.ForgetStarts();
  // The percent sign matters as well: it begins a field code in the Exec line of a desktop entry.
  // "*.jpg" would match the other .jpg files here if anything expanded it.
  const QStringList files = DesktopFiles({"two words.jpg", "it's \"quoted\".jpg", "$HOME and `id` $(id).jpg",
                                          "back\\slash; semi|pipe & 100%.tif", "*.jpg"});
  LaunchApplication(QStringLiteral("viewer.desktop"), files);
  const std::optional<QStringList> started = desktop.WaitForStart(QStringLiteral("viewer"));
  ASSERT_TRUE(started) << "the viewer did not start within 30 s";
  // Equal lists mean one start received all the files, in their order and with no name split or
  // altered.
  EXPECT_EQ(*started, files);

  EXPECT_THROW(LaunchApplication(QStringLiteral("missing.desktop"), files), std::runtime_error);
}

TEST(OpenWithDefaultApplications, EachFileByItsTypesDefaultAndNamesTheFilesWithout) {
  const test::TPrivateDesktop &desktop = test::TPrivateDesktop::Get();
  ASSERT_TRUE(desktop.IsValid());
  desktop.ForgetStarts();
  // The two .jpg files surround the .tif, so the checks below show that files are grouped by
  // application: the editor gets first.jpg and third.jpg in a single start.
  const QStringList files = DesktopFiles({"first.jpg", "second.tif", "third.jpg", "notes.heic"});
  try {
    OpenWithDefaultApplications(files);
    ADD_FAILURE() << "a file without an application was not reported";
  } catch (const std::runtime_error &error) {
    // The message names only what could not be opened. The call throws, yet the files that have a
    // default are opened all the same, as the waits below show.
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains(files[3])) << error.what();
    EXPECT_FALSE(QString::fromUtf8(error.what()).contains(files[0])) << error.what();
  }
  EXPECT_EQ(desktop.WaitForStart(QStringLiteral("editor")), (QStringList{files[0], files[2]}));
  EXPECT_EQ(desktop.WaitForStart(QStringLiteral("viewer")), QStringList{files[1]});
  // No file here has rawdev as its default. The timeout of 0 keeps the test from waiting for a
  // start that is not expected.
  EXPECT_EQ(desktop.WaitForStart(QStringLiteral("rawdev"), 0), std::nullopt);
}

}  // namespace
