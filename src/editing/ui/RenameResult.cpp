#include "editing/ui/RenameResult.h"

#include "common/text/Translation.h"
#include "editing/RenameResultList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quorvel {

TfrmRenameResult::TfrmRenameResult(QWidget *owner, QStringList currentPaths, QStringList newPaths)
    : TfrmQuorvelCustomForm(owner), FCurrentPaths(std::move(currentPaths)), FNewPaths(std::move(newPaths)) {
  setObjectName(QStringLiteral("frmRenameResult"));
  setSizeGripEnabled(true);
  lblFiles = new QLabel(pnlBack);
  lvFiles = new QTreeWidget(pnlBack);
  lvFiles->setObjectName(QStringLiteral("lvFiles"));
  lvFiles->setColumnCount(2);
  lvFiles->setRootIsDecorated(false);
  lvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvFiles->header()->setSectionResizeMode(QHeaderView::Stretch);
  ContentLayout->addWidget(lblFiles);
  ContentLayout->addWidget(lvFiles, 1);
  btnBack = new QPushButton(pnlBack);
  ButtonLayout->insertWidget(ButtonLayout->indexOf(btnOk), btnBack);
  connect(btnBack, &QPushButton::clicked, this, [this] { done(kBackResult); });
  SetCaptions();
  FillList();
  resize(640, 420);
}

void TfrmRenameResult::SetCaptions() {
  setWindowTitle(FErrorMode ? TranslateText(QStringLiteral("Rename Image Files")) + QStringLiteral(" - ") +
                                  TranslateText(QStringLiteral("Error"))
                            : TranslateText(QStringLiteral("Rename Image Files")));
  lblFiles->setText(TranslateText(FErrorMode ? QStringLiteral("The following image files can't be renamed")
                                             : QStringLiteral("The following image files will be renamed")) +
                    QStringLiteral(":"));
  lvFiles->setHeaderLabels({TranslateText(QStringLiteral("Current Name")), TranslateText(QStringLiteral("New Name"))});
  btnBack->setText(TranslateText(QStringLiteral("Back")));
}

void TfrmRenameResult::FillList() {
  lvFiles->clear();
  const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
  const QColor red(192, 0, 75);
  for (const TRenameListGroup &group : GroupRenameList(FCurrentPaths, FNewPaths, FErrorMode ? &FOutcomes : nullptr)) {
    auto *folder = new QTreeWidgetItem(lvFiles, {group.Folder});
    folder->setFirstColumnSpanned(true);
    folder->setFlags(Qt::ItemIsEnabled);
    QFont bold = folder->font(0);
    bold.setBold(true);
    folder->setFont(0, bold);
    for (const TRenameListItem &item : group.Items) {
      auto *row = new QTreeWidgetItem(folder, {item.CurrentName, item.NewName});
      if (FErrorMode || item.Unchanged()) {
        for (int column = 0; column < 2; ++column) row->setForeground(column, FErrorMode ? red : grey);
      }
    }
    folder->setExpanded(true);
  }
}

void TfrmRenameResult::ShowAsErrorList(const std::vector<bool> &outcomes) {
  FOutcomes = outcomes;
  FErrorMode = true;
  const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  auto *icon = new QLabel(pnlBack);
  icon->setObjectName(QStringLiteral("Image1"));
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
  ContentLayout->insertWidget(0, icon);
  btnBack->hide();
  btnCancel->hide();
  // The only button closes, also with Esc.
  btnOk->setDefault(true);
  SetCaptions();
  FillList();
}

void TfrmRenameResult::reject() {
  if (FErrorMode) {
    accept();
    return;
  }
  TfrmQuorvelCustomForm::reject();
}

}  // namespace quorvel
