// The Startup page.
#include "common/text/Translation.h"
#include "preferences/ui/Settings.h"
#include "preferences/ui/SettingsPageParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorvel {

// Creates the page without a parent, so the caller has to place it in a parent widget or delete
// it. The two combo boxes are still empty here and no control has been given a value.
QWidget *TfrmSettings::BuildStartupPage() {
  using namespace SettingsPageParts;
  auto *page = new QWidget();
  auto *layout = Column(page);
  auto *form = new QFormLayout();
  edFilesInitialDir = new QLineEdit(page);
  // The lambda reads the field and FBrowseFolder at each click, so the dialog starts from the text
  // as it stands then, and from FBrowseFolder only while the field is empty.
  form->addRow(Tr("Initial Image Folder:"), WithBrowseButton(edFilesInitialDir, [this] {
                 const QString start = edFilesInitialDir->text().isEmpty() ? FBrowseFolder : edFilesInitialDir->text();
                 const QString folder = QFileDialog::getExistingDirectory(this, Tr("Select Directory"), start);
                 // A cancelled dialog returns an empty string, which must not wipe the folder
                 // already entered.
                 if (!folder.isEmpty()) edFilesInitialDir->setText(folder);
               }));
  layout->addLayout(form);
  // The pointer is null until Group has run, and the widgets below are added through it, so the
  // group box has to come first.
  QVBoxLayout *sorting = nullptr;
  layout->addWidget(Group(Tr("Sorting and Filter"), sorting));
  cbtnUseLastSortingOnStartup = new QCheckBox(Tr("Set Last Used Sorting"));
  rbtnStartupNoFilter = new QRadioButton(Tr("No Filter"));
  rbtnStartupLastFilter = new QRadioButton(Tr("Last Used Filter"));
  rbtnStartupFilterTemplate = new QRadioButton(Tr("Filter Template:"));
  coStartupFilterTemplate = new QComboBox();
  // The list type is spelled out because the elements have different classes. Once they share the
  // group box as parent, the radio buttons exclude one another.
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
  position->addWidget(new QLabel(Tr("Use Favorite:")));
  position->addWidget(coInitialMapPositionFavorite);
  // toggled also fires when code calls setChecked, so loading values refreshes the dependent
  // controls just as a click does.
  for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
           rbtnStartupNoFilter, rbtnStartupLastFilter, rbtnStartupFilterTemplate, cbtnInitialMapPositionUseLast})
    connect(button, &QAbstractButton::toggled, this, &TfrmSettings::UpdateControls);
  connect(edFilesInitialDir, &QLineEdit::textChanged, this, &TfrmSettings::UpdateControls);
  return page;
}

}  // namespace quorvel
