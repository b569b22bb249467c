/*
 * Shows the user why and where the reading of an XML reply stopped, with the reply's text below.
 * The constructor creates its controls on the base form's back panel and then places them in the
 * layouts the base form provides. ShowXmlParseError runs the form and blocks until it is closed.
 */
#include "locations/ui/XmlParseError.h"

#include "common/text/TextTools.h"
#include "common/text/Translation.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace quorvel {

TfrmXmlParseError::TfrmXmlParseError(QWidget *owner, const QByteArray &xml, const QString &url,
                                     const TXmlReplyProblem &problem)
    : TfrmQuorvelCustomForm(owner) {
  setWindowTitle(TranslateText(QStringLiteral("XML Parse Error")));
  btnHelp->hide();
  btnCancel->hide();
  // The reason phrase comes from the server: shown as written, never as markup.
  lblErrorText = new QLabel(pnlBack);
  lblErrorText->setTextFormat(Qt::PlainText);
  lblErrorText->setText(problem.Reason);
  lblErrorText->setWordWrap(true);
  lblSrcUrl = new QLabel(pnlBack);
  // Shown as a link, never followed by the label itself: the address came from outside.
  lblSrcUrl->setText(QStringLiteral("<a href=\"%1\" style=\"color:#3e9bd5\">%2</a>")
                         .arg(url.toHtmlEscaped(), TranslateText(QStringLiteral("XML source URL")).toHtmlEscaped()));
  lblSrcUrl->setToolTip(PlainToolTip(url));
  lblSrcUrl->setOpenExternalLinks(true);
  lblErrorLineAndPos = new QLabel(QStringLiteral("%1%2 %3, %4%5 %6")
                                      .arg(TranslateText(QStringLiteral("Line")), QStringLiteral(":"))
                                      .arg(problem.Line)
                                      .arg(TranslateText(QStringLiteral("Position in Line")), QStringLiteral(":"))
                                      .arg(problem.Position),
                                  pnlBack);
  memXml = new QPlainTextEdit(pnlBack);
  memXml->setReadOnly(true);
  // Equal character widths let a position in the line be found by counting columns.
  memXml->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // One byte a character, as the reply came.
  memXml->setPlainText(QString::fromLatin1(xml));
  memXml->setMinimumSize(560, 260);
  btnCopyToClipboard = new QPushButton(TranslateText(QStringLiteral("Copy to Clipboard")), pnlBack);
  // Measured on the translated caption, so a longer translation widens the button; the 20 pixels
  // are room around the text.
  btnCopyToClipboard->setMinimumWidth(btnCopyToClipboard->fontMetrics().horizontalAdvance(btnCopyToClipboard->text()) + 20);
  // The text is taken from the editor, not from the reply's bytes, so its lines end in a single
  // line feed even where the reply had CR LF.
  connect(btnCopyToClipboard, &QPushButton::clicked, this,
          [this] { QGuiApplication::clipboard()->setText(memXml->toPlainText()); });

  auto *top = new QHBoxLayout;
  top->addWidget(lblErrorLineAndPos);
  top->addStretch(1);
  top->addWidget(lblSrcUrl);
  ContentLayout->addWidget(lblErrorText);
  ContentLayout->addLayout(top);
  // The stretch factor gives the extra height of an enlarged window to the text.
  ContentLayout->addWidget(memXml, 1);
  // Index 0 puts the button ahead of whatever the base form has in its button row.
  ButtonLayout->insertWidget(0, btnCopyToClipboard);
}

void ShowXmlParseError(QWidget *owner, const QByteArray &xml, const QString &url, const TXmlReplyProblem &problem) {
  TfrmXmlParseError dialog(owner, xml, url, problem);
  dialog.exec();
}

}  // namespace quorvel
