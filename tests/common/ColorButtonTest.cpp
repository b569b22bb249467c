/*
 * Tests the colour button with real mouse clicks and a real colour dialog, and the wrapping of
 * long check box captions. A click blocks while the dialog is open, so each case queues its answer
 * with AnswerColorDialog before it clicks. The custom colours live in two places, Qt's
 * process-wide slots and the ini file in a temporary folder, and the cases check how the button
 * carries them from one to the other.
 */
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include "../support/UiWait.h"
#include "../support/WidgetPictures.h"
#include "common/storage/IniFile.h"
#include "common/ui/ColorButton.h"
#include "support/TestMain.h"

using namespace quorvel;

namespace {

// Answers the colour dialog that the button is about to open.
void AnswerColorDialog(std::function<void(QColorDialog *)> answer) {
  // The timer fires only when events run again, which is inside the dialog's own modal loop.
  // Called after the click, it would come too late.
  QTimer::singleShot(0, [answer] {
    auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    answer(dialog);
  });
}

QColor CentreOf(const QPixmap &pixmap) { return pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2); }

}  // namespace

class ColorButtonTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Red is the lowest byte: 0x123456 has red 0x56, green 0x34 and blue 0x12. With the top bit set
  // the value is no longer three colour bytes but picks a palette colour.
  void colourConversionKeepsBgrOrder() {
    QCOMPARE(TColorToQColor(0x0000FF), QColor(255, 0, 0));
    QCOMPARE(TColorToQColor(0x123456), QColor(0x56, 0x34, 0x12));
    QCOMPARE(QColorToTColor(QColor(0x56, 0x34, 0x12)), 0x123456u);
    QCOMPARE(TColorToQColor(0x80000000u | 15), QPalette().color(QPalette::Button));
  }

  void glyphShowsTheColourFramedAndButtonFaceWhenDisabled() {
    TQelColorButton button;
    button.resize(80, 30);
    button.SetSelectedColor(0x0000FF);
    QCOMPARE(button.Glyph().size(), QSize(24, 18));
    QCOMPARE(CentreOf(button.Glyph()), QColor(255, 0, 0));
    // The corner pixel belongs to the frame and the centre pixel to the filling, so the two are
    // checked apart.
    QCOMPARE(button.Glyph().toImage().pixelColor(0, 0), button.palette().color(QPalette::WindowText));

    button.setEnabled(false);
    QCOMPARE(CentreOf(button.Glyph()), button.palette().color(QPalette::Button));
    QCOMPARE(button.Glyph().toImage().pixelColor(0, 0), button.palette().color(QPalette::Dark));
    button.setEnabled(true);
    // The chosen colour must survive being disabled, which changes only the picture.
    QCOMPARE(CentreOf(button.Glyph()), QColor(255, 0, 0));
  }

  void choosingAColourSetsItKeepsCustomColoursAndRaisesClick() {
    QTemporaryDir dir;
    const QString iniName = dir.filePath(QStringLiteral("config.ini"));
    TQelColorButton first;
    first.SetIniFile(iniName);
    first.SetIniSection(QStringLiteral("TracksCustomColors"));
    int clicks = 0;
    first.OnClick = [&clicks] { ++clicks; };

    AnswerColorDialog([](QColorDialog *dialog) {
      // Slot 2 is the third one, so it must be stored under ColorC. Its bytes are turned round as
      // well, giving 332211.
      QColorDialog::setCustomColor(2, QColor(0x11, 0x22, 0x33));
      dialog->setCurrentColor(QColor(0, 128, 255));
      dialog->accept();
    });
    QTest::mouseClick(&first, Qt::LeftButton);
    // Red 0, green 128 and blue 255 give FF8000 with blue as the highest byte.
    QCOMPARE(first.SelectedColor(), 0xFF8000u);
    QCOMPARE(clicks, 1);
    const TIniFile ini(iniName);
    QCOMPARE(ini.ReadString(QStringLiteral("TracksCustomColors"), QStringLiteral("ColorC")), QByteArray("332211"));
    // Slots the user left alone stay empty.
    QCOMPARE(ini.ReadString(QStringLiteral("TracksCustomColors"), QStringLiteral("ColorA")), QByteArray("FFFFFFFF"));
    // All sixteen keys are written even though one colour was set.
    QCOMPARE(ini.ReadSection(QStringLiteral("TracksCustomColors")).size(), 16);

    // A second button on the same section offers that custom colour the next time.
    QColorDialog::setCustomColor(2, Qt::white);
    // The slot has just been overwritten with white, so the colour offered below can only come
    // from the ini file.
    TQelColorButton second;
    second.SetIniFile(iniName);
    second.SetIniSection(QStringLiteral("TracksCustomColors"));
    QColor offered;
    AnswerColorDialog([&offered](QColorDialog *dialog) {
      offered = QColorDialog::customColor(2);
      dialog->reject();
    });
    QTest::mouseClick(&second, Qt::LeftButton);
    QCOMPARE(offered, QColor(0x11, 0x22, 0x33));
  }

  void cancellingChangesNothingAndRaisesNoClick() {
    QTemporaryDir dir;
    const QString iniName = dir.filePath(QStringLiteral("config.ini"));
    TQelColorButton button;
    button.SetSelectedColor(0x00FF00);
    button.SetIniFile(iniName);
    button.SetIniSection(QStringLiteral("TracksCustomColors"));
    int clicks = 0;
    button.OnClick = [&clicks] { ++clicks; };
    AnswerColorDialog([](QColorDialog *dialog) {
      dialog->setCurrentColor(Qt::blue);
      dialog->reject();
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    // The dialog had blue selected when it was rejected, so the old green shows that its selection
    // was ignored.
    QCOMPARE(button.SelectedColor(), 0x00FF00u);
    QCOMPARE(clicks, 0);
    // The button had both a file and a section here, so only the cancelling can have kept the file
    // from being written.
    QVERIFY(!QFile::exists(iniName));
  }

  void withoutSectionCustomColoursAreNotWritten() {
    QTemporaryDir dir;
    const QString iniName = dir.filePath(QStringLiteral("config.ini"));
    TQelColorButton button;
    button.SetIniFile(iniName);
    AnswerColorDialog([](QColorDialog *dialog) {
      dialog->setCurrentColor(Qt::blue);
      dialog->accept();
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    // The colour is still taken over without a section; only the storing is left out.
    QCOMPARE(button.SelectedColor(), 0xFF0000u);
    QVERIFY(!QFile::exists(iniName));
  }

  void longCheckBoxCaptionWrapsAndGrows() {
    QWidget form;
    QCheckBox shortBox(QStringLiteral("Short"), &form);
    shortBox.resize(300, shortBox.sizeHint().height());
    // The natural height of one line is the starting height of both boxes, so any growth comes
    // from the wrapping.
    const int oneLine = shortBox.height();
    WrapCheckBoxCaption(&shortBox, 18);
    QCOMPARE(shortBox.height(), oneLine);
    QCOMPARE(shortBox.text(), QStringLiteral("Short"));

    QCheckBox longBox(QStringLiteral("Copy the taken date into every other EXIF date field when the images are saved"),
                      &form);
    longBox.resize(200, oneLine);
    WrapCheckBoxCaption(&longBox, 18);
    QVERIFY(longBox.text().count(u'\n') >= 1);
    QVERIFY(longBox.height() > oneLine);
    // Turning the line breaks back into spaces must give the original caption, so a break may only
    // replace a space and no text may be lost.
    QCOMPARE(QString(longBox.text()).replace(u'\n', u' '),
             QStringLiteral("Copy the taken date into every other EXIF date field when the images are saved"));
  }

  void picture() {
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *button = new TQelColorButton;
    button->setText(QStringLiteral("Track colour"));
    button->SetSelectedColor(0x2060E0);
    // The button and the box are made without a parent. Adding them to the layout gives them to
    // the form, which deletes them.
    auto *box = new QCheckBox(QStringLiteral("Use this colour for every track that has no colour of its own"));
    box->setFixedWidth(220);
    layout->addWidget(button);
    layout->addWidget(box);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, test::kUiWaitMs));
    WrapCheckBoxCaption(box, 18);
    // The height reached by wrapping is fixed, so that adjustSize cannot lay the box out lower
    // again.
    box->setFixedHeight(box->height());
    form.adjustSize();
    QVERIFY(QFile::exists(SaveWidgetPicture(&form, QStringLiteral("ColorButton"))));
  }
};

QUORVEL_TEST_MAIN(ColorButtonTest)
#include "ColorButtonTest.moc"
