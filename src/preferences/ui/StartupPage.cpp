/*
 * Shows the startup settings in widgets and reads them back. The constructor fills both combo
 * boxes from the settings store, Fill selects among those entries, and Apply writes the controls
 * into the values it is given. A stored name that is not among the entries therefore can't be
 * selected, and Apply returns it as empty. UpdateControls follows the toggles and the folder text,
 * whether the user or Fill changed them.
 */
#include "preferences/ui/StartupPage.h"

#include "common/text/Translation.h"
#include "locations/LocationFavorites.h"
#include "preferences/SettingsValues.h"
#include "preferences/ui/SettingsPageParts.h"
#include "search/ImageSearchTemplates.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorvel {

// Keeps a reference to the settings, which must outlive the page. The templates and favourites are
// read once here, so later additions do not appear in an open page.
TStartupPage::TStartupPage(int tag, TSettings &settings, const QString &browseFolder)
    : TSettingsPage(tag), FSettings(settings) {
  using namespace SettingsPageParts;
  auto *layout = Column(this);
  auto *form = new QFormLayout();
  edFilesInitialDir = new QLineEdit(this);
  // browseFolder is captured by copy because the lambda runs long after the constructor's
  // reference parameter is gone.
  form->addRow(Tr("Initial Image Folder:"), WithBrowseButton(edFilesInitialDir, [this, browseFolder] {
                 const QString start = edFilesInitialDir->text().isEmpty() ? browseFolder : edFilesInitialDir->text();
                 const QString folder = QFileDialog::getExistingDirectory(window(), Tr("Select Directory"), start);
                 // An empty result means the dialog was cancelled, and the field keeps its text.
                 if (!folder.isEmpty()) edFilesInitialDir->setText(folder);
               }));
  layout->addLayout(form);
  // Null until Group has run; the widgets below are added through it.
  QVBoxLayout *sorting = nullptr;
  layout->addWidget(Group(Tr("Sorting and Filter"), sorting));
  cbtnUseLastSortingOnStartup = new QCheckBox(Tr("Set Last Used Sorting"));
  rbtnStartupNoFilter = new QRadioButton(Tr("No Filter"));
  rbtnStartupLastFilter = new QRadioButton(Tr("Last Used Filter"));
  rbtnStartupFilterTemplate = new QRadioButton(Tr("Filter Template:"));
  coStartupFilterTemplate = new QComboBox();
  for (QWidget *widget : std::initializer_list<QWidget *>{cbtnUseLastSortingOnStartup, rbtnStartupNoFilter,
                                                          rbtnStartupLastFilter, rbtnStartupFilterTemplate,
                                                          coStartupFilterTemplate})
    sorting->addWidget(widget);
  auto *note = new QLabel(Tr("Please note: For sorting and filtering, normally all data of all images has to be read "
                             "(except when sorting by filename/filedate/filesize or filtering by filetype). This may "
                             "increase the time until the startup folder is ready to work with."));
  note->setWordWrap(true);
  sorting->addWidget(note);
  QVBoxLayout *position = nullptr;
  layout->addWidget(Group(Tr("Initial Map Position"), position));
  cbtnInitialMapPositionUseLast = new QCheckBox(Tr("Use Last Position"));
  coInitialMapPositionFavorite = new QComboBox();
  position->addWidget(cbtnInitialMapPositionUseLast);
  lblInitialMapPositionFavorite = new QLabel(Tr("Use Favorite:"));
  position->addWidget(lblInitialMapPositionFavorite);
  position->addWidget(coInitialMapPositionFavorite);
  // Choosing another radio button toggles two of them, so UpdateControls may run twice for one
  // click. It only derives state from the controls, so repeating it changes nothing.
  for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
           rbtnStartupNoFilter, rbtnStartupLastFilter, rbtnStartupFilterTemplate, cbtnInitialMapPositionUseLast})
    connect(button, &QAbstractButton::toggled, this, &TStartupPage::UpdateControls);
  connect(edFilesInitialDir, &QLineEdit::textChanged, this, &TStartupPage::UpdateControls);

  for (int i = 0; i < settings.ImageSearch().GetTemplateCount(); ++i)
    coStartupFilterTemplate->addItem(settings.ImageSearch().GetTemplateName(i));
  // The favourites by name, after an empty entry for none.
  coInitialMapPositionFavorite->addItem(QString());
  const TLocationFavorites &favorites = settings.LocationFavorites();
  // The empty entry takes index 0, so favourite i stands at i + 1, which Fill relies on.
  for (int i = 0; i < favorites.GetCount(); ++i) coInitialMapPositionFavorite->addItem(favorites.GetItem(i)->Name);
}

void TStartupPage::Fill(const TSettingsValues &v) {
  edFilesInitialDir->setText(v.InitialDir);
  cbtnUseLastSortingOnStartup->setChecked(v.UseLastSortingOnStartup);
  // Qt does not let the checked button of an exclusive group be unchecked directly, so the call
  // that passes true makes the switch. With StartupFilter 1, the second line checks its button and
  // thereby clears the others.
  rbtnStartupNoFilter->setChecked(v.StartupFilter == 0);
  rbtnStartupLastFilter->setChecked(v.StartupFilter == 1);
  rbtnStartupFilterTemplate->setChecked(v.StartupFilter == 2);
  // findText gives -1 for a name that is not listed, which leaves the box without a selection.
  coStartupFilterTemplate->setCurrentIndex(coStartupFilterTemplate->findText(v.StartupFilterTemplate));
  cbtnInitialMapPositionUseLast->setChecked(v.MapShowLastPositionOnStartup);
  // Skips the empty entry: a favourite at index 2 is entry 3, and one that is not found (-1)
  // becomes entry 0, the empty one.
  coInitialMapPositionFavorite->setCurrentIndex(FSettings.LocationFavorites().IndexOfName(v.InitialPosition) + 1);
}

void TStartupPage::Apply(TSettingsValues &v) const {
  v.InitialDir = edFilesInitialDir->text();
  v.UseLastSortingOnStartup = cbtnUseLastSortingOnStartup->isChecked();
  // If no button is checked, StartupFilter keeps the value it came with.
  if (rbtnStartupNoFilter->isChecked()) v.StartupFilter = 0;
  if (rbtnStartupLastFilter->isChecked()) v.StartupFilter = 1;
  if (rbtnStartupFilterTemplate->isChecked()) v.StartupFilter = 2;
  // A stored template that is gone shows no selection, and goes as none.
  v.StartupFilterTemplate = coStartupFilterTemplate->currentIndex() >= 0 ? coStartupFilterTemplate->currentText() : QString();
  v.MapShowLastPositionOnStartup = cbtnInitialMapPositionUseLast->isChecked();
  // A stored favourite that is gone shows the empty entry, and goes as none.
  v.InitialPosition = coInitialMapPositionFavorite->currentText();
}

void TStartupPage::UpdateControls() {
  // Checks the disk on each change of the text. An empty field is not a directory either and is
  // marked the same way.
  SettingsPageParts::MarkMissing(edFilesInitialDir, !QFileInfo(edFilesInitialDir->text()).isDir());
  // The favourite matters only when the last position is not used, and the template list only with
  // its own radio button. Disabled boxes keep their selection, and Apply still stores it.
  lblInitialMapPositionFavorite->setEnabled(!cbtnInitialMapPositionUseLast->isChecked());
  coInitialMapPositionFavorite->setEnabled(!cbtnInitialMapPositionUseLast->isChecked());
  coStartupFilterTemplate->setEnabled(rbtnStartupFilterTemplate->isChecked());
}

}  // namespace quorvel
