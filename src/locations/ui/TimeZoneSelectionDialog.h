#pragma once

#include "locations/TimeZoneSelection.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace quorvel {

// Asks which time zone date-time values without one are in: the system's or one of the database.
class TfrmTimeZoneSelection : public QDialog {
  Q_OBJECT

 public:
  // The result of btnEditImages: the caller opens the edit dialog.
  static constexpr int kEditImages = 8;

  TfrmTimeZoneSelection(QWidget *owner, TTimeZoneSelectionSettings &settings, const TOlsonTZData &data,
                        const QStringList &fileNames, const QList<double> &imageDates);
  static std::unique_ptr<TfrmTimeZoneSelection> CreateForDate(QWidget *owner, TTimeZoneSelectionSettings &settings,
                                                              const TOlsonTZData &data, double date);

  double GetOffset(double date) const { return FSelection->GetOffset(date); }
  QString GetZoneId() const { return FSelection->GetZoneId(); }
  const TTimeZoneSelection &Selection() const { return *FSelection; }

  QLabel *lblInfo;
  QRadioButton *rbtnUseSystem;
  QRadioButton *rbtnUseZoneID;
  QComboBox *coTimezones;
  QPushButton *btnEditImages;
  QPushButton *btnOk;
  QPushButton *btnCancel;

 private:
  TfrmTimeZoneSelection(QWidget *owner, std::unique_ptr<TTimeZoneSelection> selection);
  void UpdateControlStates();

  std::unique_ptr<TTimeZoneSelection> FSelection;
};

// Shows the question for one date; on OK gives the offset at the date and the selected zone id.
bool ExecuteTimeZoneSelection(QWidget *owner, double &offset, QString &zoneId, TTimeZoneSelectionSettings &settings,
                              const TOlsonTZData &data, double date);

}  // namespace quorvel
