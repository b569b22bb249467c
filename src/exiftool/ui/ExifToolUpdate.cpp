/*
 * Builds a dialog that compares the installed ExifTool version with the newest known one and lists
 * the releases with their change notes. The constructor picks the message from that comparison and
 * decides which controls are visible. Selecting a release in the list makes ShowHistory rebuild
 * the notes from the dialog's own copy of the version data. The caller can preset the ignore box
 * before showing the dialog and read the choice afterwards; both go by the newest version's text.
 */
#include "exiftool/ui/ExifToolUpdate.h"

#include "common/base/SafeFormat.h"
#include "common/text/Formatting.h"
#include "common/text/Translation.h"
#include "common/ui/LinkLabel.h"
#include "common/values/DateTimeValue.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

// Two texts steer what is shown: an empty FNewest means that no newest version could be found out,
// an empty FInstalled that no version in use is known. Either may be empty, so the comparisons
// below check for that first.
TfrmExifToolUpdate::TfrmExifToolUpdate(QWidget *owner, const QString &exifToolPath, const QString &installedVersion,
                                       const TExifToolVersionInfo &versions)
    : TfrmQuorvelCustomForm(owner), FInstalled(installedVersion), FNewest(versions.GetNewestVersion()),
      FVersions(versions) {
  setObjectName(QStringLiteral("frmExifToolUpdate"));
  setWindowTitle(TranslateText(QStringLiteral("ExifTool Update Information")));
  pnlBack->setMinimumWidth(560);

  lblExifToolInfo = new QLabel(TranslateText(QStringLiteral(
                                   "ExifTool reads and writes the metadata of your images for this program. "
                                   "For more information please visit its web site:")),
                               this);
  lblExifToolInfo->setWordWrap(true);
  lblExifToolLink = new QLabel(QStringLiteral("<a href=\"https://exiftool.org/\">ExifTool</a>"), this);
  lblExifToolLink->setTextFormat(Qt::RichText);
  lblExifToolLink->setOpenExternalLinks(true);

  lblExifToolUpdateInfo = new QLabel(this);
  lblExifToolUpdateInfo->setWordWrap(true);
  lblExifToolUpdateInfo->setTextFormat(Qt::PlainText);
  // Without a known installed version nothing counts as outdated, so the advice to update, the
  // ignore box and the package manager hint stay away.
  const bool older = !FInstalled.isEmpty() && IsExifToolUpdateAvailable(FNewest, FInstalled);
  if (FNewest.isEmpty()) {
    // Says what happened: the connection only when no server answered.
    const QString text =
        FVersions.State() == TFeedState::ServerError
            ? SafeWideFormat(TranslateText(QStringLiteral("Your current version is %s.\r\n\r\nRetrieving information "
                                                          "about a newer version failed because of a server error: %s")),
                             {FInstalled, FVersions.FailureText()})
            : SafeWideFormat(TranslateText(QStringLiteral("Your current version is %s.\r\n\r\nRetrieving information "
                                                          "about a newer version failed. Please check your internet "
                                                          "connection.")),
                             {FInstalled});
    // The line ends are changed after translation and formatting, so the text handed to
    // TranslateText keeps its own form and line ends within the inserted values are changed too.
    lblExifToolUpdateInfo->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  } else if (older) {
    // Two placeholders: fill them in order.
    QString text = TranslateText(QStringLiteral("Your current version of ExifTool is %s. A newer Version of ExifTool "
                                                "is available (%s). It's highly recommended to install this version."));
    // Each search finds the first placeholder still left. With 12.70 installed and 13.10 newest,
    // the first step fills in 12.70 and the second 13.10; replacing all placeholders at once would
    // put 12.70 in both places. A translation must therefore keep both, in this order.
    text.replace(text.indexOf(QStringLiteral("%s")), 2, FInstalled);
    text.replace(text.indexOf(QStringLiteral("%s")), 2, FNewest);
    lblExifToolUpdateInfo->setText(text);
  } else if (!FInstalled.isEmpty()) {
    // When a newest version is known but no installed one, none of the branches applies and the
    // label stays empty; the details panel is then set to show from the start.
    lblExifToolUpdateInfo->setText(
        TranslateText(QStringLiteral("Your version of ExifTool %s is up to date, no newer version is available."))
            .replace(QStringLiteral("%s"), FInstalled));
  }

  lblExifToolFolder = new QLabel(TrColon("ExifTool in use"), this);
  const QFileInfo program(exifToolPath);
  // The text is the program's full path while the link leads to its folder, so following it does
  // not address the program itself.
  lblExifToolFolderLink =
      new TLinkLabel(program.absoluteFilePath(), QUrl::fromLocalFile(program.absolutePath()).toString(), this);
  lblExifToolFolderLink->setTextInteractionFlags(Qt::TextBrowserInteraction);
  // A program that is there shows in the theme's link colour; a missing one in red.
  if (!program.exists()) {
    QPalette missing = lblExifToolFolderLink->palette();
    missing.setColor(QPalette::Link, Qt::red);
    lblExifToolFolderLink->setPalette(missing);
  }

  lblPackageManager = new QLabel(
      TranslateText(QStringLiteral("Newer versions of ExifTool come through your system's package manager.")), this);
  lblPackageManager->setWordWrap(true);
  cbtnIgnoreCurrentUpdateVersion =
      new QCheckBox(TranslateText(QStringLiteral("Ignore this update until a newer one will be available")), this);
  // Visibility does not affect the tick: SetIgnoredVersion can tick the box while it is hidden,
  // and GetIgnoredVersion still reports it.
  cbtnIgnoreCurrentUpdateVersion->setVisible(older);
  lblPackageManager->setVisible(older);

  btnShowDetails = new QPushButton(TranslateText(QStringLiteral("Show Details")), this);
  btnShowDetails->setObjectName(QStringLiteral("acShowDetails"));
  btnShowDetails->setCheckable(true);
  // Without a newest version there are no details worth opening.
  btnShowDetails->setVisible(!FNewest.isEmpty());

  pnlDetails = new QWidget(this);
  pnlDetails->setMinimumHeight(240);
  auto *details = new QHBoxLayout(pnlDetails);
  details->setContentsMargins(0, 0, 0, 0);
  auto *left = new QVBoxLayout;
  lblAvailableVersions = new QLabel(TrColon("Available Versions"), pnlDetails);
  ListBox1 = new QListWidget(pnlDetails);
  ListBox1->setMaximumWidth(240);
  left->addWidget(lblAvailableVersions);
  left->addWidget(ListBox1);
  auto *right = new QVBoxLayout;
  lblHistory = new QLabel(TrColon("History"), pnlDetails);
  RichEdit1 = new QPlainTextEdit(pnlDetails);
  RichEdit1->setReadOnly(true);
  right->addWidget(lblHistory);
  right->addWidget(RichEdit1);
  details->addLayout(left);
  details->addLayout(right, 1);
  // Row numbers equal indexes in FVersions, which ShowHistory relies on; sorting or filtering the
  // list box alone would show the wrong notes. The first entry is taken as the newest.
  for (int i = 0; i < FVersions.Count(); ++i) {
    const QString version = FVersions.GetItem(i)->Version;
    const bool installed = !FInstalled.isEmpty() && CompareVersions(version, FInstalled) == 0;
    QString text = version;
    // The installed mark wins over the newest one. For 13.10, 13.00 and 12.70 with 12.70
    // installed, the first row is marked as newest and the third as installed; with 13.10
    // installed, the first row carries just the installed mark.
    if (installed) text += QStringLiteral("   (") + TranslateText(QStringLiteral("Installed Version")) + u')';
    else if (i == 0) text += QStringLiteral("   (") + TranslateText(QStringLiteral("Newest Available Version")) + u')';
    auto *item = new QListWidgetItem(text, ListBox1);
    if (installed || i == 0) {
      QFont bold = item->font();
      bold.setBold(true);
      item->setFont(bold);
    }
    // The installed version is green when it is also the first entry, and a dark red when newer
    // ones stand above it.
    if (installed) item->setForeground(i == 0 ? QColor(Qt::darkGreen) : QColor(192, 0, 75));
  }
  ListBox1->setEnabled(FVersions.Count() > 0);
  RichEdit1->setEnabled(FVersions.Count() > 0);
  pnlDetails->setVisible(FInstalled.isEmpty() && !FNewest.isEmpty());
  btnShowDetails->setChecked(pnlDetails->isVisible());
  connect(btnShowDetails, &QPushButton::toggled, this, [this](bool on) {
    pnlDetails->setVisible(on);
    Place();
  });
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ShowHistory(); });
  // The signal is connected by now, so selecting the first row also fills the history. This has to
  // come after the list and the text box have been set up.
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);

  auto *folder = new QHBoxLayout;
  folder->addWidget(lblExifToolFolder);
  folder->addWidget(lblExifToolFolderLink, 1);
  for (QWidget *widget : std::initializer_list<QWidget *>{lblExifToolInfo, lblExifToolLink, lblExifToolUpdateInfo})
    ContentLayout->addWidget(widget);
  ContentLayout->addLayout(folder);
  for (QWidget *widget : std::initializer_list<QWidget *>{lblPackageManager, cbtnIgnoreCurrentUpdateVersion})
    ContentLayout->addWidget(widget);
  ContentLayout->addWidget(btnShowDetails, 0, Qt::AlignLeft);
  ContentLayout->addWidget(pnlDetails, 1);
  btnOk->setText(TranslateText(QStringLiteral("Ok")));
  btnCancel->hide();
  btnHelp->hide();
}

// Shows the notes of the selected release followed by those of the older ones that are still newer
// than the installed version, so the reader sees what an update up to the selection would bring.
void TfrmExifToolUpdate::ShowHistory() {
  // The feed's texts are inserted as plain text: nothing in them is read as markup.
  RichEdit1->clear();
  QTextCursor cursor(RichEdit1->document());
  QTextCharFormat plain;
  QTextCharFormat heading;
  heading.setFontWeight(QFont::Bold);
  const int selected = ListBox1->currentRow();
  // No selection gives row -1, which would be no valid index, so the walk then starts at the first
  // entry.
  for (int i = std::max(selected, 0); i < FVersions.Count(); ++i) {
    const TExifToolVersionItem *item = FVersions.GetItem(i);
    // The selected entry is shown in any case; the first later one that is not newer than the
    // installed version ends the walk, which relies on the list running from new to old. For
    // 13.10, 13.00, 12.70 and 12.60 with 12.70 installed, selecting 13.10 shows 13.10 and 13.00,
    // and selecting 12.60 shows 12.60 alone. With no installed version the walk goes to the end.
    if (i != selected && !(FInstalled.isEmpty() || CompareVersions(item->Version, FInstalled) == 1)) break;
    // A date of 0 stands for no date and must not be converted.
    const QString date = item->Date != 0 ? QLocale().toString(FromDateTimeValue(item->Date), QLocale::ShortFormat) : QString();
    cursor.insertText(item->Version + QStringLiteral(" (") + date + QStringLiteral(")"), heading);
    cursor.insertText(QStringLiteral("\n"), plain);
    for (const QString &change : item->Changes) cursor.insertText(QStringLiteral("  \u2022 ") + change + u'\n', plain);
    cursor.insertText(QStringLiteral("\n"), plain);
  }
  // The insertions push the box's own cursor along with the text, so it is put back to show the
  // notes from their beginning.
  RichEdit1->moveCursor(QTextCursor::Start);
}

void TfrmExifToolUpdate::reject() { accept(); }

void TfrmExifToolUpdate::SetIgnoredVersion(const QString &version) {
  // The match is by exact text, so a release ignored earlier loses its tick once a newer one is
  // out: 13.00 does not match 13.10. The check for empty keeps an empty setting from matching an
  // unknown newest version.
  cbtnIgnoreCurrentUpdateVersion->setChecked(!FNewest.isEmpty() && version == FNewest);
}

QString TfrmExifToolUpdate::GetIgnoredVersion() const {
  return cbtnIgnoreCurrentUpdateVersion->isChecked() ? FNewest : QString();
}

}  // namespace quorvel
