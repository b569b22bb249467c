#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "search/ImageSearch.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QToolButton;

namespace quorvel {

class TImageData;
class TLocationFavorites;

// Edits one "nearby" coordinate condition: images within a distance of the current image, the map's
// position or a location favourite. "Advanced..." hands the condition on to the full search dialog.
class TfrmSearchNearby : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  TfrmSearchNearby(QWidget *owner, const QByteArray &conditionText, TImageData *image,
                   const TLocationFavorites &favorites, const QString &favoriteName, double mapLatitude,
                   double mapLongitude);
  ~TfrmSearchNearby() override;

  QByteArray GetConditionText() const;
  bool GetApplyToSubfolders() const;
  void SetApplyToSubfolders(bool value);
  bool AdvancedRequested() const { return FAdvancedRequested; }

  // The condition as the dialog holds it.
  const TImageSearchItemCoordinate &Condition() const { return *FCondition; }
  void ChooseReference(TImageSearchReference reference);
  void ChooseFavorite(int index);
  void ChooseUnit(TImageSearchDistanceUnit unit);

  QToolButton *btnCompareTo;
  QMenu *mnuCompareTo;
  QLabel *lblFavorites;
  QComboBox *coFavorites;
  QDoubleSpinBox *edRadius;
  QToolButton *btnUnit;
  QMenu *mnuUnit;
  QCheckBox *cbtnApplyToSubfolders;
  QPushButton *btnAdvanced;

 private:
  void ShowDistance();

  std::unique_ptr<TImageSearchItemCoordinate> FCondition;
  const TLocationFavorites &FFavorites;
  bool FImageHasPosition = false;
  bool FMapPositionValid = false;
  bool FAdvancedRequested = false;
};

}  // namespace quorvel
