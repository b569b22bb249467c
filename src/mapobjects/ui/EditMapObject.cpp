/*
 * Builds the dialog for one map object, whose content is either typed in or read from a url or
 * file. Typing leads to UpdateStates, which sets what can be edited and whether OK is enabled; a
 * finished url leads to ShowUrlContent, which reads it into the content box. FShownUrl keeps the
 * last url handled, so that it is not read again each time the field is left. The form for the
 * colour alone has its name box disabled, and UpdateStates knows it by that.
 */
#include "mapobjects/ui/EditMapObject.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "common/base/Errors.h"
#include "common/base/SafeFormat.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "common/text/TextCatalog.h"
#include "common/text/Translation.h"
#include "common/ui/ColorButton.h"
#include "common/values/HTMLColorConversions.h"
#include "mapobjects/MapObject.h"
#include "mapobjects/MapObjectEditing.h"
#include "mapobjects/ui/UnpackProgress.h"
#include "settings/Settings.h"

namespace quorvel {

TfrmEditMapObject::TfrmEditMapObject(QWidget *owner, TSettings &settings)
    : TfrmQuorvelCustomForm(owner), FSettings(settings) {
  setObjectName(QStringLiteral("frmEditMapObject"));
  auto *grid = new QGridLayout();
  lblName = new QLabel(pnlBack);
  edName = new QLineEdit(pnlBack);
  lblUrl = new QLabel(pnlBack);
  edUrl = new QLineEdit(pnlBack);
  btnUrl = new QToolButton(pnlBack);
  btnUrl->setText(QStringLiteral("..."));
  lblContent = new QLabel(pnlBack);
  memContent = new QPlainTextEdit(pnlBack);
  memContent->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memContent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memContent->setLineWrapMode(QPlainTextEdit::NoWrap);
  memContent->setMinimumSize(480, 240);
  btnColor = new TQelColorButton(pnlBack);
  grid->addWidget(lblName, 0, 0, 1, 2);
  grid->addWidget(edName, 1, 0, 1, 2);
  grid->addWidget(lblUrl, 2, 0, 1, 2);
  grid->addWidget(edUrl, 3, 0);
  grid->addWidget(btnUrl, 3, 1);
  grid->addWidget(lblContent, 4, 0, 1, 2);
  grid->addWidget(memContent, 5, 0, 1, 2);
  grid->addWidget(btnColor, 6, 0, 1, 2, Qt::AlignLeft);
  ContentLayout->addLayout(grid);
  SetCaptions();
  connect(edName, &QLineEdit::textChanged, this, &TfrmEditMapObject::UpdateStates);
  connect(memContent, &QPlainTextEdit::textChanged, this, &TfrmEditMapObject::UpdateStates);
  // Reading can be slow, so it waits until the url is finished, while the states follow each
  // keystroke.
  connect(edUrl, &QLineEdit::editingFinished, this, &TfrmEditMapObject::ShowUrlContent);
  connect(edUrl, &QLineEdit::textChanged, this, &TfrmEditMapObject::UpdateStates);
  connect(btnUrl, &QToolButton::clicked, this, &TfrmEditMapObject::ChooseFile);
  // Gives an empty text when the user cancels, which ChooseFile takes as nothing chosen.
  ChooseObjectFile = [this](const QString &folder) {
    const QString filter = SafeWideFormat(QStringLiteral("%s (*.txt *.kml *.kmz);;%s (*.txt);;%s (*.kml);;%s (*.kmz);;%s (*)"),
                                          GetCatalogText2(664), GetCatalogText2(665), GetCatalogText2(666),
                                          GetCatalogText2(667), GetCatalogText(360));
    QFileDialog dialog(this, GetCatalogText2(668), folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
}

TfrmEditMapObject::~TfrmEditMapObject() = default;

// The given content goes in before the url: if there is a url, what is read from it replaces that
// content. Setting the text from code does not emit editingFinished, hence the direct call of
// ShowUrlContent.
std::unique_ptr<TfrmEditMapObject> TfrmEditMapObject::CreateForOne(QWidget *owner, TSettings &settings,
                                                                   const QString &inlineContent, const QString &url,
                                                                   const QString &colorText, const QString &name) {
  std::unique_ptr<TfrmEditMapObject> form(new TfrmEditMapObject(owner, settings));
  form->edName->setText(name);
  form->btnColor->SetSelectedColor(HtmlToColor(colorText));
  form->memContent->setPlainText(inlineContent);
  form->edUrl->setText(url);
  form->ShowUrlContent();
  form->UpdateStates();
  return form;
}

std::unique_ptr<TfrmEditMapObject> TfrmEditMapObject::CreateForColour(QWidget *owner, TSettings &settings,
                                                                      const QString &colorText) {
  std::unique_ptr<TfrmEditMapObject> form(new TfrmEditMapObject(owner, settings));
  form->btnColor->SetSelectedColor(HtmlToColor(colorText));
  // The disabled name box makes UpdateStates return at once, so it cannot switch off the colour
  // button and OK, which are enabled below without regard to name or content.
  for (QWidget *control : std::initializer_list<QWidget *>{form->lblName, form->edName, form->lblUrl, form->edUrl,
                                                           form->btnUrl, form->lblContent, form->memContent})
    control->setEnabled(false);
  form->btnColor->setEnabled(true);
  form->btnOk->setEnabled(true);
  return form;
}

// The content label is not set here, as its caption depends on the url; UpdateStates chooses it.
void TfrmEditMapObject::SetCaptions() {
  setWindowTitle(GetCatalogText2(650));
  lblName->setText(WithCatalogColon(GetCatalogText(27)));
  lblUrl->setText(WithCatalogColon(GetCatalogText2(661)));
  btnColor->setText(GetCatalogText2(652));
}

// Name, url and content are trimmed, so a box holding just spaces counts as empty when OK is
// decided.
QString TfrmEditMapObject::GetName() const { return edName->text().trimmed(); }
QString TfrmEditMapObject::GetUrl() const { return edUrl->text().trimmed(); }
QString TfrmEditMapObject::GetContentText() const { return memContent->toPlainText().trimmed(); }
QString TfrmEditMapObject::GetColorText() const { return ColorToHtml(btnColor->SelectedColor()); }

void TfrmEditMapObject::ShowUrlContent() {
  const QString url = GetUrl();
  // editingFinished comes on Enter and again when the field loses focus; the comparison keeps the
  // second from reading the same url once more.
  if (!url.isEmpty() && url != FShownUrl) {
    const TWaitCursorScope wait;
    // Made at the first url and kept with the form, so a form without a url needs no reader.
    if (!FReader) FReader = std::make_unique<TMapObject>();
    FReader->SetUrl(url);
    QString content;
    bool failed = false;
    try {
      content = FReader->GetContent(UnpackProgressDialog(this));
    } catch (const TUnpackCancelled &) {
      // Forgetting the url lets the user try the same one again after cancelling. The content box
      // keeps what it showed.
      FShownUrl.clear();
      UpdateStates();
      return;
    } catch (const Error &error) {
      // The reason says more than the plain notice below: one box is enough.
      MessageDlgCentered(this, error.Message(), mtError, mbOK);
      failed = true;
    }
    // At most one box appears: none here after an error already told, else the notice for empty
    // content, else the files left out.
    if (content.isEmpty() && !failed)
      MessageDlgCentered(this, TranslateText(QStringLiteral("Reading not possible")), mtWarning, mbOK);
    else if (const QString leftOut = failed ? QString() : FReader->TakeLeftOutText(); !leftOut.isEmpty())
      MessageDlgCentered(this, leftOut, mtWarning, mbOK);
    // Content too large for the box leaves it empty. The object can still be complete, because its
    // url counts in place of content.
    if (ContentFitsBox(content))
      memContent->setPlainText(content);
    else
      memContent->clear();
    // Remembered after a failure too, so leaving the field again does not repeat the message.
    FShownUrl = url;
  }
  UpdateStates();
}

void TfrmEditMapObject::UpdateStates() {
  if (!edName->isEnabled()) return;  // the colour-only form
  const bool withUrl = !GetUrl().isEmpty();
  // With a url the box shows what was read from it, so typing there is blocked; without one the
  // box is the source.
  memContent->setReadOnly(withUrl);
  QPalette palette = memContent->palette();
  // The colour comes from the form's palette, not the box's: once the box has been greyed, its own
  // Base is the grey and the normal colour could not be restored.
  palette.setColor(QPalette::Base, this->palette().color(withUrl ? QPalette::Button : QPalette::Base));
  memContent->setPalette(palette);
  lblContent->setText(WithCatalogColon(withUrl ? GetCatalogText2(663) : GetCatalogText2(662)));
  // Tested on the text in the box, whether typed or read from the url.
  btnColor->setEnabled(IsGeoJsonText(GetContentText()));
  btnOk->setEnabled(IsMapObjectComplete(GetName(), GetContentText(), GetUrl()));
}

void TfrmEditMapObject::ChooseFile() {
  const QFileInfo current(GetUrl());
  // If the url names an existing file such as "/maps/a.kml", the dialog starts in "/maps"; an
  // empty url or a web address starts it in the folder last used.
  const QString folder = !GetUrl().isEmpty() && current.isFile() ? current.absolutePath() : FSettings.CustomObjectsFolder;
  const QString file = ChooseObjectFile ? ChooseObjectFile(folder) : QString();
  if (file.isEmpty()) return;
  const QFileInfo chosen(file);
  FSettings.CustomObjectsFolder = chosen.absolutePath();
  edUrl->setText(file);
  // Fills an empty name but never replaces one. Just the last extension is dropped:
  // "city.park.kml" gives "city.park".
  if (GetName().isEmpty()) edName->setText(chosen.completeBaseName());
  // Called directly, since setText does not emit editingFinished.
  ShowUrlContent();
}

}  // namespace quorvel
