/*
 * Builds a dialog that explains an IPTC code page, names the file types concerned and, given a
 * preview function, lets the user look at the texts in other pages. The constructor creates the
 * widgets once; later only the example and its visibility change. A change in the selector runs
 * coCodepagSelectClick, which fetches the example for the chosen page. The caller reads the choice
 * through GetSelectedCodePage.
 */
#include "imagedata/codepages/ui/IptcCodepageInfo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

#include "common/text/TextCatalog.h"
#include "imagedata/codepages/CodePages.h"
#include "imagedata/codepages/IptcCodepageTexts.h"

namespace quorvel {

namespace {

QLabel *PlainWrappedLabel(QWidget *parent, const QString &text = QString()) {
  auto *label = new QLabel(text, parent);
  label->setWordWrap(true);
  // Without this the label would guess the format, and a text that looks like markup would be
  // rendered instead of shown as it is.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

// The options and the code-page list are read during construction only. The preview function is
// kept, so whatever it refers to must live as long as the dialog. The widgets belong to pnlBack,
// which frees them.
TfrmIptcCodepageInfo::TfrmIptcCodepageInfo(QWidget *owner, const TFileFormatOptionsList &fileFormatOptions,
                                           const TCodePages &codePages, TIptcPreview iptcPreview, int codePage)
    : TfrmQuorvelCustomForm(owner), FIptcPreview(std::move(iptcPreview)) {
  setObjectName(QStringLiteral("frmIptcCodepageInfo"));
  setWindowTitle(IptcCodepageInfoCaption(codePages, codePage));
  pnlBack->setFixedWidth(520);

  Image1 = new QLabel(pnlBack);
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize));
  // Keeps the icon beside the first line when the text wraps over several.
  Image1->setAlignment(Qt::AlignTop);
  lblInfo1 = PlainWrappedLabel(pnlBack, GetCatalogText2(212));
  auto *top = new QHBoxLayout;
  top->setSpacing(12);
  top->addWidget(Image1);
  top->addWidget(lblInfo1, 1);
  ContentLayout->addLayout(top);

  const QStringList fileTypes = CodepageFileTypes(fileFormatOptions);
  // The text may end in the colon already; one is enough.
  QString filesIntro = GetCatalogText2(213);
  if (!filesIntro.endsWith(GetCatalogText(916))) filesIntro += GetCatalogText(916);
  lblInfo2 = PlainWrappedLabel(pnlBack, filesIntro);
  lblFiletypes = PlainWrappedLabel(pnlBack, fileTypes.join(QStringLiteral("; ")));
  ContentLayout->addSpacing(4);
  ContentLayout->addWidget(lblInfo2);
  ContentLayout->addWidget(lblFiletypes);
  // When no file type saves in a code page, the introduction would end in a colon with nothing
  // after it, so both labels are hidden.
  lblInfo2->setVisible(!fileTypes.isEmpty());
  lblFiletypes->setVisible(!fileTypes.isEmpty());

  lblInfo3 = PlainWrappedLabel(pnlBack, GetCatalogText2(215) + GetCatalogText(916));
  memExample = new QPlainTextEdit(pnlBack);
  memExample->setReadOnly(true);
  memExample->setFixedHeight(80);
  lblCodepageSelect = PlainWrappedLabel(pnlBack, GetCatalogText2(222) + GetCatalogText(916));
  coCodepagSelect = new QComboBox(pnlBack);
  // The number is stored as item data, which findData and currentData use below, so the row order
  // carries no meaning.
  for (const auto &[text, number] : CodepageSelectorEntries(codePages)) coCodepagSelect->addItem(text, number);
  // A page that is not in the list gives index -1: nothing is selected and GetSelectedCodePage
  // returns 0.
  coCodepagSelect->setCurrentIndex(coCodepagSelect->findData(codePage));
  lblInfo5 = PlainWrappedLabel(pnlBack, GetCatalogText2(216));
  ContentLayout->addSpacing(4);
  for (QWidget *widget : std::initializer_list<QWidget *>{lblInfo3, memExample, lblCodepageSelect, coCodepagSelect}) {
    ContentLayout->addWidget(widget);
  }
  ContentLayout->addSpacing(4);
  ContentLayout->addWidget(lblInfo5);

  // The selector is filled even when it is hidden, so without a preview GetSelectedCodePage still
  // returns the page passed in, if it is listed.
  const bool withRecord = static_cast<bool>(FIptcPreview);
  lblCodepageSelect->setVisible(withRecord);
  coCodepagSelect->setVisible(withRecord);
  // Connected after the selector is filled and set, since both steps change its index and would
  // ask for a preview each time. The direct call below then shows the first example.
  connect(coCodepagSelect, &QComboBox::currentIndexChanged, this, [this] { coCodepagSelectClick(); });
  coCodepagSelectClick();
}

int TfrmIptcCodepageInfo::GetSelectedCodePage() const {
  return coCodepagSelect->currentIndex() < 0 ? 0 : coCodepagSelect->currentData().toInt();
}

void TfrmIptcCodepageInfo::coCodepagSelectClick() {
  // With nothing selected the preview is asked for page 0. Without a preview function the example
  // stays empty, which hides the heading and the box.
  const QString example = FIptcPreview ? FIptcPreview(GetSelectedCodePage()) : QString();
  memExample->setPlainText(example);
  lblInfo3->setVisible(!example.isEmpty());
  memExample->setVisible(!example.isEmpty());
}

}  // namespace quorvel
