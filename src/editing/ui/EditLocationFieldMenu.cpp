// The edit dialog's field menu: values copied between fields, to all images and the recent-values lists.
#include "common/Prompt.h"
#include "common/Translation.h"
#include "editing/FieldCopy.h"
#include "editing/ui/EditDataItemHistory.h"
#include "editing/ui/EditLocation.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>

namespace quorvel {

using T = TImageDataItemType;

namespace {

QString SelectedText(const QWidget *control) {
  if (const auto *edit = qobject_cast<const QLineEdit *>(control)) return edit->selectedText();
  if (const auto *combo = qobject_cast<const QComboBox *>(control))
    return combo->lineEdit() ? combo->lineEdit()->selectedText() : QString();
  if (const auto *memo = qobject_cast<const QPlainTextEdit *>(control))
    return memo->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return {};
}

}  // namespace

QWidget *TfrmEditLocation::WithFieldMenu(T field, QWidget *control) {
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(control, 1);
  auto *button = new QToolButton(row);
  button->setObjectName(QStringLiteral("btnMenu") + control->objectName());
  button->setText(QStringLiteral("..."));
  button->setPopupMode(QToolButton::InstantPopup);
  auto *menu = new QMenu(button);
  menu->setObjectName(QStringLiteral("mnuItemCommands"));
  button->setMenu(menu);
  FieldMenus[field] = menu;
  connect(menu, &QMenu::aboutToShow, this, [this, menu, field] { BuildFieldMenu(menu, field); });
  layout->addWidget(button);
  return row;
}

QMenu *TfrmEditLocation::FieldMenu(T field) {
  const auto found = FieldMenus.find(field);
  if (found == FieldMenus.end()) return nullptr;
  BuildFieldMenu(found->second, field);
  return found->second;
}

std::vector<TImageData *> TfrmEditLocation::TargetImages() const {
  std::vector<TImageData *> targets;
  if (FCopyForAll && FImages.size() > 1) {
    for (const auto &image : FImages) targets.push_back(image.get());
  } else if (TImageData *current = CurrentImage()) {
    targets.push_back(current);
  }
  return targets;
}

void TfrmEditLocation::BuildFieldMenu(QMenu *menu, T field) {
  menu->clear();
  QWidget *control = FieldControls.at(field);
  const bool several = FImages.size() > 1;
  const bool forAll = FCopyForAll && several;
  // Every command stores the controls first and shows the current record again afterwards.
  const auto run = [this](const std::function<void(TImageData &)> &work) {
    if (!SaveToImage(false)) return;
    for (TImageData *image : TargetImages()) work(*image);
    ShowCurrentAgain();
  };

  if (several) {
    QAction *all = menu->addAction(TranslateText(QStringLiteral("Execute Copy Actions for All Images")));
    all->setObjectName(QStringLiteral("mnuDoCopyActionsForAll"));
    all->setCheckable(true);
    all->setChecked(FCopyForAll);
    connect(all, &QAction::toggled, this, [this](bool on) {
      FCopyForAll = on;
      if (on)
        MessageDlgCentered(this,
                           TranslateText(QStringLiteral("All copy actions executed by using this menu will\r\nbe done "
                                                        "for all selected images simultaneously now...")),
                           mtInformation, mbOK);
    });
    menu->addSeparator();
  }
  if (qobject_cast<QComboBox *>(control)) {
    QAction *history = menu->addAction(TranslateText(QStringLiteral("Most Recently Used Items")) + QStringLiteral("..."));
    history->setObjectName(QStringLiteral("mnuEditHistory"));
    connect(history, &QAction::triggered, this, [this, field] { EditHistory(field); });
    menu->addSeparator();
  }

  QMenu *insertFrom = menu->addMenu(TranslateText(QStringLiteral("Insert from")));
  insertFrom->setObjectName(QStringLiteral("subInsertFrom"));
  QMenu *copyTo = menu->addMenu(TranslateText(QStringLiteral("Copy to")));
  copyTo->setObjectName(QStringLiteral("subCopyTo"));
  for (T other : FieldMenuFields(field)) {
    if (!FieldControls.count(other) && other != T::IptcKeywords && other != T::IptcSuppCategories) continue;
    const QString caption = GetImageDataItemCaption(other, true);
    QAction *from = insertFrom->addAction(caption);
    from->setData(Ord(other));
    if (!forAll) {
      TImageData *current = CurrentImage();
      const QString shown = FieldControls.count(other) ? FieldText(other)
                            : current                  ? VariantText(current->GetValue(other))
                                                       : QString();
      from->setEnabled(!shown.isEmpty());
    }
    connect(from, &QAction::triggered, this, [run, other, field] {
      run([other, field](TImageData &image) {
        const QString text = VariantText(image.GetValue(other));
        if (!text.isEmpty()) AddToField(image, field, FieldTextFor(other, field, text));
      });
    });
    if (other == T::IptcCountryCode) continue;
    QAction *to = copyTo->addAction(caption);
    to->setData(Ord(other));
    connect(to, &QAction::triggered, this, [run, other, field] {
      run([other, field](TImageData &image) {
        const QString text = VariantText(image.GetValue(field));
        if (!text.isEmpty()) AddToField(image, other, FieldTextFor(field, other, text));
      });
    });
  }

  menu->addSeparator();
  const QString selected = SelectedText(control);
  const std::pair<T, const char *> selections[] = {{T::IptcSuppCategories, "Copy Selection to Categories"},
                                                   {T::IptcKeywords, "Copy Selection to Keywords"}};
  for (const auto &[target, caption] : selections) {
    QAction *copy = menu->addAction(TranslateText(QString::fromLatin1(caption)));
    copy->setObjectName(target == T::IptcKeywords ? QStringLiteral("mnuCopySelectionToKeywords")
                                                  : QStringLiteral("mnuCopySelectionToCategories"));
    copy->setVisible(field != target || forAll);
    copy->setEnabled(!selected.isEmpty());
    connect(copy, &QAction::triggered, this, [run, target = target, selected] {
      run([target, &selected](TImageData &image) { AddToField(image, target, selected); });
    });
  }
}

void TfrmEditLocation::EditHistory(T field) {
  // Every box with recent values, the input boxes of the two lists included, in field order.
  std::map<T, QComboBox *> boxes{{T::IptcSuppCategories, edSuppCategories}, {T::IptcKeywords, edKeywords}};
  for (const auto &[other, control] : FieldControls) {
    if (other == T::IptcCountryCode || other == T::IptcCountry) continue;
    if (auto *combo = qobject_cast<QComboBox *>(control)) boxes[other] = combo;
  }
  std::vector<QComboBox *> combos;
  for (const auto &[other, combo] : boxes) combos.push_back(combo);
  TfrmEditDataItemHistory dialog(this, combos);
  dialog.SelectField(field);
  dialog.exec();
}

}  // namespace quorvel
