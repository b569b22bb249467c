// The edit dialog as the window opens it, under the window's theme: what the user sees of a changed
// value.
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "common/interaction/Prompt.h"
#include "editing/ui/EditDataSelectFields.h"
#include "editing/ui/EditLocation.h"
#include "imagedata/record/ImageDataItem.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <functional>

using namespace quorvel;
using T = TImageDataItemType;

namespace {

// The font the user reads the control's value in: a box's own edit, a memo's text, a list's last entry.
QFont ShownFont(QWidget *control) {
  if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) return memo->document()->defaultFont();
  if (auto *list = qobject_cast<QListWidget *>(control)) return list->item(list->count() - 1)->font();
  if (auto *edit = control->findChild<QLineEdit *>()) return edit->font();
  return control->font();
}

void TypeInto(QWidget *control, const QString &text) {
  control->setFocus();
  QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(control, text);
}

// Lists copies of a photo with a position in the window, selects them all, the first focused, opens the
// edit dialog on them and runs the script in it; the dialog is then cancelled and nothing was asked.
void EditInWindow(const QStringList &names, std::function<void(TfrmEditLocation &)> script) {
  QTemporaryDir photos;
  const QStringList files = test::CopyPhotos(photos.path(), names, QStringLiteral("GPS.jpg"));
  QVERIFY(!files.isEmpty());
  QTemporaryDir home;
  TScriptedPrompter prompter;
  TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
  QVERIFY(OpenFolderInWindow(window, photos.path(), static_cast<int>(files.size())));
  TFileListPanel &list = window.FileList();
  list.FocusFileByPath(files.first());
  QAbstractItemView *view = list.CurrentView();
  view->setFocus();
  QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
  QTRY_COMPARE_WITH_TIMEOUT(list.Counts().VisibleSelected, files.size(), test::kUiWaitMs);
  bool ran = false;
  WhenModal<TfrmEditLocation>([&](TfrmEditLocation &dialog) {
    ran = true;
    QVERIFY(QTest::qWaitForWindowActive(&dialog, test::kUiWaitMs));
    script(dialog);
    dialog.reject();
  });
  window.Action(QStringLiteral("acFilesEditLocation"))->trigger();
  QVERIFY(ran);
  QVERIFY(prompter.Requests().isEmpty());
}

}  // namespace

class EditDataWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  // Every kind of control the dialog marks shows a typed value that differs from the file's in bold.
  void aChangedValueShowsBoldInEveryKindOfControl() {
    EditInWindow({"a.jpg"}, [](TfrmEditLocation &dialog) {
      const auto field = [&dialog](T type) { return dialog.FieldControls.at(type); };
      struct Case {
        const char *name;
        int page;
        QWidget *control;
        std::function<void()> edit;
      };
      const Case cases[] = {
          {"combo box", 0, field(T::IptcCity), [&] { TypeInto(field(T::IptcCity), QStringLiteral("Bergen")); }},
          {"drop-down list", 0, dialog.coCountryCode,
           [&] {
             dialog.coCountryCode->setFocus();
             QTest::keyClick(dialog.coCountryCode, Qt::Key_Down);
           }},
          {"edit", 0, dialog.edAltitude, [&] { TypeInto(dialog.edAltitude, QStringLiteral("1234")); }},
          {"link edit", 5, field(T::IptcContactEMail),
           [&] { TypeInto(field(T::IptcContactEMail), QStringLiteral("me@example.org")); }},
          {"memo", 2, field(T::IptcCaption), [&] { TypeInto(field(T::IptcCaption), QStringLiteral("Harbour")); }},
          {"list", 3, dialog.lbKeywords,
           [&] {
             TypeInto(dialog.edKeywords, QStringLiteral("fjord"));
             QTest::keyClick(dialog.edKeywords, Qt::Key_Return);
           }},
          {"date picker", 4, dialog.edTakenDateDate,
           [&] {
             dialog.edTakenDateDate->setFocus();
             QTest::keyClick(dialog.edTakenDateDate, Qt::Key_Up);
           }},
          {"spin box", 4, dialog.edTakenDateOffsetDays,
           [&] {
             QTest::mouseClick(dialog.rbtnTakenDateSetDateOffset, Qt::LeftButton, {},
                               QPoint(4, dialog.rbtnTakenDateSetDateOffset->height() / 2));
             TypeInto(dialog.edTakenDateOffsetDays, QStringLiteral("3"));
           }},
      };
      for (const Case &c : cases) {
        dialog.ShowPage(c.page);
        QVERIFY2(!ShownFont(c.control).bold(), c.name);
        c.edit();
        QVERIFY2(ShownFont(c.control).bold(), c.name);
      }
      dialog.ShowPage(0);
      SaveWidgetPicture(&dialog, QStringLiteral("edit_data_window_changed_marks"));
    });
  }

  // A value given to all images shows bold on the next image, whose file holds another.
  void aValueSetForAllImagesShowsBoldOnTheNext() {
    EditInWindow({"a.jpg", "b.jpg"}, [](TfrmEditLocation &dialog) {
      QWidget *source = dialog.FieldControls.at(T::IptcSource);
      TypeInto(source, QStringLiteral("Archive"));
      WhenModal<TfrmEditDataSelectFields>([](TfrmEditDataSelectFields &choice) {
        QCheckBox *box = choice.FieldBox(T::IptcSource);
        if (!box->isChecked()) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QTest::mouseClick(choice.btnOk, Qt::LeftButton);
      });
      QTest::mouseClick(dialog.btnSetForAll, Qt::LeftButton);
      QTest::mouseClick(dialog.btnNext, Qt::LeftButton);
      QCOMPARE(dialog.CurrentIndex(), 1);
      QCOMPARE(qobject_cast<QComboBox *>(source)->currentText(), QStringLiteral("Archive"));
      QVERIFY(ShownFont(source).bold());
    });
  }
};

QUORVEL_TEST_MAIN(EditDataWindowTest)
#include "EditDataWindowTest.moc"
