/*
 * Edits a single coordinate condition that lives in FCondition. The constructor parses it, settles
 * which reference can be used and builds the controls; after that the Choose methods write to the
 * condition first and then refresh what is shown. The distance box works the other way round: its
 * value goes into the condition when editing ends and again when OK or "Advanced..." is clicked.
 * The caller takes the result from GetConditionText and tells the two ways of accepting apart with
 * AdvancedRequested.
 */
#include "locations/ui/SearchNearby.h"

#include "common/text/TextCatalog.h"
#include "common/text/Translation.h"
#include "common/ui/NumberBoxes.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"
#include "locations/LocationFavorites.h"
#include "search/ImageSearchCaptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace quorvel {

namespace {

// The handlers that set the check marks match menu actions to these two arrays by index, so each
// menu must hold exactly these entries in this order.
constexpr TImageSearchReference kReferences[] = {TImageSearchReference::CurrentImage,
                                                 TImageSearchReference::MapPosition, TImageSearchReference::Favorite};
constexpr TImageSearchDistanceUnit kUnits[] = {TImageSearchDistanceUnit::Meters, TImageSearchDistanceUnit::Kilometers,
                                               TImageSearchDistanceUnit::Miles, TImageSearchDistanceUnit::Feet};

}  // namespace

// Keeps a reference to favorites, which must outlive the dialog. The image may be null; it is read
// only during construction and not kept.
TfrmSearchNearby::TfrmSearchNearby(QWidget *owner, const QByteArray &conditionText, TImageData *image,
                                   const TLocationFavorites &favorites, const QString &favoriteName,
                                   double mapLatitude, double mapLongitude)
    : TfrmQuorvelCustomForm(owner), FCondition(std::make_unique<TImageSearchItemCoordinate>(nullptr)),
      FFavorites(favorites) {
  using R = TImageSearchReference;
  if (!conditionText.isEmpty()) FCondition->ParseText(conditionText);
  // Forced after parsing, so text that held another operator is still edited as a nearby
  // condition.
  FCondition->Operator = TImageSearchCoordinateOperator::Nearby;
  // Replaces the parsed name but leaves the reference alone: a condition that compares to the map
  // position still does so.
  if (!favoriteName.isEmpty()) FCondition->FavoriteName = favoriteName;
  if (FCondition->Reference == R::Favorite &&
      (FCondition->FavoriteName.isEmpty() || favorites.IndexOfName(FCondition->FavoriteName) < 0))
    FCondition->Reference = R::CurrentImage;
  // Used for the first fallback only. The menu entry depends on FImageHasPosition instead, so the
  // reference is checked against that flag again at the end of the constructor.
  const bool imagePositionValid =
      image && IsValidCoordinate(image->GetLatitude(0), image->GetLongitude(0));
  if (FCondition->Reference == R::CurrentImage && !imagePositionValid) FCondition->Reference = R::MapPosition;
  FImageHasPosition = image && image->HasPosition(0);
  FMapPositionValid = IsValidCoordinate(mapLatitude, mapLongitude);

  setWindowTitle(TranslateText(QStringLiteral("Search For Nearby Images")));

  btnCompareTo = new QToolButton(pnlBack);
  btnCompareTo->setPopupMode(QToolButton::InstantPopup);
  mnuCompareTo = new QMenu(btnCompareTo);
  btnCompareTo->setMenu(mnuCompareTo);
  for (R reference : kReferences) {
    QAction *action = mnuCompareTo->addAction(GetCoordinateReferenceName(reference));
    action->setCheckable(true);
    action->setEnabled(reference != R::CurrentImage || FImageHasPosition);
    if (reference == R::MapPosition) action->setEnabled(FMapPositionValid);
    connect(action, &QAction::triggered, this, [this, reference] { ChooseReference(reference); });
  }
  // Triggering a checkable action toggles its mark, so the marks are set afresh from the condition
  // each time the menu opens.
  connect(mnuCompareTo, &QMenu::aboutToShow, this, [this] {
    const QList<QAction *> actions = mnuCompareTo->actions();
    for (int i = 0; i < actions.size(); ++i) actions[i]->setChecked(kReferences[i] == FCondition->Reference);
  });

  lblFavorites = new QLabel(TrWithCatalogColon("Favorite"), pnlBack);
  coFavorites = new QComboBox(pnlBack);
  for (int i = 0; i < favorites.GetCount(); ++i) coFavorites->addItem(favorites.GetItem(i)->Name);
  // MatchFixedString ignores case. If no name matches, the first favourite is shown; with no
  // favourites the index stays -1.
  int selected = coFavorites->findText(FCondition->FavoriteName, Qt::MatchFixedString);
  if (selected < 0) selected = coFavorites->findText(favoriteName, Qt::MatchFixedString);
  coFavorites->setCurrentIndex(selected < 0 && coFavorites->count() > 0 ? 0 : selected);
  // The activated signal comes from a user's choice only, so setting the index in code does not
  // replace the distance with a favourite's radius.
  connect(coFavorites, &QComboBox::activated, this, &TfrmSearchNearby::ChooseFavorite);

  edRadius = new TDecimalSpinBox(pnlBack);
  edRadius->setRange(0, 1e9);
  edRadius->setDecimals(3);
  connect(edRadius, &QDoubleSpinBox::editingFinished, this, [this] { FCondition->Distance = edRadius->value(); });

  btnUnit = new QToolButton(pnlBack);
  btnUnit->setPopupMode(QToolButton::InstantPopup);
  mnuUnit = new QMenu(btnUnit);
  btnUnit->setMenu(mnuUnit);
  for (TImageSearchDistanceUnit unit : kUnits) {
    QAction *action = mnuUnit->addAction(GetDistanceUnitName(unit));
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, unit] { ChooseUnit(unit); });
  }
  connect(mnuUnit, &QMenu::aboutToShow, this, [this] {
    const QList<QAction *> actions = mnuUnit->actions();
    for (int i = 0; i < actions.size(); ++i) actions[i]->setChecked(kUnits[i] == FCondition->DistanceUnit);
  });

  cbtnApplyToSubfolders = new QCheckBox(TranslateText(QStringLiteral("Include Subfolders (by Using Filter)")), pnlBack);
  btnAdvanced = new QPushButton(TranslateText(QStringLiteral("Advanced")) + QStringLiteral("..."), pnlBack);
  // Stores the distance before closing, as the OK handler does: a click that does not take the
  // focus from the box emits no editingFinished, and the typed value would be lost.
  connect(btnAdvanced, &QPushButton::clicked, this, [this] {
    FCondition->Distance = edRadius->value();
    FAdvancedRequested = true;
    accept();
  });
  connect(btnOk, &QPushButton::clicked, this, [this] { FCondition->Distance = edRadius->value(); });

  auto *form = new QFormLayout;
  form->addRow(TrWithCatalogColon("Compare to"), btnCompareTo);
  form->addRow(lblFavorites, coFavorites);
  form->addRow(TrWithCatalogColon("Max. Distance"), edRadius);
  form->addRow(TrWithCatalogColon("Unit"), btnUnit);
  ContentLayout->addLayout(form);
  ContentLayout->addWidget(cbtnApplyToSubfolders);
  ButtonLayout->insertWidget(0, btnAdvanced);
  btnHelp->hide();

  // Resolved once more against what the menu offers.
  if (FCondition->Reference == R::CurrentImage && !FImageHasPosition) FCondition->Reference = R::MapPosition;
  // The last fallback. For example, a condition on a deleted favourite, with no image and no valid
  // map position, goes from Favorite to CurrentImage, to MapPosition and back to Favorite, where
  // ChooseReference takes the name the box shows.
  if (FCondition->Reference == R::MapPosition && !FMapPositionValid) FCondition->Reference = R::Favorite;
  ChooseReference(FCondition->Reference);
  ShowDistance();
  btnUnit->setText(GetDistanceUnitName(FCondition->DistanceUnit));
}

TfrmSearchNearby::~TfrmSearchNearby() = default;

// The box rounds to three decimals while FCondition keeps the full value until the box is next
// read: 0.3761232 is shown as 0.376.
void TfrmSearchNearby::ShowDistance() {
  const QSignalBlocker blocker(edRadius);
  edRadius->setValue(FCondition->Distance);
}

QByteArray TfrmSearchNearby::GetConditionText() const { return FCondition->GetText(); }

// A disabled check box counts as off, whatever its mark says.
bool TfrmSearchNearby::GetApplyToSubfolders() const {
  return cbtnApplyToSubfolders->isEnabled() && cbtnApplyToSubfolders->isChecked();
}

void TfrmSearchNearby::SetApplyToSubfolders(bool value) { cbtnApplyToSubfolders->setChecked(value); }

// Reads coFavorites, so the constructor may call it only once that box is filled and its index
// set.
void TfrmSearchNearby::ChooseReference(TImageSearchReference reference) {
  FCondition->Reference = reference;
  btnCompareTo->setText(GetCoordinateReferenceName(reference));
  const bool favorite = reference == TImageSearchReference::Favorite;
  // The box shows a favourite; the condition takes it rather than keep a name the box does not show.
  if (favorite && coFavorites->findText(FCondition->FavoriteName, Qt::MatchFixedString) < 0 &&
      coFavorites->currentIndex() >= 0)
    FCondition->FavoriteName = coFavorites->currentText();
  lblFavorites->setVisible(favorite);
  coFavorites->setVisible(favorite);
}

// Takes over the favourite's name and, if it has a radius, a distance in a fitting unit: 750
// becomes 750 metres, 2500 becomes 2.5 kilometres. A radius of 0 leaves distance and unit as they
// were, and an index without a favourite changes nothing.
void TfrmSearchNearby::ChooseFavorite(int index) {
  const TLocationFavorite *favorite = FFavorites.GetItem(index);
  if (!favorite) return;
  FCondition->FavoriteName = favorite->Name;
  if (favorite->Radius > 0) {
    if (favorite->Radius < 1000) {
      FCondition->Distance = favorite->Radius;
      FCondition->DistanceUnit = TImageSearchDistanceUnit::Meters;
    } else {
      FCondition->Distance = favorite->Radius / 1000.0;
      FCondition->DistanceUnit = TImageSearchDistanceUnit::Kilometers;
    }
    btnUnit->setText(GetDistanceUnitName(FCondition->DistanceUnit));
    ShowDistance();
  }
}

void TfrmSearchNearby::ChooseUnit(TImageSearchDistanceUnit unit) {
  if (unit == FCondition->DistanceUnit) return;
  // Converts what the box holds rather than the stored distance, so the length on screen is the
  // one that is kept: 1500 metres become 1.5 kilometres. This must run before DistanceUnit is
  // overwritten, as the old unit is an input.
  FCondition->Distance = ConvertDistance(edRadius->value(), FCondition->DistanceUnit, unit);
  FCondition->DistanceUnit = unit;
  ShowDistance();
  btnUnit->setText(GetDistanceUnitName(unit));
}

}  // namespace quorvel
