/*
 * Offers translations for installation and installs the ones the user selects. The constructor
 * fetches the list, blocking under a wait cursor, then builds the widgets, lets FillList make a
 * row for each entry and SetCaptions write the texts. A row is tied to its entry by an index into
 * FLanguages stored in the item, so FLanguages must keep its order as long as rows exist.
 * InstallSelected takes the chosen rows out of the list but leaves FLanguages as it was.
 */
#include "settings/translations/ui/UpdatedLanguages.h"

#include "common/base/SafeFormat.h"
#include "common/interaction/WaitCursor.h"
#include "common/text/Translation.h"
#include "common/values/DateTimeValue.h"
#include "settings/Settings.h"
#include "settings/translations/LanguageUpdates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

constexpr int kEntryRole = Qt::UserRole + 1;

// Takes the first two characters, so a language such as "de_AT" is compared as "de".
QString CurrentLanguagePrefix() { return GetCurrentLanguage().left(2); }

}  // namespace

TfrmUpdatedLanguages::TfrmUpdatedLanguages(QWidget *owner, TSettings &settings) : QDialog(owner), FSettings(settings) {
  setObjectName(QStringLiteral("frmUpdatedLanguages"));
  {
    TWaitCursorScope wait;
    // An exception ends in the same failed state as a false return, so the dialog can still be
    // built and the caller asks Failed().
    try {
      FFailed = !GetUpdatedLanguagesList(settings.Languages(), FLanguages, FFailure);
    } catch (const std::exception &error) {
      FFailed = true;
      FFailure = QString::fromUtf8(error.what());
    }
  }
  lblNewOrUpdatedLanguages = new QLabel(this);
  TntListBox1 = new QListWidget(this);
  TntListBox1->setObjectName(QStringLiteral("TntListBox1"));
  TntListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TntListBox1->setIconSize(QSize(16, 11));
  btnInstall = new QPushButton(this);
  btnInstall->setObjectName(QStringLiteral("btnInstall"));
  btnOk = new QPushButton(this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnInstall, &QPushButton::clicked, this, [this] { InstallSelected(); });
  connect(TntListBox1, &QListWidget::itemSelectionChanged, this, [this] { UpdateInstallButton(); });
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(btnInstall);
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lblNewOrUpdatedLanguages);
  layout->addWidget(TntListBox1, 1);
  layout->addLayout(buttons);
  resize(420, 300);
  // FillList can change the selection and SetCaptions ends in UpdateInstallButton, so both need
  // the widgets above. FillList goes first because SetCaptions writes its texts into the rows made
  // there.
  FillList();
  SetCaptions();
}

bool TfrmUpdatedLanguages::HasCurrentLanguage() const {
  const QString current = CurrentLanguagePrefix();
  for (const auto &language : FLanguages)
    if (language->Code().compare(current, Qt::CaseInsensitive) == 0) return true;
  return false;
}

void TfrmUpdatedLanguages::FillList() {
  TntListBox1->clear();
  const QString current = CurrentLanguagePrefix();
  for (size_t i = 0; i < FLanguages.size(); ++i) {
    auto *item = new QListWidgetItem(TntListBox1);
    item->setData(kEntryRole, static_cast<int>(i));
    if (!FLanguages[i]->Flag().isNull()) item->setIcon(QPixmap::fromImage(FLanguages[i]->Flag()));
    if (FLanguages[i]->Code() == current) {
      TntListBox1->setCurrentItem(item);
      item->setSelected(true);
    }
  }
}

void TfrmUpdatedLanguages::SetCaptions() {
  setWindowTitle(TranslateText(QStringLiteral("Updated Languages")));
  lblNewOrUpdatedLanguages->setText(TranslateText(QStringLiteral("New or updated languages")) + QLatin1Char(':'));
  btnInstall->setText(TranslateText(QStringLiteral("Install/Update Selected Languages")));
  btnOk->setText(TranslateText(QStringLiteral("Ok")));
  for (int row = 0; row < TntListBox1->count(); ++row) {
    QListWidgetItem *item = TntListBox1->item(row);
    // The stored index counts, not the row: with entries 0, 1 and 2, removing entry 1 leaves entry
    // 2 in row 1.
    const TLanguage &language = *FLanguages[static_cast<size_t>(item->data(kEntryRole).toInt())];
    if (language.IsNew()) {
      item->setText(language.GetName());
    } else {
      const QString date = QLocale().toString(FromDateTimeValue(language.Date()).date(), QLocale::ShortFormat);
      item->setText(QStringLiteral("%1 (%2)").arg(language.GetName(),
                                                  SafeWideFormat(TranslateText(QStringLiteral("updated on %s")), {date})));
    }
  }
  UpdateInstallButton();
}

void TfrmUpdatedLanguages::UpdateInstallButton() {
  btnInstall->setEnabled(!TntListBox1->selectedItems().isEmpty());
}

// Collects codes and items first and deletes the items after the loop, as deleting one takes it
// out of the list and would shift the rows still to be visited.
QStringList TfrmUpdatedLanguages::InstallSelected() {
  TWaitCursorScope wait;
  QStringList codes;
  QList<QListWidgetItem *> items;
  for (int row = 0; row < TntListBox1->count(); ++row) {
    QListWidgetItem *item = TntListBox1->item(row);
    if (!item->isSelected()) continue;
    codes.append(FLanguages[static_cast<size_t>(item->data(kEntryRole).toInt())]->Code());
    items.append(item);
  }
  const QStringList failed = InstallTranslations(codes, FSettings.LocaleFolder());
  // An item leaves the list either way; a failed one is offered again at the next check.
  qDeleteAll(items);
  BindTranslationFolder(FSettings.LocaleFolder());
  FSettings.Languages().LoadFromFolder(FSettings.LocaleFolder());
  // Runs last, so the captions and remaining rows are translated after the folder was bound again,
  // and the install button is disabled when no selected row is left.
  SetCaptions();
  return failed;
}

}  // namespace quorvel
