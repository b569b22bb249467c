/*
 * Edits a camera offset as days, hours, minutes and seconds, and keeps several such groups in
 * step. A group reports each user change and the end of an edit as separate signals; the link
 * answers the first by copying the raw fields to the other groups and the second by writing
 * carried fields to all of them. Because SetFields is silent, a copy doesn't come back as a new
 * edit.
 */
#include "tracks/ui/SyncOffsetGroup.h"

#include "common/ui/NumberBoxes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace quorvel {

namespace {

constexpr int kMaxTyped = 99999;

QSpinBox *NewSpin(int min, int max, QWidget *parent) {
  auto *spin = new TWholeNumberSpinBox(parent);
  spin->setRange(min, max);
  return spin;
}

}  // namespace

TSyncOffsetGroup::TSyncOffsetGroup(const QString &title, int minDays, int maxDays, QWidget *parent)
    : QGroupBox(title, parent) {
  edDays = NewSpin(minDays, maxDays, this);
  // Wide ranges so that 90 seconds or 25 hours can be typed; the carry on leaving the box brings
  // them back into -59..59 and -23..23.
  edHours = NewSpin(-kMaxTyped, kMaxTyped, this);
  edMinutes = NewSpin(-kMaxTyped, kMaxTyped, this);
  edSeconds = NewSpin(-kMaxTyped, kMaxTyped, this);
  btnReset = new QPushButton(tr("Reset"), this);
  cbtnAddOffsetToTakenDate = new QCheckBox(tr("Add Offset Values to EXIF Taken Date"), this);

  auto *grid = new QGridLayout(this);
  const QString captions[] = {tr("Days"), tr("Hours"), tr("Minutes"), tr("Seconds")};
  QSpinBox *spins[] = {edDays, edHours, edMinutes, edSeconds};
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(new QLabel(captions[i] + QLatin1Char(':'), this), 0, i);
    grid->addWidget(spins[i], 1, i);
    // The buttons follow every change, but only a change made outside SetFields counts as the
    // user's edit.
    connect(spins[i], &QSpinBox::valueChanged, this, [this] {
      UpdateStates();
      if (!FSetting) Q_EMIT FieldsEdited();
    });
    connect(spins[i], &QSpinBox::editingFinished, this, &TSyncOffsetGroup::FieldsFinished);
  }
  grid->addWidget(btnReset, 1, 4);
  grid->addWidget(cbtnAddOffsetToTakenDate, 2, 0, 1, 5);
  // SetFields announces nothing, so FieldsFinished has to be sent by hand for a link to carry the
  // zeros to the other groups.
  connect(btnReset, &QPushButton::clicked, this, [this] {
    SetFields({});
    Q_EMIT FieldsFinished();
  });
  UpdateStates();
}

TSyncOffsetFields TSyncOffsetGroup::Fields() const {
  return {edDays->value(), edHours->value(), edMinutes->value(), edSeconds->value()};
}

// FSetting holds back FieldsEdited while the four boxes change one after another, so no listener
// sees a half-set offset.
void TSyncOffsetGroup::SetFields(const TSyncOffsetFields &fields) {
  FSetting = true;
  edDays->setValue(fields.Days);
  edHours->setValue(fields.Hours);
  edMinutes->setValue(fields.Minutes);
  edSeconds->setValue(fields.Seconds);
  FSetting = false;
  UpdateStates();
}

void TSyncOffsetGroup::UpdateStates() {
  const bool hasOffset = Fields() != TSyncOffsetFields{};
  btnReset->setEnabled(hasOffset);
  cbtnAddOffsetToTakenDate->setEnabled(hasOffset);
}

TSyncOffsetLink::TSyncOffsetLink(std::vector<TSyncOffsetGroup *> groups, QObject *parent)
    : QObject(parent), FGroups(std::move(groups)) {
  for (TSyncOffsetGroup *group : FGroups) {
    // The edited group is passed along so that its own boxes aren't rewritten under the user's
    // cursor.
    connect(group, &TSyncOffsetGroup::FieldsEdited, this, [this, group] { ShowInAll(group->Fields(), group); });
    connect(group, &TSyncOffsetGroup::FieldsFinished, this, [this, group] { Normalise(group); });
    // The clicked signal comes from the user and not from setChecked, so ticking the other boxes
    // doesn't start another round.
    connect(group->cbtnAddOffsetToTakenDate, &QCheckBox::clicked, this, &TSyncOffsetLink::SetAddOffsetToTakenDate);
  }
}

// The groups show the same offset, so the first one speaks for all; without groups it is 0.
double TSyncOffsetLink::Offset() const { return FGroups.empty() ? 0 : FGroups.front()->Offset(); }

void TSyncOffsetLink::SetOffset(double days) {
  const TSyncOffsetFields fields = TSyncOffsetFields::FromDays(days);
  for (TSyncOffsetGroup *group : FGroups) group->SetFields(fields);
  Q_EMIT OffsetChanged();
}

bool TSyncOffsetLink::AddOffsetToTakenDate() const {
  return !FGroups.empty() && FGroups.front()->cbtnAddOffsetToTakenDate->isChecked();
}

void TSyncOffsetLink::SetAddOffsetToTakenDate(bool add) {
  for (TSyncOffsetGroup *group : FGroups) group->cbtnAddOffsetToTakenDate->setChecked(add);
}

void TSyncOffsetLink::Normalise() {
  if (!FGroups.empty()) Normalise(FGroups.front());
}

// Names no group to leave out, so the edited one is rewritten too. Example: 90 seconds become 1
// minute and 30 seconds everywhere.
void TSyncOffsetLink::Normalise(TSyncOffsetGroup *group) { ShowInAll(group->Fields().Normalised()); }

void TSyncOffsetLink::ShowInAll(const TSyncOffsetFields &fields, const TSyncOffsetGroup *typedInto) {
  // Setting the fields fires no edit, but a spin box clamping a carried value could.
  if (FBusy) return;
  FBusy = true;
  for (TSyncOffsetGroup *each : FGroups)
    if (each != typedInto) each->SetFields(fields);
  FBusy = false;
  // Sent once, after every group has been updated, so a listener that reads Offset gets the new
  // value.
  Q_EMIT OffsetChanged();
}

}  // namespace quorvel
