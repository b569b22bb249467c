// The data-template dialogs: naming, the manager's new/edit/rename/delete, with scripted questions and
// the real ExifTool writing the files.
#include "editing/DataTemplates.h"
#include "editing/ui/ImageDataTemplateTools.h"
#include "editing/ui/TemplateNameDialogs.h"
#include "editing/ui/TemplatesEdit.h"

#include "../support/WidgetPictures.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/TextQuery.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"
#include "support/TestMain.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvel;
using T = TImageDataItemType;

namespace {

using test::ReadFile;

// QVERIFY returns from this helper only: the failure is recorded, but the calling test runs on.
void Touch(const QString &folder, const QString &name, const QByteArray &bytes = "<x:xmpmeta/>") {
  QVERIFY(test::WriteFile(QDir(folder).filePath(name), bytes));
}

std::shared_ptr<TImageData> CityRecord(const QString &city) {
  // The record is loaded from an empty file first, so the city is its only value and its only
  // change.
  auto record = TImageData::CreateEmpty();
  record->LoadFromXmpFile(QStringLiteral("/dev/null"));
  record->SetValue(T::IptcCity, Variant(city));
  return record;
}

QStringList Items(const QListWidget *list) {
  QStringList items;
  for (int row = 0; row < list->count(); ++row) items << list->item(row)->text();
  return items;
}

}  // namespace

class DataTemplateDialogsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void saveDialogKeepsNamesValid() {
    QTemporaryDir dir;
    const QString folder = TDataTemplates::FolderOf(dir.path());
    Touch(folder, QStringLiteral("Beach.xmp"));
    TfrmSaveTemplate form(nullptr);
    form.ListTemplates(folder);
    form.show();
    QVERIFY(!form.btnOk->isEnabled());
    // Typed characters that a name may not have are refused one by one, so "a:b?c" arrives as
    // "abc".
    QTest::keyClicks(form.edName, QStringLiteral("a:b?c"));
    QCOMPARE(form.edName->text(), QStringLiteral("abc"));
    form.edName->clear();
    // Inserted text is not filtered like typed keys. GetTemplateName trims it and puts an
    // underscore in place of the colon, so "  x:y  " becomes "x_y".
    form.edName->insert(QStringLiteral("  x:y  "));  // as a paste does
    QCOMPARE(form.GetTemplateName(), QStringLiteral("x_y"));
    QVERIFY(form.btnOk->isEnabled());
    // A name of blanks is empty once trimmed, so OK has to be disabled again.
    form.edName->setText(QStringLiteral("   "));
    QVERIFY(!form.btnOk->isEnabled());
    // Emits the list's signal directly in place of a real double click; the dialog takes over the
    // name of the item.
    Q_EMIT form.lbTemplates->itemDoubleClicked(form.lbTemplates->item(0));
    QCOMPARE(form.GetTemplateName(), QStringLiteral("Beach"));
    SaveWidgetPicture(&form, QStringLiteral("data_template_save"));

    // A missing folder lists nothing.
    TfrmLoadTemplate load(nullptr);
    load.ListTemplates(dir.filePath(QStringLiteral("none")));
    QCOMPARE(load.lbTemplates->count(), 0);
    load.ListTemplates(folder);
    load.show();
    QVERIFY(!load.btnOk->isEnabled());
    // OK depends on the selected row here, as this dialog is used by picking an existing template.
    load.lbTemplates->item(0)->setSelected(true);
    QVERIFY(load.btnOk->isEnabled());
    QCOMPARE(load.GetTemplateName(), QStringLiteral("Beach"));
    SaveWidgetPicture(&load, QStringLiteral("data_template_load"));
  }

  void savingOverAnExistingNameAsksFirst() {
    QTemporaryDir dir;
    const TDataTemplates templates(TDataTemplates::FolderOf(dir.path()));
    Touch(templates.Folder(), QStringLiteral("Trip.xmp"), "old");
    auto record = CityRecord(QStringLiteral("Lyon"));
    // Answers are queued before the call that asks and used up in order. Requests keeps growing
    // over the whole test, so the counts below are running totals.
    TScriptedPrompter prompts;
    prompts.Answer(mrNo);
    // "trip" differs from the stored "Trip" only in case and still counts as existing. After No
    // nothing is written, so the file keeps its old bytes.
    QVERIFY(!WriteDataTemplateAsked(nullptr, templates, QStringLiteral("trip"), *record, QStringLiteral("exiftool"),
                                    ItemTypeBit(T::IptcCity)));
    QCOMPARE(prompts.Requests().size(), 1);
    QVERIFY(prompts.Requests()[0].Text.contains(QStringLiteral("exists already")));
    QCOMPARE(ReadFile(templates.FileOf(QStringLiteral("Trip"))), QByteArray("old"));

    // A failing writer shows its messages and keeps the old file.
    prompts.Answer(mrYes);
    // Two dialogs come up: the question about replacing, answered with Yes, and the error message,
    // closed with OK. The total goes from 1 to 3 and the message is request 2.
    prompts.Answer(mrOk);
    QVERIFY(!WriteDataTemplateAsked(nullptr, templates, QStringLiteral("Trip"), *record,
                                    dir.filePath(QStringLiteral("no-exiftool")), ItemTypeBit(T::IptcCity)));
    QCOMPARE(prompts.Requests().size(), 3);
    QVERIFY(prompts.Requests()[2].Text.startsWith(QStringLiteral("The following error occured")));
    QCOMPARE(ReadFile(templates.FileOf(QStringLiteral("Trip"))), QByteArray("old"));

    // A new name is written without a question and the folder is made.
    QVERIFY(WriteDataTemplateAsked(nullptr, TDataTemplates(dir.filePath(QStringLiteral("made/templates"))),
                                   QStringLiteral("Lyon"), *record, QStringLiteral("exiftool"), ItemTypeBit(T::IptcCity)));
    QCOMPARE(prompts.Requests().size(), 3);
  }

  void managerMakesEditsRenamesAndDeletes() {
    QTemporaryDir dir;
    const TDataTemplates templates(TDataTemplates::FolderOf(dir.path()));
    Touch(templates.Folder(), QStringLiteral("Noname.xmp"));
    Touch(templates.Folder(), QStringLiteral("noname_2.xmp"));
    Touch(templates.Folder(), QStringLiteral("Trip.xmp"));
    // The form is given the base folder and finds the templates below it, in the same folder that
    // templates points to.
    TfrmTemplatesEdit form(nullptr, dir.path(), QStringLiteral("exiftool"), TEditDataOptions{});
    QStringList edited;
    // Stands in for the edit dialog: it notes the name it was given, changes the city and returns
    // true as if OK had been pressed.
    form.EditRecord = [&edited](QWidget *, const QString &name, TImageData &record) {
      edited << name;
      record.SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
      return true;
    };
    form.show();
    QCOMPARE(Items(form.lbTemplates), (QStringList{"Noname", "noname_2", "Trip"}));
    QCOMPARE(form.GetSelectedName(), QStringLiteral("Noname"));
    SaveWidgetPicture(&form, QStringLiteral("data_templates_edit"));

    // New: proposed with the first free number, named on OK, written with the edited value.
    TScriptedPrompter prompts;
    TScriptedTextQuery names;
    // The answer has to be queued before the click, because the click runs the whole sequence of
    // editing, naming and writing before it returns.
    names.AnswerText(QStringLiteral("  Oslo  "));
    form.btnNew->click();
    // "Noname" and "noname_2" are both taken when case is ignored, so 3 is the first free number.
    // The editor sees this proposed name; the final one, trimmed to "Oslo", is asked for
    // afterwards.
    QCOMPARE(edited, QStringList{QStringLiteral("Noname_3")});
    QCOMPARE(form.GetSelectedName(), QStringLiteral("Oslo"));
    auto loaded = TImageData::CreateEmpty();
    QVERIFY(templates.Read(*loaded, QStringLiteral("Oslo")));
    QCOMPARE(VariantText(loaded->GetValue(T::IptcCity)), QStringLiteral("Oslo"));

    // Edit writes over its own file.
    form.SelectName(QStringLiteral("Trip"));
    // No name is queued for this click: editing keeps the template's name and replaces its file
    // without a question.
    form.btnEdit->click();
    QCOMPARE(edited.last(), QStringLiteral("Trip"));
    QVERIFY(ReadFile(templates.FileOf(QStringLiteral("Trip"))).contains("Oslo"));

    // Renaming Trip to trip asks nothing.
    names.AnswerText(QStringLiteral("trip"));
    // The only file matching "trip" is the one being renamed, so it must not be treated as a
    // conflict.
    form.btnRename->click();
    QCOMPARE(prompts.Requests().size(), 0);
    QCOMPARE(form.GetSelectedName(), QStringLiteral("trip"));

    // Onto another name: asked; No asks for a name again, then Yes replaces.
    names.AnswerText(QStringLiteral("OSLO"));
    names.AnswerText(QStringLiteral("oslo"));
    prompts.Answer(mrNo);
    prompts.Answer(mrYes);
    // One click uses all four answers: "OSLO" is met with No, the name is asked for again, and
    // "oslo" is met with Yes. The renamed template takes the place of Oslo, so four entries become
    // three.
    form.btnRename->click();
    QCOMPARE(prompts.Requests().size(), 2);
    QVERIFY(prompts.Requests()[0].Text.contains(QStringLiteral("\"OSLO\" exists already")));
    QCOMPARE(Items(form.lbTemplates), (QStringList{"Noname", "noname_2", "oslo"}));

    // An empty name is refused; Cancel gives up.
    names.AnswerText(QStringLiteral("   "));
    // Cancel on the message ends the renaming. No further name is queued, and the list below is
    // unchanged.
    prompts.Answer(mrCancel);
    form.btnRename->click();
    QCOMPARE(prompts.Requests().last().Text, QStringLiteral("The name of the template may not be empty."));
    QCOMPARE(Items(form.lbTemplates), (QStringList{"Noname", "noname_2", "oslo"}));

    // Deleting the last entry selects the one before it; the only entry leaves nothing selected.
    prompts.Answer(mrYes);
    // "oslo" is still selected from the renaming and is the last row, so the selection has to move
    // up to "noname_2".
    form.btnDelete->click();
    QCOMPARE(Items(form.lbTemplates), (QStringList{"Noname", "noname_2"}));
    QCOMPARE(form.GetSelectedName(), QStringLiteral("noname_2"));
    prompts.Answer(mrNo);
    form.btnDelete->click();
    QCOMPARE(form.lbTemplates->count(), 2);
    // Each deletion asks once and so needs its own Yes. The first round removes "noname_2", the
    // second "Noname".
    for (int i = 0; i < 2; ++i) {
      prompts.Answer(mrYes);
      form.btnDelete->click();
    }
    QCOMPARE(form.lbTemplates->count(), 0);
    // These three buttons act on the selected template and must be off when the list is empty.
    QVERIFY(!form.btnEdit->isEnabled() && !form.btnRename->isEnabled() && !form.btnDelete->isEnabled());
    // Looks at the disk as well, since an empty list alone would not prove that the files are
    // gone.
    QCOMPARE(QDir(templates.Folder()).entryList(QDir::Files), QStringList{});
  }
};

QUORVEL_TEST_MAIN(DataTemplateDialogsTest)
#include "DataTemplateDialogsTest.moc"
