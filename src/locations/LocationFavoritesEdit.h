#pragma once

#include "locations/LocationFavorites.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

// The fields of the favourites dialog that several selected favourites share; each may be left out
// (not active) when more than one is selected.
enum TFavoriteField {
  ffRadius,
  ffAltitude,
  ffTimeZone,
  ffCountryCode,
  ffCountry,
  ffState,
  ffCity,
  ffSublocation,
  ffKeywords,
  ffFieldCount
};

// A keyword of the list: on every selected favourite, on some of them, or typed since the last fill.
enum class TFavoriteKeywordMark { OnAll = 0, OnSome = 1, Typed = 2 };

struct TFavoriteKeyword {
  QString Text;
  TFavoriteKeywordMark Mark = TFavoriteKeywordMark::OnAll;
};

// A switch that several selected favourites may hold differently.
enum class TFavoriteSwitch { Off, Mixed, On };

// The values of the dialog's fields as shown: radius and altitude in the shown unit.
struct TLocationFavoriteFields {
  QString Name;
  double Radius = 0;
  TFavoriteSwitch AutoAssign = TFavoriteSwitch::Off;
  TFavoriteSwitch Snap = TFavoriteSwitch::Off;
  QString Altitude;
  QByteArray TimeZoneId;
  QString CountryCode;
  QString Country;
  QString State;
  QString City;
  QString Sublocation;
  QList<TFavoriteKeyword> Keywords;
  bool NameActive = true;
  std::array<bool, ffFieldCount> Active{true, true, true, true, true, true, true, true, true};

  // Empties everything but the name (Clear All Values).
  void ClearValues();
};

// The radius as stored (metres) from the value shown in the shown unit.
qint32 RadiusInMetres(double shown, bool feet);
// The altitude as the field shows it, in the shown unit; empty for none.
QString AltitudeFieldText(double metres, bool feet);
// The altitude in metres from the field's text; kUnsetAltitude for none or no number.
double AltitudeFromFieldText(const QString &text, bool feet);

// "Noname", else "Noname 1", "Noname 2" ... : the first name no favourite has (ignoring case).
QString ProposeNewFavoriteName(const TLocationFavorites &favorites, const QString &base);
// The name for a copy: the name when it is free, else with the number after its last blank (2 when
// there is none) counted up until no favourite has it.
QString ProposeCopyName(const TLocationFavorites &favorites, const QString &name);

// Writes the active fields into a favourite (allFields: every field, for the snapshot).
void ApplyFieldsToFavorite(const TLocationFavoriteFields &fields, TLocationFavorite &favorite, bool feet,
                           bool allFields);
// The fields as a favourite (the focused one, with the others of the selection) shows them.
TLocationFavoriteFields FieldsFromFavorites(const TLocationFavorite &shown,
                                            const std::vector<TLocationFavorite *> &selection, bool feet,
                                            bool listMode);

// Group options of the favourites tree.
enum TFavoriteGroup : int {
  fgCountryCode = 1,
  fgCountry = 2,
  fgState = 4,
  fgCity = 8,
  fgCoordinate = 32,
};

// One node of the favourites tree: a group with the favourites below it, or a favourite.
struct TFavoritesTreeNode {
  QString Text;  // "Germany (3)" for a group, the name for a favourite
  QString Group;  // the group's value; empty for a favourite
  TLocationFavorite *Favorite = nullptr;
  int Count = 0;  // favourites below a group
  std::vector<std::unique_ptr<TFavoritesTreeNode>> Children;
};

// The tree of the favourites under the group levels that are on (country code, country, state,
// city, coordinate); a favourite skips a level whose value it lacks. Groups come before favourites,
// both sorted ignoring case. The coordinate text comes from formatCoordinate.
std::unique_ptr<TFavoritesTreeNode> BuildFavoritesTree(
    const TLocationFavorites &favorites, int groupOptions,
    const std::function<QString(double latitude, double longitude)> &formatCoordinate);
// The favourites below a node (itself for a favourite), in tree order.
void CollectTreeFavorites(const TFavoritesTreeNode &node, std::vector<TLocationFavorite *> &result);

// Enter in the keyword entry box: the typed keyword replaces an equal one or is added; its index.
int AddTypedKeyword(QList<TFavoriteKeyword> &keywords, const QString &text);
// Pasted text: ";" and "," separate keywords as line ends do.
void PasteKeywords(QList<TFavoriteKeyword> &keywords, const QString &text);

// What the dialog's controls may do.
struct TLocationFavoritesStates {
  bool FieldsEditable = false;
  bool NameEnabled = false;
  bool SnapEnabled = false;
  bool OkEnabled = false;
  bool AcceptEnabled = false;
  bool DiscardEnabled = false;
  bool GroupByEnabled = false;
  bool ShowInMapEnabled = false;
  bool CopyEnabled = false;
  bool DeleteEnabled = false;
};

// The favourites dialog without its widgets: the working copy of the caller's list, the mode, the
// selection with the fields shown for it and the rules of adding, copying, accepting and OK.
class TLocationFavoritesEdit {
 public:
  enum TMode { NewAtPosition = 0, EditOne = 1, List = 2 };

  // Without a favourite and with an empty name the name "Noname" (numbered) is proposed.
  TLocationFavoritesEdit(TLocationFavorites &callerList, const TLocationFavorite *edited, const QString &name,
                         double latitude, double longitude, double altitude, bool feet, QObject *owner = nullptr);

  TMode Mode() const { return FMode; }
  TLocationFavorites &Working() { return FWorking; }
  const TLocationFavorites &Working() const { return FWorking; }
  TLocationFavorite *Edited() const { return FEdited; }
  double Latitude() const { return FLatitude; }
  double Longitude() const { return FLongitude; }
  bool Feet() const { return FFeet; }
  bool IsEditing() const { return FEditing; }
  const std::vector<TLocationFavorite *> &Selection() const { return FSelection; }
  TLocationFavorite *Focused() const { return FFocused; }

  // The dialog's fields; the dialog writes what the user changes and calls FieldsChanged.
  TLocationFavoriteFields Fields;

  // A new selection in the list: the position of its first favourite, the fields filled (list mode).
  void SetSelection(TLocationFavorite *focused, const std::vector<TLocationFavorite *> &selection);
  // Fills the fields from the focused (else the first selected) favourite; clears them without one.
  void FillFields(bool withName);
  // After a change of a field: starts editing when the fields differ from the last fill (list mode).
  void FieldsChanged();
  bool FieldsDifferFromSnapshot() const;

  // "Edit All": to the list of all favourites; false when the user keeps the new favourite.
  bool SwitchToListMode();
  // Accept in list mode: false when the user kept a clashing name.
  bool Accept();
  void Discard();
  void DeleteSelected();
  // A copy of the focused favourite under a free name; none without one.
  TLocationFavorite *CopyFocused();
  // Adds the named favourite at the dialog's position or updates the existing one of that name
  // (after asking); none when nothing changed or the user said No.
  TLocationFavorite *AddOrUpdateFavorite(bool copy);
  // OK: false keeps the dialog open; true has copied the working copy into the caller's list.
  bool Commit();

  TLocationFavoritesStates States() const;
  // The altitude field holds text that is no number: what takes the fields refuses it.
  bool AltitudeUnreadable() const;

 private:
  void TakeSnapshot(const TLocationFavorite &from);
  // The edited favourite takes the fields; false when the user kept a clashing name.
  bool ApplyToEdited();
  // Asks before a favourite of the name is replaced; true for Yes.
  bool AskReplace(const QString &name) const;
  // Says so and gives false when a field holds what cannot be stored.
  bool FieldsReadable() const;

  TLocationFavorites &FCaller;
  TLocationFavorites FWorking;
  TLocationFavorite *FEdited = nullptr;
  QObject *FOwner;
  TMode FMode = List;
  double FLatitude;
  double FLongitude;
  bool FFeet;
  bool FEditing = false;
  bool FFilling = false;
  std::vector<TLocationFavorite *> FSelection;
  TLocationFavorite *FFocused = nullptr;
  TLocationFavorite FSnapshot;
  QList<TFavoriteKeyword> FSnapshotKeywords;
};

}  // namespace quorvel
