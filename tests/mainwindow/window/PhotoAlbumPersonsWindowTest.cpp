// The photo organiser's persons in the real window: a folder's ".picasa.ini" names the faces of its
// photos by contact ids, the organiser's contacts.xml in the user's data folder names the contacts.
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "../../support/WriteFile.h"
#include "common/interaction/Prompt.h"
#include "imagedata/contacts/PicasaContacts.h"
#include "mainwindow/commands/RenameDialogs.h"
#include "mainwindow/commands/ui/RenameCommands.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "preview/ui/ImageView.h"
#include "preview/ui/PictureView.h"
#include "support/ReadFile.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvel;

namespace {

const QByteArray kFace = "faces=rect64(3f845bcb59418507),8e62398ebda8c1a5;\r\n";
const QString kAlice = QStringLiteral("Alice Example");

// The rename dialogs answer with the template and take the names shown.
struct TTemplateRename : IRenameDialogs {
  QString Template;
  bool EditTemplate(TRenameTemplateRequest &request) override {
    request.Template = Template;
    return true;
  }
  TNamesAnswer ShowNewNames(const QStringList &, const QStringList &) override { return Rename; }
  void ShowResults(const std::vector<TRenameResult> &) override {}
};

}  // namespace

class PhotoAlbumPersonsWindowTest : public QObject {
  Q_OBJECT

 private:
  // The tests' own home: the organiser's contacts lie in its data folder.
  QTemporaryDir FHome;
  QByteArray FUserHome;
  TScriptedPrompter FPrompter;

  // A camera's photo under the name, and a section for it in the folder's organiser file.
  static void AddPhotoWithFace(const QString &folder, const QString &name, const QByteArray &section) {
    QVERIFY(!test::CopyPhotos(folder, {name}).isEmpty());
    const QString ini = QDir(folder).filePath(QStringLiteral(".picasa.ini"));
    QVERIFY(test::WriteFile(ini, test::ReadFile(ini) + "[" + section + "]\r\n" + kFace));
  }

  // The People column's text of the listed file, as the report view shows it.
  static QString PeopleShown(TFileListPanel &list, const QString &path) {
    const int column = static_cast<int>(list.Model().Columns().indexOf(Ord(TImageDataItemType::People))) + 1;
    for (int row = 0; row < list.Proxy().rowCount(); ++row) {
      const QModelIndex index = list.Proxy().index(row, column);
      if (column > 0 && list.Proxy().ItemAtRow(row)->GetFilePath() == path) return index.data().toString();
    }
    return QStringLiteral("<not listed>");
  }

  // The report view with the People column first.
  static void ShowPeopleColumn(TFileListPanel &list) {
    list.SetViewMode(0);
    list.Layouts().Columns.SetVisible(TImageDataItemType::People, true);
    list.Layouts().Columns.MoveField(TImageDataItemType::People, 0);
    list.ApplyColumnLayout();
  }

  static void WaitAllRead(TfrmQuorvelMain &window, int count) {
    QTRY_VERIFY_WITH_TIMEOUT(window.CurrentState().Items.size() == count && window.FileList().AllRecordsRead() &&
                                 window.IsSettled(),
                             test::kUiWaitMs);
  }

 private Q_SLOTS:
  void initTestCase() {
    FUserHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(FHome.path()));
    QStandardPaths::setTestModeEnabled(true);
    const QString contacts = TPicasaContacts::DefaultContactsFile();
    QVERIFY2(contacts.startsWith(FHome.path() + u'/'), qPrintable(contacts));
    QVERIFY(QDir().mkpath(QFileInfo(contacts).path()));
    QVERIFY(test::WriteFile(contacts, "<?xml version='1.0' encoding='utf-8'?>\n<contacts>\n"
                                      "  <contact id='8e62398ebda8c1a5' name='Alice Example' modified_time='x'/>\n"
                                      "</contacts>\n"));
  }

  void cleanupTestCase() { qputenv("HOME", FUserHome); }

  // A shown folder, or a collection of its files, gives each photo the persons of its section, also
  // of a section written in other case; the list's People column, the record and the preview's
  // face region show it.
  void aShownPhotoHasItsPersons() {
    const struct Case {
      const char *Name;
      QByteArray Section;
      bool Collection;
    } cases[] = {
        {"folder", "p.jpg", false},
        {"section in other case", "P.JPG", false},
        {"collection", "p.jpg", true},
    };
    for (const Case &c : cases) {
      QTemporaryDir photos;
      AddPhotoWithFace(photos.path(), QStringLiteral("p.jpg"), c.Section);
      QVERIFY(!test::CopyPhotos(photos.path(), {QStringLiteral("plain.jpg")}).isEmpty());
      const QString photo = photos.filePath(QStringLiteral("p.jpg"));
      QTemporaryDir home;
      TfrmQuorvelMain window(TestHomeFolders(home));
      ShowWindowReady(window);
      TFileListPanel &list = window.FileList();
      ShowPeopleColumn(list);
      if (c.Collection)
        list.ShowCollection({photo, photos.filePath(QStringLiteral("plain.jpg"))});
      else
        QVERIFY2(list.BrowseTo(photos.path()), c.Name);
      WaitAllRead(window, 2);
      QCOMPARE(PeopleShown(list, photo), kAlice);
      // A field without a value shows a dash.
      QCOMPARE(PeopleShown(list, photos.filePath(QStringLiteral("plain.jpg"))), QStringLiteral("-"));
      const TImageDataPtr record = list.FocusFileByPath(photo)->GetImageDataPtr();
      QVERIFY2(record->GetPersonCount() == 1 && record->GetPerson(0)->GetName() == kAlice, c.Name);
      QTRY_VERIFY_WITH_TIMEOUT(window.ImageView()->GetShownFile() == photo && !window.ImageView()->IsLoading(),
                               test::kUiWaitMs);
      QTRY_COMPARE_WITH_TIMEOUT(window.ImageView()->View()->Regions().size(), size_t(1), test::kUiWaitMs);
      if (!c.Collection) SaveWidgetPicture(&window, QStringLiteral("mainwindow_photo_album_person"));
    }
  }

  // Flat mode reads the organiser's file of every folder it scans.
  void theFlatScanFindsThePersonsOfEveryFolder() {
    QTemporaryDir photos;
    AddPhotoWithFace(photos.path(), QStringLiteral("top.jpg"), "top.jpg");
    AddPhotoWithFace(photos.filePath(QStringLiteral("sub")), QStringLiteral("deep.jpg"), "deep.jpg");
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    TFileListPanel &list = window.FileList();
    ShowPeopleColumn(list);
    QVERIFY(list.BrowseTo(photos.path()));
    WaitAllRead(window, 2);
    window.Action(QStringLiteral("acFilesFlatMode"))->trigger();
    // The sub-folder, the photo of the top folder and the one below.
    WaitAllRead(window, 3);
    QCOMPARE(PeopleShown(list, photos.filePath(QStringLiteral("top.jpg"))), kAlice);
    QCOMPARE(PeopleShown(list, photos.filePath(QStringLiteral("sub/deep.jpg"))), kAlice);
  }

  // Both renames of the list, by template and in place, carry the photo's section to the new name;
  // the list goes on showing the person, also when it shows the folder again.
  void aRenameCarriesTheSectionToTheNewName() {
    const struct Case {
      const char *Name;
      bool InPlace;
      QString NewName;
    } cases[] = {
        {"by template", false, QStringLiteral("trip_p.jpg")},
        {"in place", true, QStringLiteral("renamed.jpg")},
    };
    for (const Case &c : cases) {
      QTemporaryDir photos;
      AddPhotoWithFace(photos.path(), QStringLiteral("p.jpg"), "p.jpg");
      const QString photo = photos.filePath(QStringLiteral("p.jpg"));
      const QString renamed = photos.filePath(c.NewName);
      QTemporaryDir home;
      TfrmQuorvelMain window(TestHomeFolders(home));
      auto dialogs = std::make_shared<TTemplateRename>();
      dialogs->Template = QStringLiteral("trip_{filename}");
      window.Rename().SetDialogs(dialogs);
      ShowWindowReady(window);
      TFileListPanel &list = window.FileList();
      ShowPeopleColumn(list);
      QVERIFY2(list.BrowseTo(photos.path()), c.Name);
      WaitAllRead(window, 1);
      TMyExplorerItem *item = list.FocusFileByPath(photo);
      QVERIFY2(item, c.Name);
      if (c.InPlace) {
        const QModelIndex name = list.Model().index(list.Model().RowOf(item), 0);
        QVERIFY2(list.Model().setData(name, QStringLiteral("renamed"), Qt::EditRole), c.Name);
      } else {
        QAction *rename = window.Action(QStringLiteral("acFilesRename"));
        QTRY_VERIFY_WITH_TIMEOUT(rename->isEnabled(), test::kUiWaitMs);
        rename->trigger();
      }
      QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(renamed), c.Name, test::kUiWaitMs);
      QCOMPARE(test::ReadFile(photos.filePath(QStringLiteral(".picasa.ini"))), "[" + c.NewName.toUtf8() + "]\r\n" + kFace);
      QCOMPARE(PeopleShown(list, renamed), kAlice);
      QVERIFY2(list.BrowseTo(QDir::tempPath()), c.Name);
      QVERIFY2(list.BrowseTo(photos.path()), c.Name);
      WaitAllRead(window, 1);
      QCOMPARE(PeopleShown(list, renamed), kAlice);
    }
  }
};

QUORVEL_TEST_MAIN(PhotoAlbumPersonsWindowTest)
#include "PhotoAlbumPersonsWindowTest.moc"
