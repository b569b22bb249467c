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
  // The user changed a field or pressed Reset.
  void FieldsEdited();

 private:
  void UpdateStates();
  bool FSetting = false;
};

// Keeps several offset groups showing one offset: a group the user edits is normalised and copied
// into the others, and the "add offset" check boxes follow the one clicked.
class TSyncOffsetLink : public QObject {
  Q_OBJECT

 public:
  TSyncOffsetLink(std::vector<TSyncOffsetGroup *> groups, QObject *parent = nullptr);

  double Offset() const;
  void SetOffset(double days);
  bool AddOffsetToTakenDate() const;
  void SetAddOffsetToTakenDate(bool add);

 Q_SIGNALS:
  void OffsetChanged();

 private:
  void OnGroupEdited(TSyncOffsetGroup *group);

  std::vector<TSyncOffsetGroup *> FGroups;
  bool FBusy = false;
};

}  // namespace quorvel
