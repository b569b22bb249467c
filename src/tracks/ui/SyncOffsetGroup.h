#pragma once

#include "tracks/sync/SyncOffsetFields.h"

#include <QGroupBox>
#include <vector>

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace quorvel {

// One group of the camera offset: days, hours, minutes and seconds, a Reset button and the
// "add offset to the taken date" check box, both enabled only while the offset is not 0.
class TSyncOffsetGroup : public QGroupBox {
  Q_OBJECT

 public:
  TSyncOffsetGroup(const QString &title, int minDays, int maxDays, QWidget *parent = nullptr);

  TSyncOffsetFields Fields() const;
  // Shows the fields without announcing a change.
  void SetFields(const TSyncOffsetFields &fields);
  double Offset() const { return Fields().ToDays(); }

  QSpinBox *edDays;
  QSpinBox *edHours;
  QSpinBox *edMinutes;
  QSpinBox *edSeconds;
  QPushButton *btnReset;
  QCheckBox *cbtnAddOffsetToTakenDate;

 Q_SIGNALS:
  // The user changed a field, key by key.
  void FieldsEdited();
  // The user left a field or pressed Reset.
  void FieldsFinished();

 private:
  void UpdateStates();
  bool FSetting = false;
};

// Keeps several offset groups showing one offset: a group the user edits is copied into the others
// at every key and normalised when its field is left (a carry at every key would turn the 24 of a
// corrected "23" into a day that the correction no longer takes back), and the "add offset" check
// boxes follow the one clicked.
class TSyncOffsetLink : public QObject {
  Q_OBJECT

 public:
  TSyncOffsetLink(std::vector<TSyncOffsetGroup *> groups, QObject *parent = nullptr);

  double Offset() const;
  void SetOffset(double days);
  bool AddOffsetToTakenDate() const;
  void SetAddOffsetToTakenDate(bool add);
  // Carries the fields as leaving a field does, for an OK that comes while the user is still in one.
  void Normalise();

 Q_SIGNALS:
  void OffsetChanged();

 private:
  void Normalise(TSyncOffsetGroup *group);
  // Shows the fields in every group but the one they are being typed into.
  void ShowInAll(const TSyncOffsetFields &fields, const TSyncOffsetGroup *typedInto = nullptr);

  std::vector<TSyncOffsetGroup *> FGroups;
  bool FBusy = false;
};

}  // namespace quorvel
