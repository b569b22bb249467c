#pragma once

#include "geo/Countries.h"
#include "locations/LocationInfo.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;

namespace quorvel {

class TImageView;

class TImageData;

// Lets the user choose and correct one of several place candidates for an image.
class TfrmSelectStateAndCity : public QDialog {
  Q_OBJECT

 public:
  // Null lists are read from and written to the value histories of the settings file.
  TfrmSelectStateAndCity(QWidget *owner, std::vector<std::unique_ptr<TLocationInfo>> &candidates, const QString &lang,
                         QStringList *states, QStringList *cities, QStringList *sublocations,
                         const QString &settingsFile, bool miles);

  void SetMultiple(bool furtherImages);
  void SetImage(TImageData *image);
  int SelectedIndex() const;

  QListWidget *lbStatesAndCities;
  QComboBox *coCountryCode;
  QComboBox *coCountry;
  QComboBox *coState;
  QComboBox *coCity;
  QComboBox *coSublocation;
  QWidget *pnlPreview;
  TImageView *ImageView;  // owned by the panel
  QPushButton *btnSelect;
  QPushButton *btnSelectForAll;
  QPushButton *btnSelectNearestForAll;
  QPushButton *btnCancel;

 protected:
  void reject() override;
  // The focus goes to the first empty box of state, city and sublocation.
  void showEvent(QShowEvent *event) override;

 private:
  // A country typed that the table knows chooses its code.
  void CountryLeft();
  void SelectionChanged();
  void ApplyEdits(int result);

  std::vector<std::unique_ptr<TLocationInfo>> &FCandidates;
  TCountries FCountries;
  QStringList *FLists[3];
  QString FSettingsFile;
};

}  // namespace quorvel
