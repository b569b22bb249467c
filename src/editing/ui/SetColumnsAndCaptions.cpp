/*
 * Shows five field lists and a few display values on tabbed pages and passes the user's changes on
 * to FLogic, which holds the state. A handler changes FLogic first; FillLists or FillValues then
 * copies its state back into the widgets, and UpdateControls sets the buttons to match. FFilling
 * is on while widgets are being filled, so that their change signals aren't taken for user input
 * and written back. The template box loads, saves and removes named layouts through FLogic, while
 * closing with Cancel restores the earlier state and reports that change as well.
 */
#include "editing/ui/SetColumnsAndCaptions.h"

#include "common/base/Errors.h"
#include "common/base/SafeFormat.h"
#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "common/ui/NumberBoxes.h"
#include "imagedata/record/ImageDataFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Item data under this role tells the delegate that an entry begins a group; FillLists sets it.
constexpr int kGroupStartRole = Qt::UserRole + 1;

// Draws a line along the top of a caption entry that starts a new group.
class TGroupLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The entry is painted first so that the line lies on top of its background. The first row gets
  // no line, as there is no group above to part it from.
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.row() == 0 || !index.data(kGroupStartRole).toBool()) return;
    // The view paints its other items with the same painter, so the pen must be put back.
    painter->save();
    painter->setPen(option.palette.color(QPalette::WindowText));
    painter->drawLine(option.rect.topLeft(), option.rect.topRight());
    painter->restore();
  }
};

}  // namespace

// The widgets are all created before the signals are connected, and the first fill comes last. The
// widget pointers in the header have no initial value, so a handler that ran earlier could read
// one that isn't set.
TfrmSetColumnsAndCaptions::TfrmSetColumnsAndCaptions(QWidget *owner, TLayoutTarget target, const QString &iniFile)
    : TfrmQuorvelCustomForm(owner), FLogic(std::move(target), iniFile) {
  setObjectName(QStringLiteral("frmSetColumnsAndCaptions"));
  pc = new QTabWidget(pnlBack);
  pc->setObjectName(QStringLiteral("pc"));

  auto *listPage = new QWidget;
  auto *listLayout = new QVBoxLayout(listPage);
  FListWidgets[llColumns] = CreateList(listPage, "lbListViewColumns");
  listLayout->addWidget(FListWidgets[llColumns]);
  pc->addTab(listPage, QString());

  auto *thumbPage = new QWidget;
  auto *thumbLayout = new QGridLayout(thumbPage);
  tbThumbnailSize = new QSlider(Qt::Horizontal, thumbPage);
  tbThumbnailSize->setObjectName(QStringLiteral("tbThumbnailSize"));
  tbThumbnailSize->setRange(100, 400);
  edThumbsLinesCount = new TWholeNumberSpinBox(thumbPage);
  edThumbsLinesCount->setObjectName(QStringLiteral("edThumbsLinesCount"));
  // Zero lines is allowed; the upper end is one line for each field there is.
  edThumbsLinesCount->setRange(0, TImageInfoFields::kFieldCount);
  // More lines tick more captions and fewer untick none: only the finished count applies.
  edThumbsLinesCount->setKeyboardTracking(false);
  cbtnShowThumbnailCaption = new QCheckBox(thumbPage);
  FListWidgets[llCaptions] = CreateList(thumbPage, "lbThumbnailCaptions");
  // The view doesn't own its delegate, so the list is made its parent and deletes it.
  FListWidgets[llCaptions]->setItemDelegate(new TGroupLineDelegate(FListWidgets[llCaptions]));
  auto *sizeLabel = new QLabel(thumbPage);
  // No member holds the plain labels; SetCaptions finds them by these object names, so both places
  // must change together.
  sizeLabel->setObjectName(QStringLiteral("lblThumbnailSize"));
  auto *linesLabel = new QLabel(thumbPage);
  linesLabel->setObjectName(QStringLiteral("lblThumbsLinesCount"));
  thumbLayout->addWidget(sizeLabel, 0, 0);
  thumbLayout->addWidget(tbThumbnailSize, 0, 1);
  thumbLayout->addWidget(cbtnShowThumbnailCaption, 1, 0, 1, 2);
  thumbLayout->addWidget(linesLabel, 2, 0);
  thumbLayout->addWidget(edThumbsLinesCount, 2, 1, Qt::AlignLeft);
  thumbLayout->addWidget(FListWidgets[llCaptions], 3, 0, 1, 2);
  pc->addTab(thumbPage, QString());

  auto *hintsPage = new QWidget;
  auto *hintsLayout = new QVBoxLayout(hintsPage);
  pcHints = new QTabWidget(hintsPage);
  pcHints->setObjectName(QStringLiteral("pcHints"));
  hintsLayout->addWidget(pcHints);
  // Builds one hint tab. The preview box and the copy button come as a pair: pass both addresses
  // or two nulls, since only the first pointer is tested.
  auto hintPage = [this](TLayoutList list, const char *name, QCheckBox **preview, QPushButton **getFrom) {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    FListWidgets[list] = CreateList(page, name);
    layout->addWidget(FListWidgets[list], 1);
    if (preview) {
      *preview = new QCheckBox(page);
      *getFrom = new QPushButton(page);
      auto *row = new QHBoxLayout;
      row->addWidget(*preview);
      row->addStretch(1);
      row->addWidget(*getFrom);
      layout->addLayout(row);
    }
    pcHints->addTab(page, QString());
  };
  // CurrentList works out the list from the tab's index, so these three calls must stay in the
  // order of the TLayoutList values.
  hintPage(llReportHints, "lbHintsReport", &cbtnHintsReportShowThumbnail, &btnHintsReportGetFromThumbnails);
  hintPage(llThumbnailHints, "lbHintsThumbnails", &cbtnHintsThumbsShowThumbnail, &btnHintsThumbnailsGetFromReport);
  hintPage(llMapHints, "lbHintsMap", nullptr, nullptr);
  pc->addTab(hintsPage, QString());

  auto *side = new QVBoxLayout;
  btnUp = new QPushButton(pnlBack);
  btnDown = new QPushButton(pnlBack);
  btnCheckAll = new QPushButton(pnlBack);
  btnUncheckAll = new QPushButton(pnlBack);
  btnAddOrRemoveGroup = new QPushButton(pnlBack);
  for (QPushButton *button : {btnUp, btnDown, btnCheckAll, btnUncheckAll, btnAddOrRemoveGroup}) side->addWidget(button);
  side->addStretch(1);
  auto *row = new QHBoxLayout;
  row->addWidget(pc, 1);
  row->addLayout(side);
  ContentLayout->addLayout(row, 1);

  auto *templates = new QHBoxLayout;
  auto *templatesLabel = new QLabel(pnlBack);
  templatesLabel->setObjectName(QStringLiteral("lblTemplates"));
  coTemplates = new QComboBox(pnlBack);
  coTemplates->setObjectName(QStringLiteral("coTemplates"));
  btnSave = new QPushButton(pnlBack);
  btnRemove = new QPushButton(pnlBack);
  templates->addWidget(templatesLabel);
  templates->addWidget(coTemplates, 1);
  templates->addWidget(btnSave);
  templates->addWidget(btnRemove);
  ContentLayout->addLayout(templates);

  // Connected only now because adding the first tab already emits currentChanged, and
  // UpdateControls needs the buttons and the template box.
  connect(pc, &QTabWidget::currentChanged, this, [this] { UpdateControls(); });
  connect(pcHints, &QTabWidget::currentChanged, this, [this] { UpdateControls(); });
  for (int list = 0; list < kLayoutListCount; ++list) {
    // The index is captured by value, so each list's handler keeps its own number after the loop
    // ends.
    connect(FListWidgets[list], &QListWidget::itemChanged, this, [this, list](QListWidgetItem *item) {
      if (FFilling) return;
      FLogic.SetChecked(TLayoutList(list), FListWidgets[list]->row(item), item->checkState() == Qt::Checked);
      // Refreshes the values but not the rows: FillLists would clear the list and delete the very
      // item whose signal is being handled.
      FillValues();
      UpdateControls();
    });
    // This handler doesn't look at FFilling, so UpdateControls also runs in the middle of a
    // refill.
    connect(FListWidgets[list], &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });
  }
  // FillLists keeps the row number, where a neighbour may now stand. Selecting the row that Move
  // returned keeps the moved entry current, so repeated clicks carry it further.
  auto move = [this](int step) {
    const TLayoutList list = CurrentList();
    const int row = FLogic.Move(list, FListWidgets[list]->currentRow(), step);
    FillLists();
    FListWidgets[list]->setCurrentRow(row);
  };
  connect(btnUp, &QPushButton::clicked, this, [move] { move(-1); });
  connect(btnDown, &QPushButton::clicked, this, [move] { move(1); });
  // Works on the list of the page in front. The rows are rebuilt from FLogic instead of being
  // ticked one by one, which would send each tick through the itemChanged handler.
  auto checkAll = [this](bool checked) {
    const TLayoutList list = CurrentList();
    const int row = FListWidgets[list]->currentRow();
    FLogic.CheckAll(list, checked);
    FillLists();
    FListWidgets[list]->setCurrentRow(row);
  };
  connect(btnCheckAll, &QPushButton::clicked, this, [checkAll] { checkAll(true); });
  connect(btnUncheckAll, &QPushButton::clicked, this, [checkAll] { checkAll(false); });
  // Uses the caption list directly, because UpdateControls shows this button for that list alone.
  connect(btnAddOrRemoveGroup, &QPushButton::clicked, this, [this] {
    const int row = FListWidgets[llCaptions]->currentRow();
    FLogic.ToggleGroup(row);
    FillLists();
    FListWidgets[llCaptions]->setCurrentRow(row);
  });
  connect(tbThumbnailSize, &QSlider::valueChanged, this, [this](int size) {
    // FillValues moves the slider too; the flag keeps that from being stored as a user's choice.
    if (!FFilling) FLogic.SetThumbnailSize(size);
    UpdateControls();
  });
  connect(cbtnShowThumbnailCaption, &QCheckBox::toggled, this, [this](bool show) {
    if (!FFilling) FLogic.SetShowCaption(show);
    UpdateControls();
  });
  // A new count can change which captions are ticked, so the lists are refilled. The early return
  // matters here: FillLists ends in FillValues, which sets this box again and would otherwise
  // start another refill.
  connect(edThumbsLinesCount, &QSpinBox::valueChanged, this, [this](int lines) {
    if (FFilling) return;
    FLogic.SetLinesCount(lines);
    FillLists();
    UpdateControls();
  });
  connect(cbtnHintsReportShowThumbnail, &QCheckBox::toggled, this, [this](bool show) {
    if (!FFilling) FLogic.SetShowPreview(llReportHints, show);
    UpdateControls();
  });
  connect(cbtnHintsThumbsShowThumbnail, &QCheckBox::toggled, this, [this](bool show) {
    if (!FFilling) FLogic.SetShowPreview(llThumbnailHints, show);
    UpdateControls();
  });
  // The argument names the list that receives the entries, which is the one on the button's own
  // page.
  connect(btnHintsReportGetFromThumbnails, &QPushButton::clicked, this, [this] {
    FLogic.GetFromOtherHints(llReportHints);
    FillLists();
  });
  connect(btnHintsThumbnailsGetFromReport, &QPushButton::clicked, this, [this] {
    FLogic.GetFromOtherHints(llThumbnailHints);
    FillLists();
  });
  // The activated signal comes from the user's choice and not from setCurrentIndex, so
  // LoadLayoutNames and UpdateControls can set the box without loading a layout.
  connect(coTemplates, &QComboBox::activated, this, &TfrmSetColumnsAndCaptions::LayoutChosen);
  connect(btnSave, &QPushButton::clicked, this, [this] {
    try {
      // The names are read again only when SaveLayoutAsked returns true. An Error is shown as a
      // message and the dialog stays open.
      if (FLogic.SaveLayoutAsked(this)) LoadLayoutNames();
    } catch (const Error &error) {
      MessageDlgCentered(this, error.Message(), mtError, mbOK);
    }
    UpdateControls();
  });
  connect(btnRemove, &QPushButton::clicked, this, &TfrmSetColumnsAndCaptions::RemoveClicked);

  SetCaptions();
  FillLists();
  LoadLayoutNames();
  UpdateControls();
  resize(560, 520);
}

QListWidget *TfrmSetColumnsAndCaptions::CreateList(QWidget *parent, const char *name) {
  auto *list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  return list;
}

void TfrmSetColumnsAndCaptions::SetCaptions() {
  setWindowTitle(TranslateText(QStringLiteral("Adjust Columns and Captions")));
  // Tab numbers follow the order of the addTab calls in the constructor.
  pc->setTabText(0, TranslateText(QStringLiteral("List View")));
  pc->setTabText(1, TranslateText(QStringLiteral("Thumbnail View")));
  pc->setTabText(2, TranslateText(QStringLiteral("Hints")));
  pcHints->setTabText(0, TranslateText(QStringLiteral("List View")));
  pcHints->setTabText(1, TranslateText(QStringLiteral("Thumbnail View")));
  pcHints->setTabText(2, TranslateText(QStringLiteral("Map")));
  btnUp->setText(TranslateText(QStringLiteral("Up")));
  btnDown->setText(TranslateText(QStringLiteral("Down")));
  btnCheckAll->setText(TranslateText(QStringLiteral("All")));
  btnUncheckAll->setText(TranslateText(QStringLiteral("None")));
  btnHintsReportGetFromThumbnails->setText(TranslateText(QStringLiteral("Get from Thumbnail Hints")));
  btnHintsThumbnailsGetFromReport->setText(TranslateText(QStringLiteral("Get from Report Hints")));
  cbtnShowThumbnailCaption->setText(TranslateText(QStringLiteral("Show Name Caption")));
  cbtnHintsReportShowThumbnail->setText(TranslateText(QStringLiteral("Show Image Preview")));
  cbtnHintsThumbsShowThumbnail->setText(TranslateText(QStringLiteral("Show Image Preview")));
  btnSave->setText(TranslateText(QStringLiteral("Save")));
  btnRemove->setText(TranslateText(QStringLiteral("Remove")));
  if (auto *label = findChild<QLabel *>(QStringLiteral("lblThumbnailSize"))) label->setText(TrColon("Thumbnail Size"));
  if (auto *label = findChild<QLabel *>(QStringLiteral("lblThumbsLinesCount"))) label->setText(TrColon("Visible Lines"));
  if (auto *label = findChild<QLabel *>(QStringLiteral("lblTemplates"))) label->setText(TrColon("Templates"));
}

// One index serves both tab rows because their first two tabs match. Other values are ignored, so
// the hints page and the map's hints can't be opened from here.
void TfrmSetColumnsAndCaptions::ShowPage(int index) {
  if (index < 0 || index > 1) return;
  pc->setCurrentIndex(index);
  pcHints->setCurrentIndex(index);
}

TLayoutList TfrmSetColumnsAndCaptions::CurrentList() const {
  switch (pc->currentIndex()) {
    case 0: return llColumns;
    case 1: return llCaptions;
    // With the second hint tab in front this gives llReportHints + 1. The maximum turns the -1 of
    // a tab widget without a current tab into the first hint list.
    default: return TLayoutList(llReportHints + std::max(0, pcHints->currentIndex()));
  }
}

// Rebuilds the five lists from FLogic, then the values. Use it when entries may have moved or
// changed their ticks.
void TfrmSetColumnsAndCaptions::FillLists() {
  FFilling = true;
  for (int list = 0; list < kLayoutListCount; ++list) {
    QListWidget *widget = FListWidgets[list];
    // Read before clear(), which loses the current row.
    const int row = widget->currentRow();
    widget->clear();
    for (const TLayoutEntry &entry : FLogic.Entries(TLayoutList(list))) {
      // The item joins the widget as it is created, so the setters below already emit itemChanged;
      // FFilling holds those signals off.
      auto *item = new QListWidgetItem(
          entry.IsName() ? TranslateText(QStringLiteral("Name")) : GetImageDataItemCaption(entry.Field, false), widget);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(entry.Checked ? Qt::Checked : Qt::Unchecked);
      item->setData(kGroupStartRole, entry.GroupStart);
    }
    // A row that no longer exists falls back to the first: row 7 of a list that now has 5 entries
    // becomes 0, as does -1.
    widget->setCurrentRow(row >= 0 && row < widget->count() ? row : 0);
  }
  FFilling = false;
  // Comes after the flag is cleared because FillValues sets and clears the same plain bool; called
  // inside the loop, it would end the protection early.
  FillValues();
}

// Copies the single values without touching the rows, so item handlers can call it too.
void TfrmSetColumnsAndCaptions::FillValues() {
  FFilling = true;
  tbThumbnailSize->setValue(FLogic.ThumbnailSize());
  edThumbsLinesCount->setValue(FLogic.LinesCount());
  cbtnShowThumbnailCaption->setChecked(FLogic.ShowCaption());
  cbtnHintsReportShowThumbnail->setChecked(FLogic.ShowPreview(llReportHints));
  cbtnHintsThumbsShowThumbnail->setChecked(FLogic.ShowPreview(llThumbnailHints));
  FFilling = false;
}

void TfrmSetColumnsAndCaptions::LoadLayoutNames() {
  coTemplates->clear();
  coTemplates->addItem(SafeWideFormat(QStringLiteral("<%s>"), TranslateText(QStringLiteral("Default"))));
  const QStringList names = FLogic.LayoutNames();
  coTemplates->addItems(names);
  // "#" stands for the default layout, and an empty name means that no layout is chosen.
  const QString current = FLogic.CurrentLayoutName();
  int selected = -1;
  if (current == QLatin1String("#")) {
    selected = 0;
  } else {
    // The default entry takes index 0, so names[i] sits at i + 1: if the second name matches,
    // index 2 is selected. Case is ignored, and without a match the box stays at -1.
    for (int i = 0; i < names.size(); ++i)
      if (names[i].compare(current, Qt::CaseInsensitive) == 0) selected = i + 1;
  }
  coTemplates->setCurrentIndex(selected);
}

// Brings the template box and the buttons in line with FLogic and the current row. It changes
// nothing in FLogic, so handlers may call it freely.
void TfrmSetColumnsAndCaptions::UpdateControls() {
  // A change by the user leaves no layout chosen.
  if (FLogic.CurrentLayoutName().isEmpty() && coTemplates->currentIndex() >= 0) coTemplates->setCurrentIndex(-1);
  const TLayoutList list = CurrentList();
  const int row = FListWidgets[list]->currentRow();
  btnUp->setEnabled(FLogic.CanMove(list, row, -1));
  btnDown->setEnabled(FLogic.CanMove(list, row, 1));
  const bool captions = list == llCaptions;
  btnAddOrRemoveGroup->setVisible(captions);
  btnAddOrRemoveGroup->setEnabled(captions && FLogic.CanToggleGroup(row));
  // The bounds are tested because the row can be -1 while a list is being refilled.
  const bool grouped = captions && row >= 0 && row < static_cast<int>(FLogic.Entries(llCaptions).size()) &&
                       FLogic.Entries(llCaptions)[row].GroupStart;
  btnAddOrRemoveGroup->setText(TranslateText(grouped ? QStringLiteral("Remove Group") : QStringLiteral("Add Group")));
  // The caption switches between two texts of different length, so the minimum width follows the
  // current one, with 20 pixels to spare.
  btnAddOrRemoveGroup->setMinimumWidth(btnAddOrRemoveGroup->fontMetrics().horizontalAdvance(btnAddOrRemoveGroup->text()) + 20);
  // Index 0 is the default entry, which can't be removed, and -1 means nothing is chosen.
  btnRemove->setEnabled(coTemplates->currentIndex() > 0);
}

// Index 0 is the default and later ones are looked up by their text. After a failure the names are
// loaded again, so the box shows what FLogic holds and not the failed choice; the lists are
// refilled either way.
void TfrmSetColumnsAndCaptions::LayoutChosen(int index) {
  try {
    if (index == 0)
      FLogic.ChooseDefault();
    else if (index > 0)
      FLogic.ChooseLayout(coTemplates->itemText(index));
  } catch (const std::exception &error) {
    MessageDlgCentered(this, QString::fromStdString(error.what()), mtError, mbOK);
    LoadLayoutNames();
  }
  FillLists();
  UpdateControls();
}

void TfrmSetColumnsAndCaptions::RemoveClicked() {
  const int index = coTemplates->currentIndex();
  if (index <= 0) return;
  // The name is taken before the question is asked, so the layout removed is the one the message
  // named.
  const QString name = coTemplates->itemText(index);
  if (MessageDlgCentered(this, SafeWideFormat(TranslateText(QStringLiteral("Delete Template \"%s\"?")), name),
                         mtConfirmation, mbOK | mbCancel) != mrOk)
    return;
  try {
    FLogic.RemoveLayout(name);
  } catch (const Error &error) {
    MessageDlgCentered(this, error.Message(), mtError, mbOK);
  }
  // Runs after a failed removal too, so that the box shows the names FLogic now reports.
  LoadLayoutNames();
  UpdateControls();
}

// The earlier state has to be back before OnChange runs, because the callback expects the sets to
// hold their new values. It is tested first, since calling an empty std::function throws.
void TfrmSetColumnsAndCaptions::reject() {
  FLogic.Restore();
  if (FLogic.OnChange) FLogic.OnChange();
  TfrmQuorvelCustomForm::reject();
}

}  // namespace quorvel
