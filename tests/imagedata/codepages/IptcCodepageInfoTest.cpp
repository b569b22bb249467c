/*
 * Tests the dialog that explains in which code page IPTC texts are saved, along with the functions
 * that make its texts. The dialog gets the file format options, a list of pages, a function giving
 * the image's texts for a code page, and the page to start with. Which widgets are visible depends
 * on that function and on the options, so the tests compare the visible widgets from top to
 * bottom. A small fixed page list keeps the results independent of the installed pages.
 */
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "common/text/TextCatalog.h"
#include "imagedata/codepages/CodePages.h"
#include "imagedata/codepages/IptcCodepageTexts.h"
#include "imagedata/codepages/ui/IptcCodepageInfo.h"
#include "support/TestMain.h"

using namespace quorvel;

namespace {

// The static list lives until the program ends, so a dialog can use the reference for as long as
// it needs.
const TCodePages &LatinAndCyrillicPages() {
  static const TCodePages pages({{1252, QStringLiteral("1252  (ANSI - Latin I)")},
                                 {1251, QStringLiteral("1251  (ANSI - Cyrillic)")},
                                 {28591, QStringLiteral("28591 (ISO 8859-1 Latin I)")},
                                 {850, QStringLiteral("850   (OEM - Multilingual Latin I)")}});
  return pages;
}

// JPEG saves IPTC in a code page, TIFF as UTF-8.
TFileFormatOptionsList Options(bool jpegInCodePage) {
  // JPEG is at index 0 and TIFF at 1. The option says "as Unicode", the opposite of the parameter,
  // hence the negation.
  TFileFormatOptionsList list;
  list.push_back(std::make_unique<TFileFormatOptions>(TFileFormatGroupType::Jpeg));
  list.push_back(std::make_unique<TFileFormatOptions>(TFileFormatGroupType::Tiff));
  list[0]->SetOption(TFileFormatOption::WriteIPTCCharactersAsUnicode, !jpegInCodePage);
  list[1]->SetOption(TFileFormatOption::WriteIPTCCharactersAsUnicode, true);
  return list;
}

// The visible widgets of the dialog's content from top to bottom.
QList<QWidget *> VisibleFromTop(TfrmIptcCodepageInfo &form) {
  // Widgets count as visible only once the form is shown, so callers show it and wait first.
  // Positions are relative to the parent, so sorting by them makes sense for widgets that share
  // one.
  QList<QWidget *> widgets;
  for (QWidget *w : std::initializer_list<QWidget *>{form.lblInfo1, form.lblInfo2, form.lblFiletypes, form.lblInfo3,
                                                     form.memExample, form.lblCodepageSelect, form.coCodepagSelect,
                                                     form.lblInfo5}) {
    if (w->isVisible()) widgets << w;
  }
  std::sort(widgets.begin(), widgets.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
  return widgets;
}

}  // namespace

class IptcCodepageInfoTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void textsForCaptionFileTypesAndSelector() {
    QCOMPARE(IptcCodepageInfoCaption(LatinAndCyrillicPages(), 1252),
             GetCatalogText2(219) + QStringLiteral(" (Latin I (ANSI), CP1252)"));
    const auto options = Options(true);
    // TIFF is missing because it writes Unicode; only formats that save in a code page are named.
    QCOMPARE(CodepageFileTypes(options), QStringList{options[0]->GetCaption()});
    QVERIFY(CodepageFileTypes(Options(false)).isEmpty());
    const auto entries = CodepageSelectorEntries(LatinAndCyrillicPages());
    QCOMPARE(entries.size(), 4);
    // The selector follows the sorted page list: ANSI comes first, and within it Cyrillic before
    // Latin I.
    QCOMPARE(entries.first().first, QStringLiteral("Cyrillic (ANSI) (CP1251)"));
    QCOMPARE(entries.first().second, 1251);
  }

  void withAnImageShowsItsTextsInTheChosenCodePage() {
    const auto options = Options(true);
    // The example text contains the number passed to the function, so the test can see which code
    // page the dialog asked for.
    TfrmIptcCodepageInfo form(nullptr, options, LatinAndCyrillicPages(),
                              [](int codePage) { return QStringLiteral("City %1").arg(codePage); }, 1252);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, test::kUiWaitMs));
    QCOMPARE(form.GetSelectedCodePage(), 1252);
    QCOMPARE(form.memExample->toPlainText(), QStringLiteral("City 1252"));
    QCOMPARE(VisibleFromTop(form), (QList<QWidget *>{form.lblInfo1, form.lblInfo2, form.lblFiletypes, form.lblInfo3,
                                                    form.memExample, form.lblCodepageSelect, form.coCodepagSelect,
                                                    form.lblInfo5}));
    SaveWidgetPicture(&form, QStringLiteral("IptcCodepageInfo"));

    // The entry is found by its code page number, stored as item data, so the test does not depend
    // on its position. Changing the index must refresh the example at once.
    form.coCodepagSelect->setCurrentIndex(form.coCodepagSelect->findData(850));
    QCOMPARE(form.GetSelectedCodePage(), 850);
    QCOMPARE(form.memExample->toPlainText(), QStringLiteral("City 850"));
  }

  // The function exists but returns no text: only the example is hidden, and the selector stays
  // usable.
  void anImageWithoutIptcTextsShowsNoExample() {
    const auto options = Options(true);
    TfrmIptcCodepageInfo form(nullptr, options, LatinAndCyrillicPages(), [](int) { return QString(); }, 1251);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, test::kUiWaitMs));
    QVERIFY(!form.memExample->isVisible());
    QVERIFY(form.coCodepagSelect->isVisible());
  }

  // A null function stands for no image, so example and selector are both gone. With JPEG in a
  // code page the file types are listed before the closing note; otherwise the note directly
  // follows the first text.
  void withoutAnImageTheNoteFollowsTheFileTypesOrTheFirstText() {
    for (bool jpegInCodePage : {true, false}) {
      const auto options = Options(jpegInCodePage);
      TfrmIptcCodepageInfo form(nullptr, options, LatinAndCyrillicPages(), nullptr, 1252);
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form, test::kUiWaitMs));
      const QList<QWidget *> expected = jpegInCodePage
                                            ? QList<QWidget *>{form.lblInfo1, form.lblInfo2, form.lblFiletypes, form.lblInfo5}
                                            : QList<QWidget *>{form.lblInfo1, form.lblInfo5};
      QCOMPARE(VisibleFromTop(form), expected);
      if (!jpegInCodePage) SaveWidgetPicture(&form, QStringLiteral("IptcCodepageInfoWithoutImage"));
    }
  }

  // 65001 is not among the four pages, so nothing is selected and the dialog reports 0.
  void unknownCodePageSelectsNothing() {
    const auto options = Options(true);
    TfrmIptcCodepageInfo form(nullptr, options, LatinAndCyrillicPages(), [](int) { return QStringLiteral("x"); }, 65001);
    QCOMPARE(form.GetSelectedCodePage(), 0);
  }
};

QUORVEL_TEST_MAIN(IptcCodepageInfoTest)
#include "IptcCodepageInfoTest.moc"
