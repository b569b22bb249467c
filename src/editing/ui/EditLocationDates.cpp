// The date page of the edit dialog: the taken date (fixed or shifted), the created and release dates
// and their zone boxes, mirroring the date form.
#include "common/text/Translation.h"
#include "common/ui/ControlTools.h"
#include "common/ui/DateTimeTyping.h"
#include "common/ui/NumberBoxes.h"
#include "editing/ui/EditLocation.h"
#include "imagedata/record/ImageData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace quorvel {

namespace {

// Dates are held as a double: whole days since this date, with the time of day as the fraction. So
// 1.25 is 1899-12-31 at 06:00.
const QDate kDayZero(1899, 12, 30);

// Rounds down rather than towards zero, so that the fraction left for TimePart is not negative.
// For -0.25 the day is -1, which is 1899-12-29, and TimePart makes 18:00 of the remaining 0.75.
QDate DatePart(double value) { return kDayZero.addDays(static_cast<qint64>(std::floor(value))); }

QTime TimePart(double value) {
  // Rounding to milliseconds first protects whole seconds from floating-point loss: 43200.9999999
  // seconds become 43201000 ms and so 12:00:01, where plain cutting would give 12:00:00.
  const long long ms = std::llround((value - std::floor(value)) * 86400000.0);
  // A fraction just below one can round up to 86400 seconds, which addSecs would wrap to midnight
  // of the same day. The cap keeps it at 23:59:59.
  return QTime(0, 0).addSecs(static_cast<int>(std::min<long long>(ms / 1000, 86399)));
}

// The pickers' date and time to the second, as a date-time value.
double ValueOf(const QDateEdit *date, const QTimeEdit *time) {
  double value = static_cast<double>(kDayZero.daysTo(date->date()));
  // The time picker may be null, which gives midnight. 1900-01-01 at 12:00 comes out as 2 + 43200
  // / 86400 = 2.5.
  if (time) value += QTime(0, 0).secsTo(time->time()) / 86400.0;
  return value;
}

double Now() {
  // The clock is read once for both parts, so a call at midnight cannot join one day's date to the
  // next day's time. Milliseconds are dropped.
  const QDateTime now = QDateTime::currentDateTime();
  return kDayZero.daysTo(now.date()) + QTime(0, 0).secsTo(now.time()) / 86400.0;
}

QDateEdit *DatePicker(QWidget *parent, const char *name) {
  auto *edit = new QDateEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setCalendarPopup(true);
  edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  // QDateEdit's own minimum lies in 1752, and an older date would not be taken as it is; this lets
  // the picker show it.
  edit->setMinimumDate(QDate(100, 1, 1));
  TDateTimeTyping::Install(edit);
  return edit;
}

QTimeEdit *TimePicker(QWidget *parent, const char *name) {
  auto *edit = new QTimeEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  TDateTimeTyping::Install(edit);
  return edit;
}

QComboBox *ZoneCombo(QWidget *parent, const char *name) {
  auto *combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  // The width hint comes from the 24 characters set below and not from the longest entry, so long
  // zone names do not widen the page.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(24);
  return combo;
}

}  // namespace

// Builds the widgets first and connects them afterwards, since the reactions read several widgets
// at once. The object names matter: SetDateCaptions finds the plain labels by them, and the custom
// view finds grpTakenDate, pnlCreatedDate and pnlReleaseDate.
QWidget *TfrmEditLocation::CreateDatePage() {
  auto *page = new QWidget;
  page->setObjectName(QStringLiteral("tabDate"));
  auto *layout = new QVBoxLayout(page);

  grpTakenDate = new QGroupBox(page);
  grpTakenDate->setObjectName(QStringLiteral("grpTakenDate"));
  auto *taken = new QGridLayout(grpTakenDate);
  rbtnTakenDateSetFixedDate = new QRadioButton(grpTakenDate);
  rbtnTakenDateSetFixedDate->setObjectName(QStringLiteral("rbtnTakenDateSetFixedDate"));
  edTakenDateDate = DatePicker(grpTakenDate, "edTakenDateDate");
  edTakenDateTime = TimePicker(grpTakenDate, "edTakenDateTime");
  btnTakenDateRemoveDate = new QToolButton(grpTakenDate);
  btnTakenDateRemoveDate->setText(QStringLiteral("X"));
  btnTakenDateInsertDate = new QPushButton(grpTakenDate);
  btnTakenDateInsertDate->setObjectName(QStringLiteral("btnTakenDateInsertDate"));
  auto *fixedRow = new QHBoxLayout;
  fixedRow->addWidget(edTakenDateDate);
  fixedRow->addWidget(edTakenDateTime);
  fixedRow->addWidget(btnTakenDateRemoveDate);
  fixedRow->addStretch(1);
  taken->addWidget(rbtnTakenDateSetFixedDate, 0, 0);
  taken->addLayout(fixedRow, 0, 1);
  // This button has a row to itself because it stands in for the others: ShowDateValues shows it
  // when there is no taken date and hides it when there is one.
  taken->addWidget(btnTakenDateInsertDate, 1, 0, Qt::AlignLeft);

  // Both radio buttons have grpTakenDate as their parent, which makes Qt treat them as an
  // exclusive pair without a button group.
  rbtnTakenDateSetDateOffset = new QRadioButton(grpTakenDate);
  rbtnTakenDateSetDateOffset->setObjectName(QStringLiteral("rbtnTakenDateSetDateOffset"));
  // The shift controls sit in a group of their own, so ShowDateValues can enable or disable them
  // with one call.
  grpTakenDateDateOffset = new QGroupBox(grpTakenDate);
  grpTakenDateDateOffset->setObjectName(QStringLiteral("grpTakenDateDateOffset"));
  auto *shift = new QGridLayout(grpTakenDateDateOffset);
  coTakenDateOffsetOperator = new QComboBox(grpTakenDateDateOffset);
  coTakenDateOffsetOperator->setObjectName(QStringLiteral("coTakenDateOffsetOperator"));
  // The order counts: index 0 is minus and 1 is plus, both where the shift is read and where it is
  // shown.
  coTakenDateOffsetOperator->addItems({QStringLiteral("-"), QStringLiteral("+")});
  edTakenDateOffsetDays = new TWholeNumberSpinBox(grpTakenDateDateOffset);
  edTakenDateOffsetDays->setObjectName(QStringLiteral("edTakenDateOffsetDays"));
  edTakenDateOffsetDays->setRange(0, 32000);
  edTakenDateOffsetTime = TimePicker(grpTakenDateDateOffset, "edTakenDateOffsetTime");
  edTakenDateOffsetTargetDate = DatePicker(grpTakenDateDateOffset, "edTakenDateOffsetTargetDate");
  edTakenDateOffsetTargetTime = TimePicker(grpTakenDateDateOffset, "edTakenDateOffsetTargetTime");
  // These labels have no member variables; the object name is how SetDateCaptions reaches them to
  // set their text.
  auto label = [](QWidget *parent, const char *name) {
    auto *text = new QLabel(parent);
    text->setObjectName(QString::fromLatin1(name));
    return text;
  };
  shift->addWidget(label(grpTakenDateDateOffset, "lblShiftValues"), 0, 0);
  shift->addWidget(coTakenDateOffsetOperator, 1, 0);
  shift->addWidget(edTakenDateOffsetDays, 1, 1);
  shift->addWidget(label(grpTakenDateDateOffset, "lblShiftDays"), 1, 2);
  shift->addWidget(edTakenDateOffsetTime, 1, 3);
  shift->addWidget(label(grpTakenDateDateOffset, "lblShiftTime"), 1, 4);
  shift->addWidget(label(grpTakenDateDateOffset, "lblShiftOr"), 2, 0);
  shift->addWidget(label(grpTakenDateDateOffset, "lblTargetDate"), 3, 0, 1, 2);
  shift->addWidget(edTakenDateOffsetTargetDate, 3, 2, 1, 2);
  shift->addWidget(edTakenDateOffsetTargetTime, 3, 4);
  shift->setColumnStretch(5, 1);
  taken->addWidget(rbtnTakenDateSetDateOffset, 2, 0, Qt::AlignTop);
  taken->addWidget(grpTakenDateDateOffset, 2, 1);

  grpTimezone = new QGroupBox(grpTakenDate);
  grpTimezone->setObjectName(QStringLiteral("grpTimezone"));
  auto *zone = new QHBoxLayout(grpTimezone);
  coTakenDateTimeZone = ZoneCombo(grpTimezone, "coTakenDateTimeZone");
  zone->addWidget(coTakenDateTimeZone, 1);
  taken->addWidget(grpTimezone, 3, 0, 1, 2);
  layout->addWidget(grpTakenDate);

  // Builds one date row and fills the caller's member pointers through the reference parameters.
  // The label helper is captured by reference, so the lambda must not outlive this method.
  auto datePanel = [page, layout, &label](const char *panel, const char *caption, QDateEdit *&date,
                                                QTimeEdit *&time, QComboBox *&zoneBox, QPushButton *&insert,
                                                QToolButton *&remove, const char *dateName, const char *timeName,
                                                const char *zoneName) {
    auto *box = new QWidget(page);
    box->setObjectName(QString::fromLatin1(panel));
    auto *row = new QGridLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // The caption spans the five columns above the boxes, which is why AlignPanelLabels leaves
    // these panels out.
    row->addWidget(label(box, caption), 0, 0, 1, 5);
    date = DatePicker(box, dateName);
    time = TimePicker(box, timeName);
    zoneBox = ZoneCombo(box, zoneName);
    insert = new QPushButton(box);
    remove = new QToolButton(box);
    // "pnlCreatedDate" holds "btnCreatedDateInsert" and "btnCreatedDateRemove".
    const QString field = QString::fromLatin1(panel).mid(3);
    insert->setObjectName(QStringLiteral("btn") + field + QStringLiteral("Insert"));
    remove->setObjectName(QStringLiteral("btn") + field + QStringLiteral("Remove"));
    remove->setText(QStringLiteral("X"));
    row->addWidget(insert, 1, 0);
    row->addWidget(date, 1, 1);
    row->addWidget(time, 1, 2);
    row->addWidget(remove, 1, 3);
    row->addWidget(zoneBox, 1, 4);
    row->setColumnStretch(4, 1);
    layout->addWidget(box);
    // The grid is returned so that the caller can add further rows, as is done with the check box
    // of the created date.
    return row;
  };
  QGridLayout *created = datePanel("pnlCreatedDate", "lblCreatedDate", edCreatedDateDate, edCreatedDateTime,
                                   coCreatedDateTimeZone, btnCreatedDateInsert, btnCreatedDateRemove,
                                   "edCreatedDateDate", "edCreatedDateTime", "coCreatedDateTimeZone");
  cbtnFromTakenDate = new QCheckBox(page);
  cbtnFromTakenDate->setObjectName(QStringLiteral("cbtnFromTakenDate"));
  created->addWidget(cbtnFromTakenDate, 2, 1, 1, 4);
  datePanel("pnlReleaseDate", "lblReleaseDate", edReleaseDateDate, edReleaseDateTime, coReleaseDateTimeZone,
            btnReleaseDateInsert, btnReleaseDateRemove, "edReleaseDateDate", "edReleaseDateTime",
            "coReleaseDateTimeZone");
  layout->addStretch(1);

  // Every reaction reads the widgets into the form and shows the form again, but for the box typed
  // into, which holds what is typed; the guard keeps the program's own settings of the widgets from
  // counting as typing.
  auto react = [this](auto change) {
    // The generic parameters swallow whatever a signal sends, so one wrapper serves date, time,
    // index, toggle and click signals alike.
    return [this, change](auto &&...) {
      if (FDateGuard || FLoading) return;
      // The form is changed first and then shown in full, so values that depend on the changed one
      // are refreshed with it.
      change();
      // sender() is the widget whose signal is being handled. ShowDateValues does not write to the
      // date, time or days box named here, which leaves cursor and half-typed text alone.
      ShowDateValues(qobject_cast<QWidget *>(sender()));
    };
  };
  // Either picker triggers a read of both, as the form keeps date and time in one value.
  auto readFixed = react([this] { FDateForm.SetFixedTakenDate(ValueOf(edTakenDateDate, edTakenDateTime)); });
  connect(edTakenDateDate, &QDateEdit::dateChanged, this, readFixed);
  connect(edTakenDateTime, &QTimeEdit::timeChanged, this, readFixed);
  auto readShift = react([this] {
    // The parts are sign, days and seconds: minus, 2 days and 01:30:00 become true, 2 and 5400.
    FDateForm.SetShiftParts({coTakenDateOffsetOperator->currentIndex() == 0, edTakenDateOffsetDays->value(),
                             QTime(0, 0).secsTo(edTakenDateOffsetTime->time())});
  });
  connect(coTakenDateOffsetOperator, &QComboBox::currentIndexChanged, this, readShift);
  connect(edTakenDateOffsetDays, &QSpinBox::valueChanged, this, readShift);
  connect(edTakenDateOffsetTime, &QTimeEdit::timeChanged, this, readShift);
  // A target date is the other way to give the shift; after the form has taken it, ShowDateValues
  // reads both the parts and the target back from the form.
  auto readTarget =
      react([this] { FDateForm.SetTarget(ValueOf(edTakenDateOffsetTargetDate, edTakenDateOffsetTargetTime)); });
  connect(edTakenDateOffsetTargetDate, &QDateEdit::dateChanged, this, readTarget);
  connect(edTakenDateOffsetTargetTime, &QTimeEdit::timeChanged, this, readTarget);
  // Only one button of the pair is connected. Choosing either one toggles this one too, so a
  // second connection would handle the same choice twice.
  connect(rbtnTakenDateSetFixedDate, &QRadioButton::toggled, this,
          react([this] { FDateForm.ChooseShift(!rbtnTakenDateSetFixedDate->isChecked()); }));
  connect(btnTakenDateInsertDate, &QPushButton::clicked, this, react([this] {
            // With no current image there is no original date, and 0 is passed instead. Slot 0
            // holds the taken date; the created and release dates use slots 1 and 2.
            const double original = FCurrentIndex >= 0 ? FOriginalDates[FCurrentIndex][0] : 0;
            FDateForm.InsertTakenDate(original, Now());
          }));
  // Removing the taken date is done by setting its value to 0.
  connect(btnTakenDateRemoveDate, &QToolButton::clicked, this, react([this] { FDateForm.SetFixedTakenDate(0); }));
  // activated comes from the user's choice alone, not from setCurrentIndex, so filling the box in
  // the program does not count as a choice.
  connect(coTakenDateTimeZone, &QComboBox::activated, this,
          react([this] { FDateForm.SelectTakenZone(coTakenDateTimeZone->currentIndex()); }));
  connect(cbtnFromTakenDate, &QCheckBox::toggled, this,
          react([this] { FDateForm.SetSyncCreatedDate(cbtnFromTakenDate->isChecked()); }));

  struct TDateControls {
    TField field;
    // The index of this date among the original dates of an image.
    int slot;
    QDateEdit *date;
    QTimeEdit *time;
    QComboBox *zone;
    QPushButton *insert;
    QToolButton *remove;
  };
  for (const TDateControls &c : {TDateControls{TField::IptcCreatedDate, 1, edCreatedDateDate, edCreatedDateTime,
                                               coCreatedDateTimeZone, btnCreatedDateInsert, btnCreatedDateRemove},
                                 TDateControls{TField::IptcReleaseDate, 2, edReleaseDateDate, edReleaseDateTime,
                                               coReleaseDateTimeZone, btnReleaseDateInsert, btnReleaseDateRemove}}) {
    // The struct is captured by copy because the list it comes from is gone when the loop ends,
    // while the connections live on.
    auto readDate = react([this, c] { FDateForm.SetDateValue(c.field, ValueOf(c.date, c.time)); });
    connect(c.date, &QDateEdit::dateChanged, this, readDate);
    connect(c.time, &QTimeEdit::timeChanged, this, readDate);
    // Each field has a zone box of its own in the form, and the position in the combo box is
    // passed to it as it is. The list shown must therefore have the same order as the entries
    // there, which ShowZoneBox sees to.
    connect(c.zone, &QComboBox::activated, this,
            react([this, c] { FDateForm.ZoneBox(c.field).SelectIndex(c.zone->currentIndex()); }));
    connect(c.insert, &QPushButton::clicked, this, react([this, c] {
              const double original = FCurrentIndex >= 0 ? FOriginalDates[FCurrentIndex][c.slot] : 0;
              FDateForm.InsertDate(c.field, original, Now());
            }));
    connect(c.remove, &QToolButton::clicked, this, react([this, c] { FDateForm.RemoveDate(c.field); }));
  }
  return page;
}

void TfrmEditLocation::SetDateCaptions() {
  const QString colon = QStringLiteral(":");
  grpTakenDate->setTitle(TranslateText(QStringLiteral("Taken Date")));
  rbtnTakenDateSetFixedDate->setText(TranslateText(QStringLiteral("Set to Fixed Date")) + colon);
  rbtnTakenDateSetDateOffset->setText(TranslateText(QStringLiteral("Time Shift")) + colon);
  btnTakenDateRemoveDate->setToolTip(TranslateText(QStringLiteral("Remove")));
  btnCreatedDateRemove->setToolTip(TranslateText(QStringLiteral("Remove")));
  btnReleaseDateRemove->setToolTip(TranslateText(QStringLiteral("Remove")));
  // The three insert buttons share one caption, as do the three remove buttons their tool tip.
  for (QPushButton *insert : {btnTakenDateInsertDate, btnCreatedDateInsert, btnReleaseDateInsert})
    insert->setText(TranslateText(QStringLiteral("Insert")));
  grpTimezone->setTitle(TranslateText(QStringLiteral("Time Zone")));
  cbtnFromTakenDate->setText(TranslateText(QStringLiteral("Get from Taken Date")));
  const std::pair<const char *, QString> labels[] = {
      {"lblShiftValues", TranslateText(QStringLiteral("Shift Values")) + colon},
      {"lblShiftDays", TranslateText(QStringLiteral("Days"))},
      {"lblShiftTime", TranslateText(QStringLiteral("Hours, Minutes and Seconds"))},
      {"lblShiftOr", TranslateText(QStringLiteral("or"))},
      {"lblTargetDate", TranslateText(QStringLiteral("Target Date")) + colon},
      {"lblCreatedDate", GetImageDataItemCaption(TField::IptcCreatedDate, false) + colon},
      {"lblReleaseDate", GetImageDataItemCaption(TField::IptcReleaseDate, false) + colon}};
  for (const auto &[name, text] : labels) {
    // The labels are searched from the dialog down, so they are found even while a panel is in the
    // custom view. A name without a label is skipped.
    if (auto *found = findChild<QLabel *>(QString::fromLatin1(name))) found->setText(text);
  }
}

void TfrmEditLocation::ShowZoneBox(QComboBox *combo, const TTimeZoneBox &box) {
  // The entries are compared first, and the list is refilled only when they differ; this method
  // runs after each change on the page, and a refill would also drop the current item.
  bool same = combo->count() == static_cast<int>(box.Entries.size());
  for (int i = 0; same && i < combo->count(); ++i)
    same = combo->itemData(i).toString() == box.Entries[i].Id && combo->itemText(i) == box.Entries[i].Text;
  if (!same) {
    combo->clear();
    // An entry without a text of its own is shown by its Id. The Id is stored as item data as
    // well, since the comparison above reads it there.
    for (const TTimeZoneChoice &entry : box.Entries)
      combo->addItem(entry.Text.isEmpty() ? entry.Id : entry.Text, entry.Id);
  }
  // Set after any refill, because clearing the list loses the selection.
  combo->setCurrentIndex(box.Selected);
  combo->setVisible(box.Visible);
}

// Shows the whole state of the date form. typedInto is the widget the user is working in, or null
// to write them all; its own value is not written back, but its visibility, enabled state and mark
// are still updated.
void TfrmEditLocation::ShowDateValues(const QWidget *typedInto) {
  const auto showDate = [typedInto](QDateEdit *edit, double value) {
    if (edit != typedInto) edit->setDate(DatePart(value));
  };
  const auto showTime = [typedInto](QTimeEdit *edit, double value) {
    if (edit != typedInto) edit->setTime(TimePart(value));
  };
  // The former guard is put back at the end instead of being cleared, so a caller that already
  // holds it keeps it.
  const bool wasGuarded = FDateGuard;
  // The setters below emit the same signals as typing does. Without the guard each would run a
  // reaction, which would read half-updated widgets back into the form.
  FDateGuard = true;
  TEditDateForm &form = FDateForm;
  const bool hasTaken = form.HasTakenDate();
  const double fixed = form.FixedTakenDate();
  // Without a taken date there is nothing to fix, shift or give a zone, so all of this is hidden
  // and the insert button takes its place.
  for (QWidget *control : std::initializer_list<QWidget *>{rbtnTakenDateSetFixedDate, edTakenDateDate,
                                                           edTakenDateTime, btnTakenDateRemoveDate,
                                                           rbtnTakenDateSetDateOffset, grpTakenDateDateOffset,
                                                           grpTimezone})
    control->setVisible(hasTaken);
  btnTakenDateInsertDate->setVisible(!hasTaken);
  // When there is no date the pickers are hidden and keep their last values.
  if (hasTaken) {
    showDate(edTakenDateDate, fixed);
    showTime(edTakenDateTime, fixed);
    const TDateShiftParts parts = form.ShiftParts();
    coTakenDateOffsetOperator->setCurrentIndex(parts.negative ? 0 : 1);
    if (edTakenDateOffsetDays != typedInto) edTakenDateOffsetDays->setValue(parts.days);
    // Seconds are turned into a fraction of a day for TimePart: 5400 / 86400 is 0.0625, which is
    // shown as 01:30:00.
    showTime(edTakenDateOffsetTime, parts.seconds / 86400.0);
    showDate(edTakenDateOffsetTargetDate, form.Target());
    showTime(edTakenDateOffsetTargetTime, form.Target());
  }
  // Both calls are needed. Qt does not let the checked button of an exclusive pair be unchecked
  // directly, so when the shift is chosen this call does nothing and checking the other button
  // does the work.
  rbtnTakenDateSetFixedDate->setChecked(!form.ShiftChosen());
  rbtnTakenDateSetDateOffset->setChecked(form.ShiftChosen());
  ShowZoneBox(coTakenDateTimeZone, form.TakenZone());
  grpTimezone->setVisible(hasTaken);

  // While the created date is taken over from the taken date its own controls are disabled; the
  // release date is not affected.
  const bool sync = form.SyncCreatedDate();
  cbtnFromTakenDate->setChecked(sync);
  struct TDateControls {
    TField field;
    QDateEdit *date;
    QTimeEdit *time;
    QComboBox *zone;
    QPushButton *insert;
    QToolButton *remove;
    bool enabled;
  };
  for (const TDateControls &c :
       {TDateControls{TField::IptcCreatedDate, edCreatedDateDate, edCreatedDateTime, coCreatedDateTimeZone,
                      btnCreatedDateInsert, btnCreatedDateRemove, !sync},
        TDateControls{TField::IptcReleaseDate, edReleaseDateDate, edReleaseDateTime, coReleaseDateTimeZone,
                      btnReleaseDateInsert, btnReleaseDateRemove, true}}) {
    const double value = form.DateValue(c.field);
    // Zero means no date, and the small margin absorbs rounding: 1e-6 of a day is less than a
    // tenth of a second.
    const bool present = value > 1e-6;
    ShowZoneBox(c.zone, form.ZoneBox(c.field));
    // The zone box is not in this list, as ShowZoneBox has just set its visibility from the form's
    // own flag.
    for (QWidget *control : std::initializer_list<QWidget *>{c.date, c.time, c.remove}) control->setVisible(present);
    c.insert->setVisible(!present);
    if (present) {
      showDate(c.date, value);
      showTime(c.time, value);
    }
    // The insert button is included, so a date that follows the taken date can be neither typed,
    // inserted nor removed by hand.
    for (QWidget *control : std::initializer_list<QWidget *>{c.date, c.time, c.zone, c.insert, c.remove})
      control->setEnabled(c.enabled);
    // Date and zone of these fields share one mark, whereas the taken date and its zone are
    // compared separately further down.
    const bool marked = form.DateDiffers(c.field);
    for (QWidget *control : std::initializer_list<QWidget *>{c.date, c.time, c.zone}) SetBold(control, marked);
  }

  // Enabled states and marks of the taken date.
  const bool fixedChosen = !form.ShiftChosen();
  // Applies to the insert button too, so the fixed date can be changed only while the fixed choice
  // is active.
  for (QWidget *control : std::initializer_list<QWidget *>{edTakenDateDate, edTakenDateTime, btnTakenDateRemoveDate,
                                                           btnTakenDateInsertDate})
    control->setEnabled(fixedChosen);
  // A shift needs a date to start from, so the choice is open only when there is one; 1e-5 of a
  // day is a little under a second.
  rbtnTakenDateSetDateOffset->setEnabled(fixed > 1e-5);
  grpTakenDateDateOffset->setEnabled(form.ShiftChosen());
  SetBold(edTakenDateDate, form.TakenDateDiffers());
  SetBold(edTakenDateTime, form.TakenDateDiffers());
  SetBold(coTakenDateTimeZone, form.TakenZoneDiffers());
  for (QWidget *control : std::initializer_list<QWidget *>{coTakenDateOffsetOperator, edTakenDateOffsetDays,
                                                           edTakenDateOffsetTime, edTakenDateOffsetTargetDate,
                                                           edTakenDateOffsetTargetTime})
    SetBold(control, form.ShiftDiffers());
  // Put back before the marks are refreshed, as all the date widgets have been written by now.
  FDateGuard = wasGuarded;
  RefreshMarks();
}

}  // namespace quorvel
