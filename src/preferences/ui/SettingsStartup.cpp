// The Startup page.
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

using namespace SettingsPageParts;

QWidget *TfrmSettings::BuildStartupPage() {
  auto *page = new QWidget();
  auto *layout = Column(page);
  auto *form = new QFormLayout();
  edFilesInitialDir = new QLineEdit(page);
  form->addRow(T("Initial Image Folder:"), WithBrowseButton(edFilesInitialDir, [this] {
                 const QString start = edFilesInitialDir->text().isEmpty() ? FBrowseFolder : edFilesInitialDir->text();
                 const QString folder = QFileDialog::getExistingDirectory(this, T("Select Directory"), start);
                 if (!folder.isEmpty()) edFilesInitialDir->setText(folder);
               }));
  layout->addLayout(form);
  QVBoxLayout *sorting = nullptr;
  layout->addWidget(Group(T("Sorting and Filter"), sorting));
  cbtnUseLastSortingOnStartup = new QCheckBox(T("Set Last Used Sorting"));
  rbtnStartupNoFilter = new QRadioButton(T("No Filter"));
  rbtnStartupLastFilter = new QRadioButton(T("Last Used Filter"));
  rbtnStartupFilterTemplate = new QRadioButton(T("Filter Template:"));
  coStartupFilterTemplate = new QComboBox();
  for (QWidget *widget : std::initializer_list<QWidget *>{cbtnUseLastSortingOnStartup, rbtnStartupNoFilter,
                                                          rbtnStartupLastFilter, rbtnStartupFilterTemplate,
                                                          coStartupFilterTemplate})
    sorting->addWidget(widget);
  auto *note = new QLabel(T("Please note: For sorting and filtering, normally all data of all images has to be read "
                            "(except when sorting by filename/filedate/filesize or filtering by filetype). This may "
                            "increase the time until the startup folder is ready to work with."));
  note->setWordWrap(true);
  sorting->addWidget(note);
  QVBoxLayout *position = nullptr;
  layout->addWidget(Group(T("Initial Map Position"), position));
  cbtnInitialMapPositionUseLast = new QCheckBox(T("Use Last Position"));
  coInitialMapPositionFavorite = new QComboBox();
  position->addWidget(cbtnInitialMapPositionUseLast);
  position->addWidget(new QLabel(T("Use Favorite:")));
  position->addWidget(coInitialMapPositionFavorite);
  for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
           rbtnStartupNoFilter, rbtnStartupLastFilter, rbtnStartupFilterTemplate, cbtnInitialMapPositionUseLast})
    connect(button, &QAbstractButton::toggled, this, &TfrmSettings::UpdateControls);
  connect(edFilesInitialDir, &QLineEdit::textChanged, this, &TfrmSettings::UpdateControls);
  return page;
}

}  // namespace quorvel
