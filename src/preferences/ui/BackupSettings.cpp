/*
 * Shows one check box per part of an extracted backup and keeps OK enabled only while at least one
 * is checked. The constructor counts the contents of the folder and sets up the boxes from the
 * counts; the caller reads the choices through the getters. On OK, accept puts the risky
 * configuration changes to the user before the base class's accept runs, so by then the extracted
 * config.ini already holds what the answer decided.
 */
#include "preferences/ui/BackupSettings.h"

#include "common/base/Errors.h"
#include "common/interaction/Prompt.h"
#include "common/storage/IniFile.h"
#include "common/text/Translation.h"
#include "preferences/ConfigRestoreCheck.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// The caption is translated with "%d" still in it, so one translation serves every count; the
// number goes in afterwards.
QString Counted(const char *caption, int count) {
  return TranslateText(QString::fromLatin1(caption)).replace(QStringLiteral("%d"), QString::number(count));
}

// Caption, enabled state, and checked exactly when enabled.
void SetBox(QCheckBox *box, const QString &caption, bool enabled) {
  // A part missing from the backup stays visible but can't be chosen: with 0 layouts the box reads
  // "(0 items)", greyed and unchecked.
  box->setText(caption);
  box->setEnabled(enabled);
  box->setChecked(enabled);
}

}  // namespace

TfrmBackupSettings::TfrmBackupSettings(QWidget *owner, TFileFormatGroups *fileFormatGroups, const QString &folder,
                                       const QString &currentConfigFile,
                                       const std::function<int(const QString &)> &countLayouts)
    : TfrmQuorvelCustomForm(owner), FFolder(folder), FCurrentConfigFile(currentConfigFile) {
  btnHelp->hide();
  setWindowTitle(TranslateText(QStringLiteral("Restore Settings")));
  const TBackupContents contents = CountBackupContents(folder, fileFormatGroups, countLayouts);
  cbtnRestoreConfiguration = new QCheckBox(pnlBack);
  cbtnRestoreLocationFavorites = new QCheckBox(pnlBack);
  cbtnRestoreSearchConditions = new QCheckBox(pnlBack);
  cbtnRestoreDataTemplates = new QCheckBox(pnlBack);
  cbtnRestoreLayouts = new QCheckBox(pnlBack);
  SetBox(cbtnRestoreConfiguration, TranslateText(QStringLiteral("Configuration Settings")), contents.HasConfiguration);
  SetBox(cbtnRestoreLayouts, Counted("Window Layouts (%d items)", contents.Layouts), contents.Layouts != 0);
  SetBox(cbtnRestoreLocationFavorites, Counted("Location Favorites (%d items)", contents.LocationFavorites),
         contents.LocationFavorites != 0);
  SetBox(cbtnRestoreSearchConditions, Counted("Search Templates (%d items)", contents.SearchTemplates),
         contents.SearchTemplates != 0);
  SetBox(cbtnRestoreDataTemplates, Counted("Data Templates (%d items)", contents.DataTemplates),
         contents.DataTemplates != 0);
  for (QCheckBox *box : {cbtnRestoreConfiguration, cbtnRestoreLocationFavorites, cbtnRestoreSearchConditions,
                         cbtnRestoreDataTemplates, cbtnRestoreLayouts}) {
    ContentLayout->addWidget(box);
    connect(box, &QCheckBox::clicked, this, &TfrmBackupSettings::cbtnRestoreConfigurationClick);
  }
  // The boxes are connected through clicked, which setChecked doesn't emit, so the first state of
  // OK has to be worked out here. With an empty backup OK starts disabled.
  cbtnRestoreConfigurationClick();
}

bool TfrmBackupSettings::GetRestoreConfiguration() const { return cbtnRestoreConfiguration->isChecked(); }
bool TfrmBackupSettings::GetRestoreLocationFavorites() const { return cbtnRestoreLocationFavorites->isChecked(); }
bool TfrmBackupSettings::GetRestoreSearchConditions() const { return cbtnRestoreSearchConditions->isChecked(); }
bool TfrmBackupSettings::GetRestoreDataTemplates() const { return cbtnRestoreDataTemplates->isChecked(); }
bool TfrmBackupSettings::GetRestoreLayouts() const { return cbtnRestoreLayouts->isChecked(); }

void TfrmBackupSettings::cbtnRestoreConfigurationClick() {
  btnOk->setEnabled(GetRestoreConfiguration() || GetRestoreLocationFavorites() || GetRestoreSearchConditions() ||
                    GetRestoreDataTemplates() || GetRestoreLayouts());
}

void TfrmBackupSettings::accept() {
  try {
    // Returning before the base accept keeps the dialog open with its choices, so Cancel leads
    // back to the check boxes. Without the configuration chosen no question is asked.
    if (GetRestoreConfiguration() && !ConfirmConfiguration()) return;
  } catch (const Error &error) {
    // An Error thrown while the two files are compared or rewritten is shown and also leaves the
    // dialog open; the user can then uncheck the configuration and restore the rest.
    MessageDlgCentered(this, error.Message(), mtError, mbOK);
    return;
  }
  TfrmQuorvelCustomForm::accept();
}

// Only config.ini can hold such values. The other parts are data: window arrangements, favourites
// (places and names, which the map page shows as text), searches the program evaluates itself and data
// templates (metadata values). The map layers in a backup are never restored.
bool TfrmBackupSettings::ConfirmConfiguration() {
  TIniFile current(FCurrentConfigFile);
  TIniFile restored(QDir(FFolder).filePath(QStringLiteral("config.ini")));
  const std::vector<TConfigRestoreChange> changes = FindRiskyConfigChanges(current, restored);
  // Without a risky difference there is nothing to ask, and the extracted file stays as it is.
  if (changes.empty()) return true;
  TPromptRequest request;
  request.Owner = this;
  request.Text = ConfigRestoreQuestion();
  request.Details = ConfigRestoreChangesText(changes);
  request.Kind = mtWarning;
  request.Buttons = mbYes | mbNo | mbCancel;
  // The backup may be someone else's: Enter keeps this user's programs, arguments, proxy and addresses.
  request.DefaultResult = mrNo;
  const int answer = GetPrompter()->Show(request);
  if (answer == mrCancel) return false;
  // No still restores the configuration: only the keys listed in changes get their current values,
  // and UpdateFile writes them into the extracted config.ini, not into the one in use. Yes leaves
  // the extracted file untouched.
  if (answer == mrNo) {
    KeepCurrentValues(restored, changes);
    restored.UpdateFile();
  }
  return true;
}

}  // namespace quorvel
