// The info-panel field selection dialog on ExifTool's real group and tag lists.
#include "editing/ui/ImageInfoSelectFields.h"

#include "../support/WidgetPictures.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/TextQuery.h"
#include "exiftool/ExifTool.h"
#include "settings/InfoFieldSets.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace quorvel;

namespace {

// Reads the names kept under Qt::UserRole in row order, not the shown descriptions, so comparisons
// check both content and order by name.
QStringList ItemData(const QListWidget *list) {
  QStringList items;
  for (int row = 0; row < list->count(); ++row) items << list->item(row)->data(Qt::UserRole).toString();
  return items;
}

// Clears first, so rows picked earlier don't leak into the next step. A name that is not in the
// list is passed over silently and shows up only in a later comparison.
void SelectOnly(QListWidget *list, const QStringList &names) {
  list->clearSelection();
  for (int row = 0; row < list->count(); ++row)
    if (names.contains(list->item(row)->data(Qt::UserRole).toString())) list->item(row)->setSelected(true);
}

}  // namespace

class ImageInfoSelectFieldsDialogTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  // Built once and shared by the tests, since its start may take long. Members are destroyed in
  // reverse order, so sets goes before the customFields it was built from, and the directory goes
  // last.
  std::unique_ptr<TExifTool> exifTool;
  QByteArray customFields;
  std::unique_ptr<TInfoFieldSets> sets;

 private Q_SLOTS:
  // Qt Test runs this before the first test and skips the tests if it fails, so they may rely on
  // exifTool and sets being there.
  void initTestCase() {
    QVERIFY(dir.isValid());
    exifTool = std::make_unique<TExifTool>("exiftool", 1252, nullptr, dir.filePath("cache"));
    // Returns as soon as ExifTool is ready; 120000 ms, two minutes, is only the upper limit.
    QVERIFY(QTest::qWaitFor([this] { return exifTool->Initialized(); }, 120000));
    sets = std::make_unique<TInfoFieldSets>(customFields, dir.filePath("ImageInfo.ini"));
  }

  void composesASelectionFromExifToolsLists() {
    TfrmImageInfoSelectFields form(nullptr, *sets, *exifTool);
    form.resize(760, 620);
    form.show();
    // Category groups by default, the first selected; its tags on request.
    QCOMPARE(form.coGroupCat->currentIndex(), 3);
    QVERIFY(ItemData(form.lbAvailableGroups).contains(QStringLiteral("Camera")));
    QVERIFY(form.btnAddGroup->isEnabled());
    // The selection is set first because the handler takes what is selected. Calling the handler
    // directly goes past the button, so its enabled state is checked on its own above.
    SelectOnly(form.lbAvailableGroups, {QStringLiteral("Camera"), QStringLiteral("Location")});
    form.btnAddGroupClick();
    QCOMPARE(ItemData(form.lbSelectedGroups), (QStringList{"Camera", "Location"}));
    SelectOnly(form.lbAvailableGroups, {QStringLiteral("Location")});
    form.btnShowTagsClick();
    // Kept for the end of the test, where the list under "All" must be longer than this one for
    // Location alone.
    const QStringList tags = ItemData(form.lbAvailableTags);
    QVERIFY(tags.contains(QStringLiteral("GPSLatitude")));
    QVERIFY(!tags.contains(QStringLiteral("Make")));
    SelectOnly(form.lbAvailableTags, {QStringLiteral("GPSLatitude"), QStringLiteral("GPSLongitude")});
    form.btnAddSelectionClick();
    // Shown by description, kept by name.
    QCOMPARE(form.lbSelectedTags->item(0)->text(), QStringLiteral("GPS Latitude"));
    // Adding a present tag moves it to the insertion point instead of doubling it.
    form.lbSelectedTags->clearSelection();
    form.lbSelectedTags->item(0)->setSelected(true);
    // NoUpdate makes row 0 current without touching the selection. Added entries land behind an
    // entry that is both current and selected, so GPSLongitude is taken out of row 1 and put back
    // there, and the list stays two long.
    form.lbSelectedTags->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    SelectOnly(form.lbAvailableTags, {QStringLiteral("GPSLongitude")});
    form.btnAddSelectionClick();
    QCOMPARE(ItemData(form.lbSelectedTags), (QStringList{"GPSLatitude", "GPSLongitude"}));
    // With the first selected, Up is off even with others selected.
    form.lbSelectedTags->selectAll();
    QVERIFY(!form.btnSelectionUp->isEnabled());
    // Down is off for the mirrored reason: the last entry is selected too.
    QVERIFY(!form.btnSelectionDown->isEnabled());
    form.lbSelectedTags->clearSelection();
    form.lbSelectedTags->item(1)->setSelected(true);
    QVERIFY(form.btnSelectionUp->isEnabled());
    // One step up swaps the two tags, and this swapped order is what the accepted selection must
    // show below.
    form.btnSelectionUpClick();
    QCOMPARE(ItemData(form.lbSelectedTags), (QStringList{"GPSLongitude", "GPSLatitude"}));
    SaveWidgetPicture(&form, QStringLiteral("image_info_select_fields"));

    // "All": no groups, every tag.
    form.coGroupCat->setCurrentIndex(0);
    // setCurrentIndex does not emit the combo box's activated signal, so the handler a user's
    // choice would reach is called by hand.
    form.coGroupCatSelect();
    QCOMPARE(form.lbAvailableGroups->count(), 0);
    QVERIFY(!form.btnAddGroup->isEnabled() && !form.btnShowTags->isEnabled());
    QVERIFY(ItemData(form.lbAvailableTags).contains(QStringLiteral("Make")));
    QVERIFY(form.lbAvailableTags->count() > tags.size());

    // Accepting writes the selection to sets: groups first, marked true, then tags, marked false,
    // each in list order. The next test starts from this stored state.
    form.accept();
    const TCustomFieldList expected{{"Camera", true}, {"Location", true}, {"GPSLongitude", false}, {"GPSLatitude", false}};
    QCOMPARE(sets->CustomFields(), expected);
  }

  void namedSelectionsAreSavedAndRemoved() {
    sets->WriteInfoFieldSet(QStringLiteral("Camera"), {{"Make", false}});
    // Taken before the dialog opens, to compare with after it is rejected.
    const TCustomFieldList current = sets->CustomFields();
    {
      TfrmImageInfoSelectFields form(nullptr, *sets, *exifTool);
      // Differs from the stored selection; otherwise the check after reject would pass even if the
      // dialog had written it.
      form.SetSelection({{"Time", true}, {"ISO", false}});
      TScriptedTextQuery names;
      TScriptedPrompter prompts;
      // Empty, then a name in another case: asked to replace; No asks again, then Yes.
      names.AnswerText(QStringLiteral(" "));
      names.AnswerText(QStringLiteral("CAMERA"));
      names.AnswerText(QStringLiteral("camera"));
      // Ok closes the message about the empty name, No declines to replace for "CAMERA", and Yes
      // accepts for "camera". That makes the three requests counted below.
      prompts.Answer(mrOk);
      prompts.Answer(mrNo);
      prompts.Answer(mrYes);
      form.btnSaveClick();
      QCOMPARE(prompts.Requests().size(), 3);
      QCOMPARE(prompts.Requests()[0].Text, QStringLiteral("The name of the template may not be empty."));
      // Names match without regard to case, so the old "Camera" is replaced, not joined by a
      // second set, and the spelling typed last wins.
      QCOMPARE(sets->ReadInfoFieldSetNames(), QStringList{QStringLiteral("camera")});
      QCOMPARE(form.coTemplates->currentText(), QStringLiteral("camera"));
      const TCustomFieldList saved{{"Time", true}, {"ISO", false}};
      QCOMPARE(sets->ReadInfoFieldSet(QStringLiteral("camera")), saved);

      // Removal asks first, and Cancel must leave the set in place.
      prompts.Answer(mrCancel);
      form.btnRemoveClick();
      QCOMPARE(sets->ReadInfoFieldSetNames().size(), 1);
      form.reject();
    }
    // Cancel keeps the saved set but not the changed current selection.
    QCOMPARE(sets->CustomFields(), current);

    // A new dialog on the same sets shows that the template comes from storage and not from the
    // first dialog's state.
    TfrmImageInfoSelectFields form(nullptr, *sets, *exifTool);
    form.coTemplates->setCurrentIndex(0);
    form.coTemplatesSelect();
    QCOMPARE(ItemData(form.lbSelectedGroups), QStringList{QStringLiteral("Time")});
    QCOMPARE(ItemData(form.lbSelectedTags), QStringList{QStringLiteral("ISO")});
    TScriptedPrompter prompts;
    prompts.Answer(mrOk);
    form.btnRemoveClick();
    QCOMPARE(sets->ReadInfoFieldSetNames(), QStringList{});
    QCOMPARE(form.coTemplates->count(), 0);
  }

  // A settings file may hold any text as a field: what ExifTool would not read as a tag or group is
  // shown so, and kept until the user removes it.
  void showsStoredNamesThatAreNoTagsAsUnknown() {
    // "if" stands once as a group and once as a tag, so both lists must mark it; Location and Make
    // are known names and stay unmarked.
    const TCustomFieldList stored{{"if", true}, {"Location", true}, {"if", false}, {"system('id')", false}, {"Make", false}};
    TfrmImageInfoSelectFields form(nullptr, *sets, *exifTool);
    form.SetSelection(stored);
    // Unlike ItemData this reads the shown text, where the "unknown" note appears.
    const auto texts = [](const QListWidget *list) {
      QStringList shown;
      for (int row = 0; row < list->count(); ++row) shown << list->item(row)->text();
      return shown;
    };
    QCOMPARE(texts(form.lbSelectedGroups), (QStringList{"if (unknown, not read)", "Location"}));
    QCOMPARE(texts(form.lbSelectedTags), (QStringList{"if (unknown, not read)", "system('id') (unknown, not read)", "Make"}));
    // The note is display only: the names come back unaltered and in the same order.
    QCOMPARE(form.GetSelection(), stored);
    form.reject();
  }
};

// The class with Q_OBJECT stands in a .cpp file, so its generated moc code has to be included
// here, or the meta-object would be undefined at link time.
QUORVEL_TEST_MAIN(ImageInfoSelectFieldsDialogTest)
#include "ImageInfoSelectFieldsDialogTest.moc"
