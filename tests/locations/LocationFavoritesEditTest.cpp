/*
 * Exercises the editing model behind the favourites dialog without any window.
 * TLocationFavoritesEdit works on its own list, Working(), and chooses its mode from its
 * arguments: a favourite gives EditOne, a position gives NewAtPosition, neither gives List. The
 * tests play the user by writing into Fields, calling FieldsChanged where the pending state
 * matters, and then either Accept, which writes into Working(), or Commit, which reaches the
 * caller's list. Questions are answered by a TScriptedPrompter, which is not passed in and so has
 * to be alive when the asking call runs. The remaining tests cover the free functions for names,
 * keywords, altitude texts and the grouped tree.
 */
#include "common/interaction/Prompt.h"
#include "locations/LocationFavoritesEdit.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorvel;

namespace {

// Gives each favourite a radius of 25, auto-assign on, snap off and no altitude, values that later
// expectations rely on. The index from list.Add is used at once because the list is sorted and a
// later insertion can shift it; the returned pointer is what tests keep across further additions.
TLocationFavorite *Add(TLocationFavorites &list, const QString &name, double latitude, double longitude,
                       const QStringList &keywords = {}, const QString &country = {}, const QString &city = {}) {
  const int index = list.Add(name, 25, latitude, longitude, true, false, kUnsetAltitude, QByteArray(), QString(),
                             country, QString(), city, QString(), &keywords);
  return list.GetItem(index);
}

// Goes by index, so a comparison with the result checks the sort order as well as the names.
QStringList Names(const TLocationFavorites &list) {
  QStringList names;
  for (int i = 0; i < list.GetCount(); ++i) names.append(list.GetItem(i)->Name);
  return names;
}

// Looks the favourite up afresh by name, ignoring case, so the caller need not know where sorting
// has put it.
TLocationFavorite *Find(TLocationFavorites &list, const QString &name) { return list.GetItem(list.IndexOfName(name)); }

// Walks the tree depth first and indents by two spaces per level, so one string list shows both
// order and nesting. The text of the node passed in is left out; output starts with its children.
QStringList TreeTexts(const TFavoritesTreeNode &node, const QString &indent = {}) {
  QStringList lines;
  for (const auto &child : node.Children) {
    lines.append(indent + child->Text);
    lines += TreeTexts(*child, indent + QStringLiteral("  "));
  }
  return lines;
}

// Both functions return the wanted name while it is free, but they number differently. "Noname" is
// taken and "noname 1" blocks "Noname 1" despite its case, so the new name becomes "Noname 2".
TEST(LocationFavoritesEdit, ProposedNames) {
  TLocationFavorites list;
  EXPECT_EQ(ProposeNewFavoriteName(list, QStringLiteral("Noname")), QStringLiteral("Noname"));
  Add(list, QStringLiteral("Noname"), 1, 1);
  Add(list, QStringLiteral("noname 1"), 1, 1);
  Add(list, QStringLiteral("Home"), 1, 1);
  Add(list, QStringLiteral("Home 2"), 1, 1);
  Add(list, QStringLiteral("Home 3"), 1, 1);
  Add(list, QStringLiteral("Lake"), 1, 1);
  EXPECT_EQ(ProposeNewFavoriteName(list, QStringLiteral("Noname")), QStringLiteral("Noname 2"));
  // Copies count from 2, and a number already at the end is replaced instead of extended: "Home 2"
  // goes back to "Home", finds 2 and 3 taken and yields "Home 4", not "Home 2 2". "Lake" has no
  // numbered copy yet and gets 2; "Free" is not in the list and stays as it is.
  const struct {
    const char *name;
    const char *copy;
  } cases[] = {{"Home", "Home 4"}, {"Home 2", "Home 4"}, {"Lake", "Lake 2"}, {"Free", "Free"}};
  for (const auto &c : cases)
    EXPECT_EQ(ProposeCopyName(list, QString::fromUtf8(c.name)), QString::fromUtf8(c.copy)) << c.name;
}

TEST(LocationFavoritesEdit, NewFavoriteProposesNonameAndAddsAtThePosition) {
  TLocationFavorites caller;
  Add(caller, QStringLiteral("Noname"), 1, 1);
  // The blank name falls back to "Noname", which the caller's list already holds, so "Noname 1" is
  // proposed. The altitude of 512 is shown as text with one decimal.
  TLocationFavoritesEdit edit(caller, nullptr, QStringLiteral("  "), 48.5, 11.25, 512, false);
  EXPECT_EQ(edit.Mode(), TLocationFavoritesEdit::NewAtPosition);
  EXPECT_EQ(edit.Fields.Name, QStringLiteral("Noname 1"));
  EXPECT_EQ(edit.Fields.Radius, 25);
  EXPECT_EQ(edit.Fields.Altitude, QStringLiteral("512.0"));
  // The blanks around the city must be gone in the stored favourite, as the check after Commit
  // shows.
  edit.Fields.City = QStringLiteral(" Munich ");
  ASSERT_TRUE(edit.Commit());
  const TLocationFavorite *added = Find(caller, QStringLiteral("Noname 1"));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->Latitude, 48.5);
  EXPECT_EQ(added->Longitude, 11.25);
  EXPECT_EQ(added->Radius, 25);
  EXPECT_EQ(added->City, QStringLiteral("Munich"));
  EXPECT_EQ(added->Altitude, 512);
}

TEST(LocationFavoritesEdit, NewFavoriteOfAnExistingNameAsksBeforeReplacing) {
  TLocationFavorites caller;
  Add(caller, QStringLiteral("Home"), 10, 10);
  // The order of the answers matters, since both rounds share the caller's list. mrNo has to leave
  // latitude 10 in place; mrYes then replaces it with 20, and the last part of the test needs that
  // state. The count stays 1 in both rounds because replacing does not add a second entry.
  for (const int answer : {mrNo, mrYes}) {
    TScriptedPrompter prompter;
    prompter.Answer(answer);
    TLocationFavoritesEdit edit(caller, nullptr, QStringLiteral("home"), 20, 20, kUnsetAltitude, false);
    EXPECT_EQ(edit.Commit(), answer == mrYes);
    ASSERT_EQ(prompter.Requests().size(), 1);
    EXPECT_TRUE(prompter.Requests()[0].Text.contains(QStringLiteral("\"home\" exists already")));
    EXPECT_EQ(caller.GetCount(), 1);
    EXPECT_EQ(caller.GetItem(0)->Latitude, answer == mrYes ? 20 : 10);
  }
  // The same data at the same place changes nothing and keeps the dialog open without a question.
  TScriptedPrompter silent;
  TLocationFavoritesEdit same(caller, nullptr, QStringLiteral("Home"), 20, 20, kUnsetAltitude, false);
  EXPECT_FALSE(same.Commit());
  EXPECT_TRUE(silent.Requests().isEmpty());
}

TEST(LocationFavoritesEdit, RenamingTheEditedFavoriteOntoAnotherAsksFirst) {
  TLocationFavorites caller;
  TLocationFavorite *home = Add(caller, QStringLiteral("Home"), 1, 1);
  Add(caller, QStringLiteral("Work"), 2, 2);
  // The refused first round must leave the caller's list untouched, or the home pointer could not
  // be used to open the second edit. After mrYes the old Work is gone and the edited favourite
  // carries the name as typed, "WORK", with its own latitude 1 and not the 2 of the one it
  // displaced.
  for (const int answer : {mrNo, mrYes}) {
    TScriptedPrompter prompter;
    prompter.Answer(answer);
    TLocationFavoritesEdit edit(caller, home, QString(), kUnsetCoordinate, kUnsetCoordinate, kUnsetAltitude, false);
    ASSERT_EQ(edit.Mode(), TLocationFavoritesEdit::EditOne);
    edit.Fields.Name = QStringLiteral("WORK");
    EXPECT_EQ(edit.Commit(), answer == mrYes);
    EXPECT_EQ(prompter.Requests().size(), 1);
  }
  EXPECT_EQ(Names(caller), QStringList{QStringLiteral("WORK")});
  EXPECT_EQ(caller.GetItem(0)->Latitude, 1);
}

TEST(LocationFavoritesEdit, CancelLeavesTheCallersListAlone) {
  TLocationFavorites caller;
  Add(caller, QStringLiteral("Home"), 1, 1);
  {
    // The inner scope ends the edit without a Commit before the caller's list is checked, which is
    // what closing the dialog with Cancel amounts to. The deletion reaches Working() alone.
    TLocationFavoritesEdit edit(caller, nullptr, QString(), kUnsetCoordinate, kUnsetCoordinate, kUnsetAltitude, false);
    EXPECT_EQ(edit.Mode(), TLocationFavoritesEdit::List);
    edit.SetSelection(edit.Working().GetItem(0), {edit.Working().GetItem(0)});
    edit.DeleteSelected();
    EXPECT_EQ(edit.Working().GetCount(), 0);
  }
  EXPECT_EQ(caller.GetCount(), 1);
}

// The last constructor argument switches the fields to feet while the list keeps metres. The
// radius is rounded to whole numbers both ways: 25 m is 82.02 ft and shows as 82, and 50 ft is
// 15.24 m and is stored as 15. The altitude keeps its fraction, so 100 ft becomes 30.48 m. An
// unset altitude shows as empty text, not as a converted number.
TEST(LocationFavoritesEdit, FeetAreShownAndStoredAsMetres) {
  TLocationFavorites caller;
  TLocationFavorite *home = Add(caller, QStringLiteral("Home"), 1, 1);
  TLocationFavoritesEdit edit(caller, home, QString(), kUnsetCoordinate, kUnsetCoordinate, kUnsetAltitude, true);
  EXPECT_EQ(edit.Fields.Radius, 82);
  EXPECT_TRUE(edit.Fields.Altitude.isEmpty());
  edit.Fields.Radius = 50;
  edit.Fields.Altitude = QStringLiteral("100");
  ASSERT_TRUE(edit.Commit());
  EXPECT_EQ(caller.GetItem(0)->Radius, 15);
  EXPECT_DOUBLE_EQ(caller.GetItem(0)->Altitude, 30.48);
}

TEST(LocationFavoritesEdit, AltitudeTexts) {
  // A comma counts as the decimal sign, blanks around the number are ignored, and text that is
  // empty or not a number means no altitude instead of 0.
  const struct {
    const char *text;
    double metres;
  } cases[] = {{"12,5", 12.5}, {"", kUnsetAltitude}, {"high", kUnsetAltitude}, {" -3.25 ", -3.25}};
  for (const auto &c : cases) {
    TLocationFavoriteFields fields;
    fields.Altitude = QString::fromUtf8(c.text);
    TLocationFavorite favorite;
    ApplyFieldsToFavorite(fields, favorite, false, false);
    EXPECT_DOUBLE_EQ(favorite.Altitude, c.metres) << c.text;
  }
}

TEST(LocationFavoritesEdit, SeveralSelectedShareOnlyTheTickedFieldsAndKeywords) {
  TLocationFavorites caller;
  Add(caller, QStringLiteral("One"), 1, 1, {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("Spain"));
  Add(caller, QStringLiteral("Two"), 2, 2, {QStringLiteral("a")}, QStringLiteral("France"));
  TLocationFavoritesEdit edit(caller, nullptr, QString(), kUnsetCoordinate, kUnsetCoordinate, kUnsetAltitude, false);
  TLocationFavorite *one = Find(edit.Working(), QStringLiteral("One"));
  TLocationFavorite *two = Find(edit.Working(), QStringLiteral("Two"));
  // The first argument is the focused favourite, the second the whole selection. With two selected
  // the name is blank and disabled, since names are unique and one name could not go to both.
  edit.SetSelection(one, {one, two});
  EXPECT_TRUE(edit.Fields.Name.isEmpty());
  EXPECT_FALSE(edit.States().NameEnabled);
  // The list holds the union of the keywords: a, which both have, and b, which is found on One
  // alone and is therefore marked OnSome.
  ASSERT_EQ(edit.Fields.Keywords.size(), 2);
  EXPECT_EQ(edit.Fields.Keywords[1].Mark, TFavoriteKeywordMark::OnSome);
  EXPECT_FALSE(edit.Fields.Active[ffKeywords]);

  // The country typed while its box is not ticked changes nothing.
  edit.Fields.Country = QStringLiteral("Italy");
  edit.Fields.City = QStringLiteral("Rome");
  edit.Fields.Active[ffCity] = true;
  // Writing into Fields does not announce itself; this call makes the edit compare them with the
  // fill and enter the editing state.
  edit.FieldsChanged();
  ASSERT_TRUE(edit.IsEditing());
  ASSERT_TRUE(edit.Accept());
  EXPECT_EQ(one->Country, QStringLiteral("Spain"));
  EXPECT_EQ(two->City, QStringLiteral("Rome"));
  EXPECT_EQ(two->Keywords, QStringList{QStringLiteral("a")});

  // With the keywords ticked, b stays only where it was and a typed c goes to both.
  edit.SetSelection(one, {one, two});
  edit.Fields.Active[ffKeywords] = true;
  AddTypedKeyword(edit.Fields.Keywords, QStringLiteral(" c "));
  edit.FieldsChanged();
  ASSERT_TRUE(edit.Accept());
  // The typed " c " arrives trimmed and after the keywords already there. Two does not gain b,
  // because an OnSome mark leaves each favourite as it was.
  EXPECT_EQ(one->Keywords, (QStringList{"a", "b", "c"}));
  EXPECT_EQ(two->Keywords, (QStringList{"a", "c"}));
}

// An edit counts as pending when the fields differ in meaning from the favourite they were filled
// from, so retyping the same value in another form does not lock the dialog.
TEST(LocationFavoritesEdit, ChangeDetectionIgnoresWhatEqualsTheFill) {
  TLocationFavorites caller;
  Add(caller, QStringLiteral("Home"), 1, 1, {QStringLiteral("x")}, QStringLiteral("Spain"));
  TLocationFavoritesEdit edit(caller, nullptr, QString(), kUnsetCoordinate, kUnsetCoordinate, kUnsetAltitude, false);
  TLocationFavorite *home = edit.Working().GetItem(0);
  edit.SetSelection(home, {home});
  // Name and country are compared without case, and the name also without outer blanks. "none" is
  // no number and so equals the altitude that was never set. Radius 30 differs from the 25 given
  // by Add. Typing "X" counts as an edit although x is already there.
  const struct {
    const char *what;
    std::function<void(TLocationFavoriteFields &)> change;
    bool editing;
  } cases[] = {
      {"case of the name", [](auto &f) { f.Name = QStringLiteral(" HOME "); }, false},
      {"case of the country", [](auto &f) { f.Country = QStringLiteral("spain"); }, false},
      {"altitude unset as text", [](auto &f) { f.Altitude = QStringLiteral("none"); }, false},
      {"radius", [](auto &f) { f.Radius = 30; }, true},
      {"typed keyword already there", [](auto &f) { AddTypedKeyword(f.Keywords, QStringLiteral("X")); }, true},
      {"zone", [](auto &f) { f.TimeZoneId = "Europe/Madrid"; }, true},
      {"snap", [](auto &f) { f.Snap = TFavoriteSwitch::On; }, true},
  };
  for (const auto &c : cases) {
    // Puts the fields back to the favourite's values, so that the change made by one case does not
    // leak into the next.
    edit.Discard();
    c.change(edit.Fields);
    edit.FieldsChanged();
    EXPECT_EQ(edit.IsEditing(), c.editing) << c.what;
    // Copying is offered only while nothing is pending, hence the exact opposite of IsEditing.
    EXPECT_EQ(edit.States().CopyEnabled, !c.editing) << c.what;
  }
}

TEST(LocationFavoritesEdit, AcceptWithAClashingNameAsks) {
  TLocationFavorites caller;
  Add(caller, QStringLiteral("Home"), 1, 1);
  Add(caller, QStringLiteral("Work"), 2, 2);
  TLocationFavoritesEdit edit(caller, nullptr, QString(), kUnsetCoordinate, kUnsetCoordinate, kUnsetAltitude, false);
  TLocationFavorite *home = Find(edit.Working(), QStringLiteral("Home"));
  edit.SetSelection(home, {home});
  edit.Fields.Name = QStringLiteral("work");
  edit.FieldsChanged();
  TScriptedPrompter prompter;
  prompter.Answer(mrNo);
  // Refusing the question must lose nothing: the edit stays pending with the typed name, both
  // favourites remain, and OK is disabled until the edit is settled.
  EXPECT_FALSE(edit.Accept());
  EXPECT_TRUE(edit.IsEditing());
  EXPECT_EQ(edit.Working().GetCount(), 2);
  EXPECT_FALSE(edit.States().OkEnabled);
  prompter.Answer(mrYes);
  // Fields still hold "work" from before, so a second Accept asks again without retyping. On mrYes
  // the old Work is removed and Home takes the name, keeping its latitude 1.
  EXPECT_TRUE(edit.Accept());
  EXPECT_EQ(Names(edit.Working()), QStringList{QStringLiteral("work")});
  EXPECT_EQ(edit.Working().GetItem(0)->Latitude, 1);
  EXPECT_TRUE(edit.Commit());
  EXPECT_EQ(Names(caller), QStringList{QStringLiteral("work")});
}

TEST(LocationFavoritesEdit, CopyTakesAFreeNameAndTheData) {
  TLocationFavorites caller;
  Add(caller, QStringLiteral("Home"), 1, 1, {QStringLiteral("k")}, QStringLiteral("Spain"));
  Add(caller, QStringLiteral("Home 2"), 5, 5);
  TLocationFavoritesEdit edit(caller, nullptr, QString(), kUnsetCoordinate, kUnsetCoordinate, kUnsetAltitude, false);
  TLocationFavorite *home = Find(edit.Working(), QStringLiteral("Home"));
  edit.SetSelection(home, {home});
  // "Home 2" is taken, so the copy becomes "Home 3". It takes the focus, and home stays usable
  // after the insertion.
  const TLocationFavorite *copy = edit.CopyFocused();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Name, QStringLiteral("Home 3"));
  EXPECT_EQ(copy->Latitude, 1);
  // Passing false leaves the name out of the comparison; the two names differ here, yet the
  // favourites count as equal.
  EXPECT_TRUE(copy->IsEqual(*home, false));
  EXPECT_EQ(edit.Focused(), copy);
}

TEST(LocationFavoritesEdit, EditAllDiscardsTheNewFavoriteOnlyWhenTheUserAgrees) {
  TLocationFavorites caller;
  TLocationFavoritesEdit edit(caller, nullptr, QStringLiteral("Spot"), 1, 1, kUnsetAltitude, false);
  TScriptedPrompter prompter;
  prompter.Answer(mrCancel);
  // The new favourite exists only in the fields at this point, so switching to the list would lose
  // it and has to be confirmed. mrCancel keeps both mode and data; mrYes drops Spot, and with an
  // empty list there is nothing to edit, so the fields are locked.
  EXPECT_FALSE(edit.SwitchToListMode());
  EXPECT_EQ(edit.Mode(), TLocationFavoritesEdit::NewAtPosition);
  prompter.Answer(mrYes);
  EXPECT_TRUE(edit.SwitchToListMode());
  EXPECT_EQ(edit.Mode(), TLocationFavoritesEdit::List);
  EXPECT_EQ(edit.Working().GetCount(), 0);
  EXPECT_FALSE(edit.States().FieldsEditable);
}

TEST(LocationFavoritesEdit, EditAllKeepsTheEditedFavoritesChanges) {
  TLocationFavorites caller;
  TLocationFavorite *home = Add(caller, QStringLiteral("Home"), 1, 1);
  TLocationFavoritesEdit edit(caller, home, QString(), kUnsetCoordinate, kUnsetCoordinate, kUnsetAltitude, false);
  edit.Fields.Name = QStringLiteral("House");
  edit.Fields.City = QStringLiteral("Bonn");
  // Unlike a new favourite, an edited one has a place in the list, so its changes are taken over
  // into Working() with no question. House is then focused with nothing pending, while the caller
  // still sees Home until a Commit.
  ASSERT_TRUE(edit.SwitchToListMode());
  EXPECT_EQ(Names(edit.Working()), QStringList{QStringLiteral("House")});
  EXPECT_EQ(edit.Focused(), edit.Working().GetItem(0));
  EXPECT_EQ(edit.Fields.City, QStringLiteral("Bonn"));
  EXPECT_FALSE(edit.IsEditing());
  EXPECT_EQ(caller.GetItem(0)->Name, QStringLiteral("Home"));
}

// States() reads the fields at the moment of the call, so no FieldsChanged is needed in between.
// The start values, radius 25 and auto-assign on, allow snapping.
TEST(LocationFavoritesEdit, SnapNeedsAutoAssignAndARadius) {
  TLocationFavorites caller;
  TLocationFavoritesEdit edit(caller, nullptr, QStringLiteral("Spot"), 1, 1, kUnsetAltitude, false);
  EXPECT_TRUE(edit.States().SnapEnabled);
  edit.Fields.Radius = 0;
  EXPECT_FALSE(edit.States().SnapEnabled);
  // Restores a radius first, so that only the switched-off auto-assign can explain the second
  // refusal.
  edit.Fields.Radius = 10;
  edit.Fields.AutoAssign = TFavoriteSwitch::Off;
  EXPECT_FALSE(edit.States().SnapEnabled);
}

TEST(LocationFavoritesEdit, TreeGroupsAndOrder) {
  TLocationFavorites list;
  Add(list, QStringLiteral("b-house"), 1, 1, {}, QStringLiteral("Spain"), QStringLiteral("Madrid"));
  Add(list, QStringLiteral("a-flat"), 1, 1, {}, QStringLiteral("spain"), QStringLiteral("Madrid"));
  Add(list, QStringLiteral("beach"), 1, 1, {}, QStringLiteral("Spain"));
  Add(list, QStringLiteral("Alone"), 1, 1);
  Add(list, QStringLiteral("Paris flat"), 1, 1, {}, QStringLiteral("France"), QStringLiteral("Paris"));
  // The tree leaves the wording of coordinates to the caller; this plain format keeps the expected
  // texts simple.
  const auto format = [](double latitude, double longitude) {
    return QString::number(latitude) + QStringLiteral("; ") + QString::number(longitude);
  };
  // Countries are grouped without regard to case, and the group is labelled "spain" after a-flat,
  // the first of its members by name. Counts include everything below a group, so beach, which has
  // no city, makes it 3. Groups come before single favourites on each level, which puts beach
  // after Madrid and Alone at the end.
  EXPECT_EQ(TreeTexts(*BuildFavoritesTree(list, fgCountry | fgCity, format)),
            (QStringList{"France (1)", "  Paris (1)", "    Paris flat", "spain (3)", "  Madrid (2)", "    a-flat",
                         "    b-house", "  beach", "Alone"}));
  EXPECT_EQ(TreeTexts(*BuildFavoritesTree(list, 0, format)),
            (QStringList{"a-flat", "Alone", "b-house", "beach", "Paris flat"}));
  TLocationFavorites places;
  // Coordinates are grouped after rounding to two decimals: 48.123 and 48.1249 both give 48.12,
  // while 11.996 and 11.9951 both give 12, so x and y share a node.
  Add(places, QStringLiteral("x"), 48.123, 11.996);
  Add(places, QStringLiteral("y"), 48.1249, 11.9951);
  EXPECT_EQ(TreeTexts(*BuildFavoritesTree(places, fgCoordinate, format)), (QStringList{"48.12; 12 (2)", "  x", "  y"}));
  std::vector<TLocationFavorite *> below;
  // Child 1 is the Spanish group, after France. The tree is a temporary that is gone after this
  // statement, but the collected pointers lead to favourites owned by list.
  CollectTreeFavorites(*BuildFavoritesTree(list, fgCountry, format)->Children.at(1), below);
  EXPECT_EQ(below.size(), 3u);
}

TEST(LocationFavoritesEdit, PastedKeywordsReplaceEqualOnes) {
  QList<TFavoriteKeyword> keywords{{QStringLiteral("Sea"), TFavoriteKeywordMark::OnSome}};
  // Semicolons, commas and line breaks all separate, and empty pieces are dropped, which leaves
  // sea, sand and sun. "sea" equals "Sea" without case, so it takes over that entry's place with
  // the new spelling and the mark Typed instead of adding a fourth.
  PasteKeywords(keywords, QStringLiteral("sea; sand,\nsun\r\n;"));
  ASSERT_EQ(keywords.size(), 3);
  EXPECT_EQ(keywords[0].Text, QStringLiteral("sea"));
  EXPECT_EQ(keywords[0].Mark, TFavoriteKeywordMark::Typed);
  EXPECT_EQ(keywords[2].Text, QStringLiteral("sun"));
  // Blank text adds nothing and is reported as -1 in place of an index.
  EXPECT_EQ(AddTypedKeyword(keywords, QStringLiteral("  ")), -1);
}

}  // namespace
