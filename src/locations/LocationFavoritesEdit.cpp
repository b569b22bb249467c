/*
 * Edits favourites on a working copy; the caller's list changes only when Commit copies the result
 * back. The constructor picks one of three modes: editing one favourite, making a new one at a
 * position, or working through the list. In list mode the selection fills Fields, FSnapshot
 * records what they read back as, FieldsChanged sets FEditing on a difference, and Accept or
 * Discard ends that state. FEdited, FFocused and FSelection point into the working copy, so a
 * pointer must be dropped when its favourite is deleted.
 */
#include "locations/LocationFavoritesEdit.h"

#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "common/text/UserNumber.h"
#include "geo/GeoValues.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// Outer blanks and case do not count: "Home " and "home" are the same text, so such a change alone
// does not start an edit.
bool SameText(const QString &a, const QString &b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

bool SamePosition(const TLocationFavorite &favorite, double latitude, double longitude) {
  return std::abs(favorite.Latitude - latitude) <= kCoordinateTolerance &&
         std::abs(favorite.Longitude - longitude) <= kCoordinateTolerance;
}

}  // namespace

TLocationFavoritesEdit::TLocationFavoritesEdit(TLocationFavorites &callerList, const TLocationFavorite *edited,
                                               const QString &name, double latitude, double longitude,
                                               double altitude, bool feet, QObject *owner)
    : FCaller(callerList), FOwner(owner), FLatitude(latitude), FLongitude(longitude), FFeet(feet) {
  FWorking.CopyFrom(callerList, true);
  // The caller's pointer does not belong to the working copy, so the counterpart is looked up by
  // content. Without a match FEdited is null and the position decides the mode.
  if (edited) FEdited = FWorking.GetItem(FWorking.IndexOfEqual(*edited));
  QString initialName = name.trimmed();
  if (FEdited) {
    FLatitude = FEdited->Latitude;
    FLongitude = FEdited->Longitude;
    initialName = FEdited->Name;
  } else if (initialName.isEmpty()) {
    initialName = ProposeNewFavoriteName(FWorking, TranslateText(QStringLiteral("Noname")));
  }

  if (FEdited) {
    FMode = EditOne;
    // Outside list mode SetSelection only stores the pointers, so the fields have to be filled by
    // a separate call.
    SetSelection(FEdited, {FEdited});
    FillFields(true);
  } else if (IsValidCoordinate(FLatitude, FLongitude)) {
    FMode = NewAtPosition;
    Fields.Name = initialName;
    Fields.AutoAssign = TFavoriteSwitch::On;
    Fields.Radius = feet ? 50 : 25;
    Fields.Altitude = AltitudeFieldText(altitude, feet);
  } else {
    FMode = List;
    Fields.Name = initialName;
  }
}

void TLocationFavoritesEdit::SetSelection(TLocationFavorite *focused, const std::vector<TLocationFavorite *> &selection) {
  FSelection = selection;
  FFocused = focused;
  if (FMode != List) return;
  const TLocationFavorite *first = !FSelection.empty() ? FSelection.front() : nullptr;
  FLatitude = first ? first->Latitude : kUnsetCoordinate;
  FLongitude = first ? first->Longitude : kUnsetCoordinate;
  FillFields(true);
}

void TLocationFavoritesEdit::FillFields(bool withName) {
  // FieldsChanged ignores calls while FFilling is set, so filling the fields cannot start an edit.
  FFilling = true;
  TLocationFavorite *shown = FFocused ? FFocused : (!FSelection.empty() ? FSelection.front() : nullptr);
  if (!shown) {
    Fields = TLocationFavoriteFields();
    FSnapshot.Assign(TLocationFavorite());
    FSnapshotKeywords.clear();
  } else {
    std::vector<TLocationFavorite *> selection = FSelection;
    if (selection.empty()) selection.push_back(shown);
    const QString name = Fields.Name;
    Fields = FieldsFromFavorites(*shown, selection, FFeet, FMode == List);
    if (!withName && selection.size() == 1) Fields.Name = name;
    if (FWorking.Contains(shown)) TakeSnapshot(*shown);
  }
  FEditing = false;
  FFilling = false;
}

// The fields are applied to the snapshot so that it holds the values as they read back. What an
// altitude loses on its way through feet and text then does not count as an edit.
void TLocationFavoritesEdit::TakeSnapshot(const TLocationFavorite &from) {
  FSnapshot.Assign(from);
  ApplyFieldsToFavorite(Fields, FSnapshot, FFeet, true);
  FSnapshotKeywords = Fields.Keywords;
}

// Inactive fields and mixed switches count as unchanged, whatever the snapshot holds.
bool TLocationFavoritesEdit::FieldsDifferFromSnapshot() const {
  const TLocationFavoriteFields &f = Fields;
  const TLocationFavorite &s = FSnapshot;
  if (!SameText(f.Name, s.Name)) return true;
  if (f.Active[ffRadius] && RadiusInMetres(f.Radius, FFeet) != s.Radius) return true;
  if (f.AutoAssign != TFavoriteSwitch::Mixed && (f.AutoAssign == TFavoriteSwitch::On) != s.AutoAssign) return true;
  if (f.Snap != TFavoriteSwitch::Mixed && (f.Snap == TFavoriteSwitch::On) != s.Snap) return true;
  if (f.Active[ffAltitude] && std::abs(AltitudeFromFieldText(f.Altitude, FFeet) - s.Altitude) > 0.01) return true;
  if (f.Active[ffTimeZone] && f.TimeZoneId != s.TimeZoneId) return true;
  const struct {
    TFavoriteField field;
    const QString &shown;
    const QString &stored;
  } texts[] = {{ffCountryCode, f.CountryCode, s.CountryCode},
               {ffCountry, f.Country, s.Country},
               {ffState, f.State, s.State},
               {ffCity, f.City, s.City},
               {ffSublocation, f.Sublocation, s.Sublocation}};
  for (const auto &text : texts)
    if (f.Active[text.field] && !SameText(text.shown, text.stored)) return true;
  if (f.Active[ffKeywords]) {
    // With equal counts, none typed and each text known, the keywords count as unchanged; their
    // order does not matter.
    if (f.Keywords.size() != FSnapshotKeywords.size()) return true;
    for (const TFavoriteKeyword &keyword : f.Keywords) {
      if (keyword.Mark == TFavoriteKeywordMark::Typed) return true;
      const bool known = std::any_of(FSnapshotKeywords.begin(), FSnapshotKeywords.end(), [&](const auto &old) {
        return old.Text.compare(keyword.Text, Qt::CaseInsensitive) == 0;
      });
      if (!known) return true;
    }
  }
  return false;
}

// Once set, FEditing stays set even if the old values are typed back; Accept, Discard or another
// refill clears it.
void TLocationFavoritesEdit::FieldsChanged() {
  if (FMode != List || FFilling || FEditing) return;
  if (FieldsDifferFromSnapshot()) FEditing = true;
}

bool TLocationFavoritesEdit::AskReplace(const QString &name) const {
  const QString text = TranslateText(QStringLiteral("The item \"%s\" exists already.\r\n\r\nReplace?"))
                           .replace(QStringLiteral("%s"), name);
  return MessageDlgCentered(FOwner, text, mtConfirmation, mbYes | mbNo) == mrYes;
}

bool TLocationFavoritesEdit::AltitudeUnreadable() const {
  return Fields.Active[ffAltitude] && ReadUserNumber(Fields.Altitude).IsUnreadable();
}

bool TLocationFavoritesEdit::FieldsReadable() const {
  // Taken as none, an altitude typed as "12x,5" would remove the favourite's altitude.
  if (!AltitudeUnreadable()) return true;
  MessageDlgCentered(FOwner, UnreadableNumberMessage(), mtError, mbOK);
  return false;
}

bool TLocationFavoritesEdit::ApplyToEdited() {
  if (!FEdited) return true;
  if (!FieldsReadable()) return false;
  const QString name = Fields.Name.trimmed();
  const int other = FWorking.IndexOfName(name);
  if (other >= 0 && FWorking.GetItem(other) != FEdited) {
    // Two favourites of one name would break the list: the other one goes, when the user agrees.
    if (!AskReplace(name)) return false;
    // The other favourite goes before the rename, so the list never holds the name twice. FEdited
    // stays valid, since erasing moves only the owning pointers.
    FWorking.Delete(other);
  }
  ApplyFieldsToFavorite(Fields, *FEdited, FFeet, false);
  FWorking.Sort();
  return true;
}

bool TLocationFavoritesEdit::SwitchToListMode() {
  if (FMode == List) return true;
  if (FMode == NewAtPosition) {
    const QString text = TranslateText(QStringLiteral("The new favorite item will be discarded.\r\n\r\nContinue?"));
    if (MessageDlgCentered(FOwner, text, mtConfirmation, mbYes | mbCancel) != mrYes) return false;
  } else if (!ApplyToEdited()) {
    return false;
  }
  // The mode changes first because SetSelection fills the fields only in list mode. After a
  // discarded new favourite FEdited is null, so nothing is selected.
  FMode = List;
  TLocationFavorite *focused = FEdited;
  SetSelection(focused, focused ? std::vector<TLocationFavorite *>{focused} : std::vector<TLocationFavorite *>{});
  return true;
}

// False means that nothing was written: there was no open edit, the altitude was unreadable, or
// the user refused the replacement.
bool TLocationFavoritesEdit::Accept() {
  if (FMode != List || !FEditing || !FieldsReadable()) return false;
  if (FSelection.size() == 1) {
    const QString name = Fields.Name.trimmed();
    const int other = FWorking.IndexOfName(name);
    if (other >= 0 && FWorking.GetItem(other) != FSelection.front()) {
      if (!AskReplace(name)) return false;
      TLocationFavorite *gone = FWorking.GetItem(other);
      // Without this the focus would point to a destroyed favourite.
      if (FFocused == gone) FFocused = nullptr;
      FWorking.Delete(other);
    }
  }
  for (TLocationFavorite *favorite : FSelection) ApplyFieldsToFavorite(Fields, *favorite, FFeet, false);
  FWorking.Sort();
  // The selection shrinks to its first favourite: after accepting changes to three, one stays
  // selected and is shown.
  TLocationFavorite *first = FSelection.empty() ? nullptr : FSelection.front();
  FEditing = false;
  SetSelection(first, first ? std::vector<TLocationFavorite *>{first} : std::vector<TLocationFavorite *>{});
  return true;
}

void TLocationFavoritesEdit::Discard() {
  FillFields(true);
  FEditing = false;
}

void TLocationFavoritesEdit::DeleteSelected() {
  if (FEditing) return;
  for (TLocationFavorite *favorite : FSelection) FWorking.Remove(favorite);
  // The pointers now refer to destroyed favourites, so they are dropped before FillFields looks at
  // them.
  FSelection.clear();
  FFocused = nullptr;
  FillFields(true);
}

TLocationFavorite *TLocationFavoritesEdit::CopyFocused() {
  if (!FFocused || FEditing) return nullptr;
  FLatitude = FFocused->Latitude;
  FLongitude = FFocused->Longitude;
  return AddOrUpdateFavorite(true);
}

// Null means an empty name, an unreadable altitude, nothing to change or a refused replacement.
// The position comes from FLatitude and FLongitude, not from Fields, which is why CopyFocused sets
// them first.
TLocationFavorite *TLocationFavoritesEdit::AddOrUpdateFavorite(bool copy) {
  QString name = Fields.Name.trimmed();
  if (name.isEmpty() || !FieldsReadable()) return nullptr;
  if (copy) name = ProposeCopyName(FWorking, name);
  const int existing = FWorking.IndexOfName(name);
  if (existing < 0) {
    TLocationFavorite *added = FWorking.GetItem(FWorking.AddPosition(name, FLatitude, FLongitude));
    // Set before the fields are applied, so that they carry the name just added and not that of
    // the copied favourite.
    Fields.Name = name;
    // The copy takes the list's fields, the new favourite all that were typed.
    ApplyFieldsToFavorite(Fields, *added, FFeet, false);
    FWorking.Sort();
    if (FMode == List) SetSelection(added, {added});
    return added;
  }
  TLocationFavorite *favorite = FWorking.GetItem(existing);
  // A trial copy takes the fields, so that the user is asked only if something would change. It
  // keeps the old position, so that is compared apart, as are the switches, which IsEqual leaves
  // out.
  TLocationFavorite updated;
  updated.Assign(*favorite);
  ApplyFieldsToFavorite(Fields, updated, FFeet, false);
  if (SamePosition(*favorite, FLatitude, FLongitude) && updated.IsEqual(*favorite, false) &&
      updated.AutoAssign == favorite->AutoAssign && updated.Snap == favorite->Snap)
    return nullptr;
  if (!AskReplace(name)) return nullptr;
  ApplyFieldsToFavorite(Fields, *favorite, FFeet, false);
  favorite->Latitude = FLatitude;
  favorite->Longitude = FLongitude;
  FWorking.Sort();
  return favorite;
}

// With an empty name no new favourite is made and the working copy goes back without one. In list
// mode an open edit must be accepted or discarded first.
bool TLocationFavoritesEdit::Commit() {
  if (FMode == EditOne) {
    if (!ApplyToEdited()) return false;
  } else if (FMode == NewAtPosition && !Fields.Name.trimmed().isEmpty()) {
    if (!AddOrUpdateFavorite(false)) return false;
  } else if (FMode == List && FEditing) {
    return false;
  }
  // This replaces the items of the caller's list, so pointers into it become invalid; the ids are
  // kept, and FindById still finds the favourites.
  FCaller.CopyFrom(FWorking, true);
  return true;
}

TLocationFavoritesStates TLocationFavoritesEdit::States() const {
  TLocationFavoritesStates s;
  const bool list = FMode == List;
  const std::size_t selected = FSelection.size();
  s.FieldsEditable = !list || FFocused || selected > 0;
  s.NameEnabled = s.FieldsEditable && selected <= 1;
  const bool radiusZero = Fields.Active[ffRadius] && Fields.Radius == 0;
  // Auto-assignment is what snaps images, and with radius 0 it reaches only those at distance 0,
  // so the switch is offered only with both in effect.
  s.SnapEnabled = s.FieldsEditable && Fields.AutoAssign == TFavoriteSwitch::On && !radiusZero;
  s.OkEnabled = list ? !FEditing : !Fields.Name.trimmed().isEmpty();
  // Several selected favourites can be accepted without a name; a single one needs a name.
  s.AcceptEnabled = list && FEditing && (selected > 1 || !Fields.Name.trimmed().isEmpty());
  s.DiscardEnabled = list && FEditing;
  s.GroupByEnabled = list && !FEditing;
  s.ShowInMapEnabled = list && !FEditing;
  s.CopyEnabled = list && selected == 1 && !FEditing;
  s.DeleteEnabled = list && selected >= 1 && !FEditing;
  return s;
}

}  // namespace quorvel
