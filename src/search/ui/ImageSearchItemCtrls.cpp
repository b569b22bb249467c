// The editing controls of the rows: one class per kind of condition.
#include "common/text/Formatting.h"
#include "common/text/Translation.h"
#include "common/text/UserNumber.h"
#include "common/ui/DateTimeTyping.h"
#include "common/ui/NumberBoxes.h"
#include "common/values/DateTimeValue.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"
#include "search/ImageSearchCaptions.h"
#include "search/ImageSearchItemsMRU.h"
#include "search/ui/ImageSearchCtrls.h"
#include "search/ui/DropDownButton.h"
#include "search/ui/MenuItemTools.h"

#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTimeEdit>
#include <QToolButton>
#include <cmath>

namespace quorvel {

namespace {

using CompareOp = TImageSearchCompareOperator;

// Length limit of one history list; Leave() puts the newest value first, so the ones dropped
// beyond the limit are those at the end.
constexpr int kMaxHistory = 20;

// The text is first written with all its decimals and then shortened: 2.5 with 4 decimals goes
// from "2.5000" to "2.5", and 30 goes from "30.0000" over "30." to "30".
QString NumberText(double value, int decimals) {
  // Shortest text that keeps the value to the given decimals.
  QString text = QString::number(value, 'f', decimals);
  // Zeros may go only behind a decimal point; with 0 decimals, 100 has none and would otherwise
  // shrink to "1".
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  return text;
}

// Each entry's tag is the operator's own value, which the handlers cast back. This relies on the
// enum running without gaps from 0 to IsNotEmpty as its last value.
void FillCompareOperators(QToolButton *button) {
  for (int op = 0; op <= int(CompareOp::IsNotEmpty); ++op)
    AddMenuItem(button->menu(), GetCompareOperatorName(CompareOp(op)), op);
}

// These two operators compare with nothing, so the rows hide their value controls for them.
bool IsEmptyOperator(CompareOp op) { return op == CompareOp::IsEmpty || op == CompareOp::IsNotEmpty; }

}  // namespace

// --- value box ---

TImageSearchComboBox::TImageSearchComboBox(TImageSearchItemsMRU *histories, int number, QWidget *parent)
    : QComboBox(parent), FHistories(histories), FNumber(number) {
  // Free text is allowed, and the entries are only suggestions from the history.
  setEditable(true);
  // Without this, Enter would make the combo box add the typed text to its list by itself, beside
  // what Leave() puts there.
  setInsertPolicy(QComboBox::NoInsert);
  // Both the line edit and the box itself are watched, so the list is refilled whichever of them
  // gets the focus.
  lineEdit()->installEventFilter(this);
  installEventFilter(this);
  // The signal comes on Enter and on loss of focus, so Leave() can run twice for one value; the
  // second run finds the text already first in the history and leaves the order alone.
  connect(lineEdit(), &QLineEdit::editingFinished, this, &TImageSearchComboBox::Leave);
}

// Reloads the suggestions each time the focus arrives, because other boxes with the same history
// number may have added values since. The event itself is passed on to the base class in every
// case.
bool TImageSearchComboBox::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::FocusIn && FHistories != nullptr) {
    const QString text = currentText();
    // Refilling changes index and text several times; the box's own signals stay silent meanwhile,
    // so none of that looks like input.
    const QSignalBlocker blocker(this);
    clear();
    addItems(FHistories->GetValues(FNumber));
    // Filling an empty combo box selects its first entry, which would overwrite the text. The
    // selection is removed and the text saved above is put back.
    setCurrentIndex(-1);
    setEditText(text);
  }
  return QComboBox::eventFilter(watched, event);
}

// Finishes an entry: the trimmed text moves to the front of the history, the list is refilled from
// it, and OnExit receives the text. An empty text is reported as well but never enters the
// history.
void TImageSearchComboBox::Leave() {
  const QString text = currentText().trimmed();
  if (FHistories != nullptr && !text.isEmpty()) {
    // This is a reference, so the edits below change the history itself and not a copy.
    QStringList &values = FHistories->GetValues(FNumber);
    // A value that is already first needs no move. Otherwise older spellings are removed before
    // the new one goes in: "paris" typed with the history Rome, Paris gives paris, Rome.
    if (values.isEmpty() || values.first() != text) {
      // Counting down keeps the indexes still to be visited valid after a removal.
      for (qsizetype i = values.size() - 1; i >= 0; --i)
        if (values[i].compare(text, Qt::CaseInsensitive) == 0) values.removeAt(i);
      values.prepend(text);
      while (values.size() > kMaxHistory) values.removeLast();
    }
    const QSignalBlocker blocker(this);
    clear();
    addItems(values);
    setCurrentIndex(-1);
  }
  setEditText(text);
  // Called last, when list and text are final. The text row uses it to store the value in its
  // item.
  if (OnExit) OnExit(text);
}

// --- base ---

TImageSearchItemCtrlCustom::TImageSearchItemCtrlCustom(TImageSearchItemSelectorCtrl *row, TCustomImageSearchItem *item,
                                                       int tag)
    : QWidget(row), Item(item), Tag(tag), Row(row), FLayout(new QHBoxLayout(this)) {
  // The row supplies the outer spacing, so the controls sit flush with its edges.
  FLayout->setContentsMargins(0, 0, 0, 0);
  FLayout->setSpacing(2);
}

// The state belongs to the row and is read anew on each call, so handlers that run later use what
// the row holds then, not what it held at construction.
const TImageSearchEditorState &TImageSearchItemCtrlCustom::State() const { return Row->State(); }

// Resets the item first and then redraws from it, since the item and not the controls holds the
// condition. The empty row has no item and is skipped. No change is reported from here.
void TImageSearchItemCtrlCustom::ClearValues() {
  if (Item == nullptr) return;
  Item->SetDefaults();
  UpdateFromItem();
}

// Works like ClearValues(), but the item takes its values from the image. UpdateFromItem() may
// then correct the item, for example when an altitude is not valid.
void TImageSearchItemCtrlCustom::SetValuesFromImage(TImageData *image) {
  if (Item == nullptr) return;
  Item->SetFromImage(image);
  UpdateFromItem();
}

// Makes a button with an empty menu and appends it to the row's layout, so the order of calls is
// the order on screen. The caller adds the entries afterwards and then calls FitDropDown(). The
// handler gets the tag of the chosen entry; the button changes its caption only through
// ShowCaptionOf().
QToolButton *TImageSearchItemCtrlCustom::AddDropDown(const std::function<void(int)> &chosen) {
  auto *button = new TDropDownButton(this);
  auto *menu = new QMenu(button);
  button->setMenu(menu);
  QObject::connect(menu, &QMenu::triggered, this, [chosen](QAction *action) { chosen(MenuItemTag(action)); });
  // The check mark is set just before the menu opens, from the tag that ShowCaptionOf() left on
  // the button, so it needs no update when the item changes.
  QObject::connect(menu, &QMenu::aboutToShow, button,
                   [button] { CheckMenuItemsByTag(button->menu(), button->property("tag").toInt()); });
  FLayout->addWidget(button);
  return button;
}

// Needs the filled menu. The width is fixed to the longest caption, so choosing another entry does
// not shift the controls to the right of the button.
void TImageSearchItemCtrlCustom::FitDropDown(QToolButton *button) {
  button->setFixedWidth(GetMenuItemsMaxTextWidth(button->menu(), button->fontMetrics()) + 30);
}

// Caption and tag are set together: the tag decides which entry is checked at the next opening. A
// tag the menu doesn't contain gives an empty caption.
void TImageSearchItemCtrlCustom::ShowCaptionOf(QToolButton *button, int tag) {
  button->setText(GetMenuItemCaptionByTag(button->menu(), tag));
  button->setProperty("tag", tag);
}

// --- the empty row ---

TImageSearchItemCtrlDummy::TImageSearchItemCtrlDummy(TImageSearchItemSelectorCtrl *row)
    : TImageSearchItemCtrlCustom(row, nullptr, kSearchTagDummy) {
  // Without an item there is nothing to edit; the stretch just fills the row.
  FLayout->addStretch();
}

// --- file type ---

TImageSearchItemCtrlFiletype::TImageSearchItemCtrlFiletype(TImageSearchItemSelectorCtrl *row,
                                                           TImageSearchItemFiletype *item)
    : TImageSearchItemCtrlCustom(row, item, kSearchTagFiletype) {
  // The handlers of the drop-downs share this order: change the item, redraw from it, then report.
  // Redrawing comes before the report because in some rows it also corrects the item, and
  // listeners should see the corrected condition.
  btnType = AddDropDown([this](int tag) {
    static_cast<TImageSearchItemFiletype *>(Item)->SetGroupType(TFileFormatGroupType(tag));
    UpdateFromItem();
    State().Changed(Item);
  });
  // The entries come from the file format groups of the item's own group, with the group type as
  // tag, so the handler can cast the tag straight back.
  const TFileFormatGroups &groups = item->Group->FileFormatGroups();
  for (int i = 0; i < groups.GetCount(); ++i)
    AddMenuItem(btnType->menu(), groups.GetGroup(i)->GetCaption(), int(groups.GetGroup(i)->GroupType()));
  FitDropDown(btnType);
  FLayout->addStretch();
  UpdateFromItem();
}

// The cast holds because the constructor accepts only a file type item.
void TImageSearchItemCtrlFiletype::UpdateFromItem() {
  ShowCaptionOf(btnType, int(static_cast<TImageSearchItemFiletype *>(Item)->GroupType));
}

// --- text ---

TImageSearchItemCtrlText::TImageSearchItemCtrlText(TImageSearchItemSelectorCtrl *row, TImageSearchItemText *item,
                                                   int tag)
    : TImageSearchItemCtrlCustom(row, item, tag) {
  using TextOp = TImageSearchTextOperator;
  // Changing the operator leaves the value in the item, so it is there again after a switch to an
  // operator without a value and back.
  btnOperator = AddDropDown([this](int tag) {
    Text()->Operator = TextOp(tag);
    UpdateFromItem();
    State().Changed(Item);
  });
  // For file names the menu ends at HasNot, so the operators behind it, such as IsNotEmpty, are
  // not offered.
  const int last = item->FileName ? int(TextOp::HasNot) : int(TextOp::IsNotEmpty);
  for (int op = 0; op <= last; ++op) AddMenuItem(btnOperator->menu(), GetTextOperatorName(TextOp(op)), op);
  FitDropDown(btnOperator);
  // The row's tag doubles as the history number, so rows for the same field share their
  // suggestions.
  coValue = new TImageSearchComboBox(State().Histories, tag, this);
  // The value reaches the item only when the entry is finished, not with each key.
  coValue->OnExit = [this](const QString &text) {
    Text()->Value = text;
    State().Changed(Item);
  };
  FLayout->addWidget(coValue, 1);
  FLayout->addStretch(0);  // keeps the operator at the left while the value box is hidden
  UpdateFromItem();
}

// Hiding the box does not clear it: Value stays in the item while IsEmpty or IsNotEmpty is chosen.
void TImageSearchItemCtrlText::UpdateFromItem() {
  using TextOp = TImageSearchTextOperator;
  ShowCaptionOf(btnOperator, int(Text()->Operator));
  coValue->setEditText(Text()->Value);
  coValue->setVisible(Text()->Operator != TextOp::IsEmpty && Text()->Operator != TextOp::IsNotEmpty);
}

// --- date ---

TImageSearchItemCtrlDate::TImageSearchItemCtrlDate(TImageSearchItemSelectorCtrl *row, TImageSearchItemDate *item)
    : TImageSearchItemCtrlCustom(row, item, Ord(item->Field)) {
  btnOperator = AddDropDown([this](int tag) {
    Date()->Operator = CompareOp(tag);
    UpdateFromItem();
    State().Changed(Item);
  });
  FillCompareOperators(btnOperator);
  FitDropDown(btnOperator);

  // One menu holds two kinds of choice. Tags below 1000 are date kinds; from 1000 on they stand
  // for another date field to compare with, so a field with ordinal 12 has the tag 1012 and is
  // found again as 1012 - 1000.
  btnKind = AddDropDown([this](int tag) {
    if (tag >= 1000)
      Date()->CompareField = ItemTypeFromOrd(tag - 1000);
    else
      Date()->SetValueKind(TImageSearchDateKind(tag));
    UpdateFromItem();
    State().Changed(Item);
  });
  for (int kind = 0; kind <= int(TImageSearchDateKind::ThisYear); ++kind)
    AddMenuItem(btnKind->menu(), GetDateValueKindName(TImageSearchDateKind(kind)), kind);
  btnKind->menu()->addSeparator();
  // Offers the record fields that hold dates, except the row's own field, which would be compared
  // with itself.
  for (int ordinal = Ord(kFirstRecordItem); ordinal <= Ord(kLastRecordItem); ++ordinal) {
    const TField field = ItemTypeFromOrd(ordinal);
    if (field == item->Field || GetImageDataItemValueKind(field) != TImageDataValueKind::Date) continue;
    AddMenuItem(btnKind->menu(), GetImageDataItemCaption(field, true), 1000 + ordinal);
  }
  // Measured only now, so that the field captions count as well as the kinds.
  FitDropDown(btnKind);

  edDate = new QDateEdit(this);
  edDate->setCalendarPopup(true);
  edDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  TDateTimeTyping::Install(edDate);
  FLayout->addWidget(edDate);
  // Only the date part is replaced; the time of day held in the same value is carried over. The
  // time box below does the reverse, so neither edit loses the other's part.
  connect(edDate, &QDateEdit::editingFinished, this, [this] {
    const QDateTime value = FromDateTimeValue(Date()->Value);
    // Both handlers build the value in UTC, which has no daylight saving gaps that could shift the
    // typed date or time.
    Date()->Value = ToDateTimeValue(QDateTime(edDate->date(), value.time(), Qt::UTC));
    State().Changed(Item);
  });
  edTime = new QTimeEdit(this);
  edTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  TDateTimeTyping::Install(edTime);
  FLayout->addWidget(edTime);
  connect(edTime, &QTimeEdit::editingFinished, this, [this] {
    const QDateTime value = FromDateTimeValue(Date()->Value);
    Date()->Value = ToDateTimeValue(QDateTime(value.date(), edTime->time(), Qt::UTC));
    State().Changed(Item);
  });
  coYear = new QComboBox(this);
  // The newest year comes first. A year outside 1970 to 2030 has no entry, and UpdateFromItem()
  // then shows the box without a selection.
  for (int year = 2030; year >= 1970; --year) coYear->addItem(QString::number(year), year);
  coYear->setFixedWidth(std::max(60, coYear->sizeHint().width()));
  FLayout->addWidget(coYear);
  connect(coYear, &QComboBox::activated, this, [this](int index) { Date()->SetYear(coYear->itemData(index).toInt()); });
  coMonth = new QComboBox(this);
  const QLocale english(QLocale::English);
  for (int month = 1; month <= 12; ++month) {
    // The English name is the key for the translation, whatever language the system uses.
    const QString name = TranslateText(english.standaloneMonthName(month, QLocale::LongFormat));
    // The month number is padded to two digits, as in "03: March", while the entry's data keeps
    // the plain number 3 for the item.
    coMonth->addItem(QStringLiteral("%1: %2").arg(month, 2, 10, QLatin1Char('0')).arg(name), month);
  }
  FLayout->addWidget(coMonth);
  connect(coMonth, &QComboBox::activated, this, [this](int index) { Date()->Month = coMonth->itemData(index).toInt(); });
  FLayout->addStretch();
  UpdateFromItem();
}

// A comparison with another field wins over the value kind for the caption. All value boxes are
// filled, even those about to be hidden, so they are right as soon as they show.
void TImageSearchItemCtrlDate::UpdateFromItem() {
  TImageSearchItemDate *date = Date();
  ShowCaptionOf(btnOperator, int(date->Operator));
  ShowCaptionOf(btnKind, date->CompareField != TField::Dummy ? 1000 + Ord(date->CompareField) : int(date->ValueKind));
  coYear->setCurrentIndex(coYear->findData(int(date->Year)));
  coMonth->setCurrentIndex(coMonth->findData(date->Month));
  const QDateTime value = FromDateTimeValue(date->Value);
  edDate->setDate(value.date());
  edTime->setTime(value.time());
  UpdateVisibility();
}

// At most one value box shows. None does when the operator needs no value, when another field is
// compared, or when the kind speaks for itself, as ThisYear does.
void TImageSearchItemCtrlDate::UpdateVisibility() {
  TImageSearchItemDate *date = Date();
  const bool kindShown = !IsEmptyOperator(date->Operator);
  const bool valueShown = kindShown && date->CompareField == TField::Dummy;
  btnKind->setVisible(kindShown);
  edDate->setVisible(valueShown && date->ValueKind == TImageSearchDateKind::Day);
  edTime->setVisible(valueShown && date->ValueKind == TImageSearchDateKind::TimeOfDay);
  coYear->setVisible(valueShown && date->ValueKind == TImageSearchDateKind::Year);
  coMonth->setVisible(valueShown && date->ValueKind == TImageSearchDateKind::Month);
}

// --- number ---

namespace {

// The factor from the shown unit to the stored one.
double StoredPerShown(TField field, int lengthUnit) {
  const bool imperial = lengthUnit == 1;
  if (field == TField::GpsAltitude) return imperial ? 0.3048 : 1.0;
  if (field == TField::GpsSpeed) return imperial ? 0.44704 : 1.0 / 3.6;
  return 1.0;
}

// Must name the unit that StoredPerShown() converts from; a change to one needs the same change in
// the other. An empty text hides the label.
QString UnitLabel(TField field, int lengthUnit) {
  const bool imperial = lengthUnit == 1;
  switch (field) {
    case TField::ExifFocalLength:
    case TField::ExifFocalLength35mm: return QStringLiteral("mm");
    case TField::ExifExposureTime: return QStringLiteral("s");
    case TField::GpsAltitude: return imperial ? QStringLiteral("ft") : QStringLiteral("m");
    case TField::GpsSpeed: return imperial ? QStringLiteral("mph") : QStringLiteral("km/h");
    default: return QString();
  }
}

}  // namespace

TImageSearchItemCtrlNumeric::TImageSearchItemCtrlNumeric(TImageSearchItemSelectorCtrl *row,
                                                         TImageSearchItemNumeric *item)
    : TImageSearchItemCtrlCustom(row, item, Ord(item->Field)) {
  // The stored value is untouched by a new operator unless UpdateFromItem() finds it invalid.
  btnOperator = AddDropDown([this](int tag) {
    Numeric()->Operator = CompareOp(tag);
    UpdateFromItem();
    State().Changed(Item);
  });
  FillCompareOperators(btnOperator);
  FitDropDown(btnOperator);
  edValue = new QLineEdit(this);
  edValue->setFixedWidth(100);
  FLayout->addWidget(edValue);
  connect(edValue, &QLineEdit::editingFinished, this, [this] {
    // Replaced by the value held before, "1x2,5" would search for something the user never typed.
    if (RefuseUnreadableNumber(edValue)) return;
    StoreTypedValue();
    State().Changed(Item);
  });
  lblUnit = new QLabel(UnitLabel(item->Field, State().LengthUnit), this);
  FLayout->addWidget(lblUnit);
  FLayout->addStretch();
  // A virtual call made here would still reach this class's methods and not those of the derived
  // one. The exposure time row therefore calls UpdateFromItem() at the end of its own constructor,
  // once its list exists.
  if (item->Field != TField::ExifExposureTime) UpdateFromItem();
}

void TImageSearchItemCtrlNumeric::UpdateFromItem() {
  TImageSearchItemNumeric *numeric = Numeric();
  // An altitude, direction or speed that fails its test turns the condition into IsEmpty with the
  // value 0. This changes the item itself, and no change is reported from here.
  const bool invalid = (numeric->Field == TField::GpsAltitude && !IsValidAltitude(numeric->Value)) ||
                       (numeric->Field == TField::GpsImageDirection && !IsValidDirection(numeric->Value)) ||
                       (numeric->Field == TField::GpsSpeed && !IsValidSpeed(numeric->Value));
  if (invalid) {
    numeric->Operator = CompareOp::IsEmpty;
    numeric->Value = 0;
  }
  ShowCaptionOf(btnOperator, int(numeric->Operator));
  ShowValue();
  UpdateVisibility();
}

// Virtual, so that the exposure time row can let its list follow the value box.
void TImageSearchItemCtrlNumeric::UpdateVisibility() {
  const bool shown = !IsEmptyOperator(Numeric()->Operator);
  edValue->setVisible(shown);
  lblUnit->setVisible(shown && !lblUnit->text().isEmpty());
}

// Takes the value in the stored unit, unlike the text in the box, which is in the shown one.
void TImageSearchItemCtrlNumeric::SetValue(double value) {
  Numeric()->Value = value;
  ShowValue();
}

void TImageSearchItemCtrlNumeric::ShowValue() {
  // Short exposures need the extra places: 1/8000 s is 0.000125, which 4 decimals would cut to
  // 0.0001.
  const int decimals = Numeric()->Field == TField::ExifExposureTime ? 6 : 4;
  // Blocked so that textChanged does not fire for text the program sets; ValueShown() is called
  // directly below instead.
  const QSignalBlocker blocker(edValue);
  edValue->setText(NumberText(Numeric()->Value / StoredPerShown(Numeric()->Field, State().LengthUnit), decimals));
  ValueShown();
}

// Text that is no number, such as an empty box, leaves the item as it was, and the box shows the
// held value again. With feet as the unit, a typed 100 is stored as 30.48 and shown as 100.
void TImageSearchItemCtrlNumeric::StoreTypedValue() {
  const TUserNumber shown = ReadUserNumber(edValue->text());
  if (shown.IsNumber()) Numeric()->Value = shown.Value * StoredPerShown(Numeric()->Field, State().LengthUnit);
  ShowValue();
}

// Returns the box only while it is shown, so a text hidden by IsEmpty cannot hold anything up.
// isVisibleTo() asks about this row alone and also works while the window is still hidden.
QLineEdit *TImageSearchItemCtrlNumeric::UnreadableNumberBox() const {
  return edValue->isVisibleTo(this) && ReadUserNumber(edValue->text()).IsUnreadable() ? edValue : nullptr;
}

// --- exposure time ---

TImageSearchItemCtrlExposureTime::TImageSearchItemCtrlExposureTime(TImageSearchItemSelectorCtrl *row,
                                                                   TImageSearchItemNumeric *item)
    : TImageSearchItemCtrlNumeric(row, item) {
  coTimes = new QComboBox(this);
  for (double seconds : {30.0, 20.0, 10.0, 5.0, 2.0, 1.0})
    coTimes->addItem(QString::number(seconds), seconds);
  // Shorter times are captioned as fractions, but the data keeps the seconds that SetValue()
  // stores.
  for (double seconds : {0.5, 0.25, 0.125, 1.0 / 15, 1.0 / 30, 1.0 / 60, 0.008, 0.004, 0.002, 0.001, 0.0005,
                         0.00025, 0.000125})
    coTimes->addItem(FloatToFractionText(seconds), seconds);
  // Position 1 lies between the operator button and the value box, which the base class has
  // already placed.
  FLayout->insertWidget(1, coTimes);
  edValue->setFixedWidth(80);
  connect(coTimes, &QComboBox::activated, this, [this](int index) {
    SetValue(coTimes->itemData(index).toDouble());
    State().Changed(Item);
  });
  // Follows the typing, so the list selects a matching time, or none, before the entry is
  // finished.
  connect(edValue, &QLineEdit::textChanged, this, [this] { ValueShown(); });
  // Makes up for the call the base constructor leaves out for this field.
  UpdateFromItem();
}

void TImageSearchItemCtrlExposureTime::UpdateVisibility() {
  TImageSearchItemCtrlNumeric::UpdateVisibility();
  // Reads the state the base method has just set. isVisible() would be false here as long as the
  // window is not shown.
  coTimes->setVisible(edValue->isVisibleTo(this));
}

// Selects the list entry equal to the text in the box, or none. Setting the index does not raise
// activated, so the item is not written again from here.
void TImageSearchItemCtrlExposureTime::ValueShown() {
  if (coTimes == nullptr) return;
  const TUserNumber value = ReadUserNumber(edValue->text());
  int found = -1;
  // The tolerance covers the rounding of the shown text: 1/15 appears as 0.066667, about 0.0000003
  // away from the entry's exact value.
  if (value.IsNumber()) {
    for (int i = 0; i < coTimes->count(); ++i)
      if (std::abs(coTimes->itemData(i).toDouble() - value.Value) < 1e-6) found = i;
  }
  coTimes->setCurrentIndex(found);
}

// --- rating ---

TImageSearchItemCtrlRating::TImageSearchItemCtrlRating(TImageSearchItemSelectorCtrl *row,
                                                       TImageSearchItemNumeric *item)
    : TImageSearchItemCtrlCustom(row, item, Ord(TField::Rating)) {
  btnOperator = AddDropDown([this](int tag) {
    Numeric()->Operator = CompareOp(tag);
    UpdateFromItem();
    State().Changed(Item);
  });
  FillCompareOperators(btnOperator);
  FitDropDown(btnOperator);
  coRating = new QComboBox(this);
  const QString noRating = TranslateText(QStringLiteral("No Rating"));
  // No rating is an ordinary value, 0, and differs from the operator IsEmpty.
  coRating->addItem(noRating, 0);
  for (int stars = 1; stars <= 5; ++stars) coRating->addItem(QString::number(stars), stars);
  coRating->setFixedWidth(coRating->fontMetrics().horizontalAdvance(noRating) + 40);
  FLayout->addWidget(coRating);
  connect(coRating, &QComboBox::activated, this,
          [this](int index) { Numeric()->Value = coRating->itemData(index).toInt(); });
  FLayout->addStretch();
  UpdateFromItem();
}

void TImageSearchItemCtrlRating::UpdateFromItem() {
  ShowCaptionOf(btnOperator, int(Numeric()->Operator));
  // Fractions are cut off, so 3.7 selects 3. A value without an entry selects the first one, "No
  // Rating", while the item keeps its number.
  const int index = coRating->findData(static_cast<int>(std::trunc(Numeric()->Value)));
  coRating->setCurrentIndex(index < 0 ? 0 : index);
  coRating->setVisible(!IsEmptyOperator(Numeric()->Operator));
}

// --- coordinate ---

TImageSearchItemCtrlCoordinate::TImageSearchItemCtrlCoordinate(TImageSearchItemSelectorCtrl *row,
                                                               TImageSearchItemCoordinate *item)
    : TImageSearchItemCtrlCustom(row, item,
                                 item->Destination ? Ord(TField::GpsDestCoordinates) : Ord(TField::GpsCoordinates)) {
  using CoordOp = TImageSearchCoordinateOperator;
  btnOperator = AddDropDown([this](int tag) {
    Coordinate()->Operator = CoordOp(tag);
    UpdateFromItem();
    State().Changed(Item);
  });
  // Coordinates have operators of their own, such as Nearby, so the shared comparison list isn't
  // used.
  for (int op = 0; op <= int(CoordOp::IsNotEmpty); ++op)
    AddMenuItem(btnOperator->menu(), GetCoordinateOperatorName(CoordOp(op)), op);
  FitDropDown(btnOperator);

  btnReference = AddDropDown([this](int tag) {
    Coordinate()->Reference = TImageSearchReference(tag);
    UpdateFromItem();
    State().Changed(Item);
  });
  for (int reference = 0; reference <= int(TImageSearchReference::Favorite); ++reference)
    AddMenuItem(btnReference->menu(), GetCoordinateReferenceName(TImageSearchReference(reference)), reference);
  FitDropDown(btnReference);
  // What can be chosen depends on the current image, the map position and the favorites, so it is
  // decided at each opening and not once at construction.
  connect(btnReference->menu(), &QMenu::aboutToShow, this, [this] {
    QMenu *menu = btnReference->menu();
    const TImageSearchFavorites *favorites = State().Favorites;
    EnableMenuItemsByTag(menu, int(TImageSearchReference::CurrentImage), CurrentImagePossible());
    EnableMenuItemsByTag(menu, int(TImageSearchReference::MapPosition), MapPositionPossible());
    EnableMenuItemsByTag(menu, int(TImageSearchReference::Favorite), favorites != nullptr && favorites->GetCount() > 0);
  });

  coFavorites = new QComboBox(this);
  coFavorites->setFixedWidth(200);
  // The names are added in the order of the favorites, so an index in this box is also the index
  // for GetRadius(). Without favorites the box stays empty and its handler cannot be triggered.
  if (const TImageSearchFavorites *favorites = State().Favorites) {
    for (int i = 0; i < favorites->GetCount(); ++i) coFavorites->addItem(favorites->GetName(i));
  }
  FLayout->addWidget(coFavorites);
  connect(coFavorites, &QComboBox::activated, this, [this](int index) {
    TImageSearchItemCoordinate *coordinate = Coordinate();
    coordinate->FavoriteName = coFavorites->itemText(index);
    const int radius = State().Favorites->GetRadius(index);
    // A favorite's own radius replaces the distance: 500 becomes 500 meters, 2500 becomes 2.5
    // kilometers. A radius of 0 keeps the distance already set.
    if (radius > 0) {
      coordinate->Distance = radius < 1000 ? radius : radius / 1000.0;
      coordinate->DistanceUnit = radius < 1000 ? TImageSearchDistanceUnit::Meters : TImageSearchDistanceUnit::Kilometers;
      ShowDistance();
    }
  });

  edDistance = new QLineEdit(this);
  edDistance->setFixedWidth(100);
  FLayout->addWidget(edDistance);
  connect(edDistance, &QLineEdit::editingFinished, this, [this] {
    if (RefuseUnreadableNumber(edDistance)) return;
    const TUserNumber distance = ReadUserNumber(edDistance->text());
    // An empty box keeps the old distance, which ShowDistance() then writes back.
    if (distance.IsNumber()) Coordinate()->Distance = distance.Value;
    ShowDistance();
    State().Changed(Item);
  });
  btnUnit = AddDropDown([this](int tag) {
    TImageSearchItemCoordinate *coordinate = Coordinate();
    const auto unit = TImageSearchDistanceUnit(tag);
    // Converted before the unit is overwritten, because the old unit is needed here. The distance
    // stays the same length: 1500 meters turn into 1.5 kilometers.
    coordinate->Distance = ConvertDistance(coordinate->Distance, coordinate->DistanceUnit, unit);
    coordinate->DistanceUnit = unit;
    ShowDistance();
    State().Changed(Item);
  });
  for (int unit = 0; unit <= int(TImageSearchDistanceUnit::Feet); ++unit)
    AddMenuItem(btnUnit->menu(), GetDistanceUnitName(TImageSearchDistanceUnit(unit)), unit);
  FitDropDown(btnUnit);
  FLayout->addStretch();
  UpdateFromItem();
}

// A row for the destination looks at slot 1 first but also accepts the position in slot 0; other
// rows use slot 0 only.
bool TImageSearchItemCtrlCoordinate::CurrentImagePossible() const {
  TImageData *image = State().CurrentImage;
  if (image == nullptr) return false;
  const int slot = Coordinate()->Destination ? 1 : 0;
  return IsValidCoordinate(image->GetLatitude(slot), image->GetLongitude(slot)) ||
         IsValidCoordinate(image->GetLatitude(0), image->GetLongitude(0));
}

bool TImageSearchItemCtrlCoordinate::MapPositionPossible() const {
  return IsValidCoordinate(State().MapLatitude, State().MapLongitude);
}

void TImageSearchItemCtrlCoordinate::UpdateFromItem() {
  TImageSearchItemCoordinate *coordinate = Coordinate();
  // Corrections of references that are not possible change the condition without an event.
  if (coordinate->Reference == TImageSearchReference::CurrentImage && !CurrentImagePossible())
    coordinate->Reference = TImageSearchReference::MapPosition;
  // Checked second on purpose: a reference just moved from the image to the map can move on to the
  // favorite in the same call.
  if (coordinate->Reference == TImageSearchReference::MapPosition && !MapPositionPossible())
    coordinate->Reference = TImageSearchReference::Favorite;
  ShowCaptionOf(btnOperator, int(coordinate->Operator));
  ShowCaptionOf(btnReference, int(coordinate->Reference));
  // The name is found regardless of case. One that is no longer among the favorites is cleared in
  // the item too, and the box then shows no selection.
  const int favorite = coFavorites->findText(coordinate->FavoriteName, Qt::MatchFixedString);
  if (favorite < 0) coordinate->FavoriteName.clear();
  coFavorites->setCurrentIndex(favorite);
  ShowDistance();
  UpdateVisibility();
}

// Only Nearby shows the distance box, so leftover text under other operators is ignored.
QLineEdit *TImageSearchItemCtrlCoordinate::UnreadableNumberBox() const {
  return edDistance->isVisibleTo(this) && ReadUserNumber(edDistance->text()).IsUnreadable() ? edDistance : nullptr;
}

void TImageSearchItemCtrlCoordinate::ShowDistance() {
  edDistance->setText(NumberText(Coordinate()->Distance, 6));
  ShowCaptionOf(btnUnit, int(Coordinate()->DistanceUnit));
}

// Equal, NotEqual and Nearby need a place to compare with; only Nearby needs a distance as well.
// The favorites box depends on both the operator and the reference.
void TImageSearchItemCtrlCoordinate::UpdateVisibility() {
  using CoordOp = TImageSearchCoordinateOperator;
  const CoordOp op = Coordinate()->Operator;
  const bool referenceShown = op == CoordOp::Equal || op == CoordOp::NotEqual || op == CoordOp::Nearby;
  btnReference->setVisible(referenceShown);
  coFavorites->setVisible(referenceShown && Coordinate()->Reference == TImageSearchReference::Favorite);
  edDistance->setVisible(op == CoordOp::Nearby);
  btnUnit->setVisible(op == CoordOp::Nearby);
}

}  // namespace quorvel
