/*
 * Checks the editing model behind the file options without any window. The fixture owns a set of
 * records, and Editor() builds a TFileOptionsEditor from pointers to them. Tests then select
 * entries by index, read the combined state of an option over the selection and commit a state
 * back to it. Custom types go through two separate steps: CheckCustomExtension judges typed text,
 * and PutCustomType adds or replaces an entry without judging it.
 */
#include "preferences/FileOptionsEditor.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using O = TFileFormatOption;
using G = TFileFormatGroupType;
using Check = TFileOptionsEditor::TExtensionCheck;

class FileOptionsEditorTest : public ::testing::Test {
 protected:
  // The order fixes the indices used in the tests: 0 to 3 are the standard groups, 4 is the custom
  // type pdf.
  FileOptionsEditorTest() {
    for (G type : {G::Jpeg, G::Tiff, G::RawDng, G::RawCanon}) records.push_back(std::make_unique<TFileFormatOptions>(type));
    records.push_back(TFileFormatOptions::CreateCustom(QStringLiteral("pdf")));
  }
  // Takes the records as they are at the time of the call, so a test that adds some has to do it
  // before.
  TFileOptionsEditor Editor() const {
    std::vector<const TFileFormatOptions *> pointers;
    for (const auto &record : records) pointers.push_back(record.get());
    return TFileOptionsEditor(pointers);
  }
  std::vector<std::unique_ptr<TFileFormatOptions>> records;
};

TEST_F(FileOptionsEditorTest, ACustomEntryInTheSelectionLeavesOnlyItsOwnOptionsInTheirCombinedState) {
  TFileOptionsEditor editor = Editor();
  editor.SetSelected(0, true);
  editor.SetSelected(4, true);
  // Entries 0 and 4 get opposite values here and equal ones for PreserveDateTime, which gives
  // osMixed for the first option and osChecked for the second.
  editor.Entry(0).SetOption(O::OverwriteOriginal, true);
  editor.Entry(4).SetOption(O::OverwriteOriginal, false);
  editor.Entry(0).SetOption(O::PreserveDateTime, true);
  editor.Entry(4).SetOption(O::PreserveDateTime, true);
  // What a custom type can use is the record's rule; the selection offers its options only.
  for (int option = 0; option < kFileFormatOptionCount; ++option) {
    const O o = O(option);
    EXPECT_EQ(editor.IsFileFormatOptionEditable(o), editor.Entry(4).IsOptionEditable(o)) << option;
  }
  EXPECT_FALSE(editor.IsFileFormatOptionEditable(O::UseSidecarFile));
  EXPECT_TRUE(editor.IsFileFormatOptionEditable(O::OverwriteOriginal));
  EXPECT_TRUE(editor.HasCustomSelected());
  EXPECT_EQ(editor.GetFileFormatOptionState(O::OverwriteOriginal), TFileOptionsEditor::osMixed);
  EXPECT_EQ(editor.GetFileFormatOptionState(O::PreserveDateTime), TFileOptionsEditor::osChecked);

  // Committing osMixed leaves each entry as it was: 0 stays on and 4 stays off. Only a definite
  // state is written to the selected entries.
  editor.CommitOption(O::OverwriteOriginal, TFileOptionsEditor::osMixed);
  EXPECT_TRUE(editor.Entry(0).GetOption(O::OverwriteOriginal));
  EXPECT_FALSE(editor.Entry(4).GetOption(O::OverwriteOriginal));
  editor.CommitOption(O::OverwriteOriginal, TFileOptionsEditor::osChecked);
  EXPECT_TRUE(editor.Entry(4).GetOption(O::OverwriteOriginal));
  EXPECT_FALSE(editor.Entry(1).GetOption(O::OverwriteOriginal)) << "an unselected entry changed";
}

TEST_F(FileOptionsEditorTest, CustomExtensionsAreNormalisedAndChecked) {
  TFileOptionsEditor editor = Editor();
  struct Case {
    QString typed;
    // Index of the entry being edited, or -1 for a new one. An entry does not clash with itself:
    // "PDF" is accepted for entry 4, which is pdf already, but "pdf" as a new entry exists.
    int replacing;
    Check expected;
    // The normalised text, filled in for refused input too. " .Png " loses its blanks and its dot
    // and becomes "png"; "XMP" is refused but still comes back as "xmp".
    QString extension;
  } cases[] = {
      {"AVI", -1, Check::Accepted, "avi"},     {" .Png ", -1, Check::Accepted, "png"},
      {"pdf", -1, Check::Exists, "pdf"},       {"PDF", 4, Check::Accepted, "pdf"},
      {"jpg", -1, Check::Exists, "jpg"},       {"XMP", -1, Check::NotAllowed, "xmp"},
      {"", -1, Check::Invalid, ""},            {".", -1, Check::Invalid, ""},
      {"a/b", -1, Check::Invalid, "a/b"},      {"*", -1, Check::Invalid, "*"},
      {"m?v", -1, Check::Invalid, "m?v"},      {"my ext", -1, Check::Invalid, "my ext"},
      {"a\tb", -1, Check::Invalid, "a\tb"},    {QString(QChar(7)) + "x", -1, Check::Invalid, QString(QChar(7)) + "x"},
  };
  for (const Case &c : cases) {
    QString extension;
    EXPECT_EQ(editor.CheckCustomExtension(c.typed, extension, c.replacing), c.expected) << c.typed.toStdString();
    EXPECT_EQ(extension, c.extension) << c.typed.toStdString();
  }
  EXPECT_EQ(TFileOptionsEditor::ExtensionErrorText(Check::Exists, QStringLiteral("jpg")),
            QStringLiteral("The extension \"jpg\" exists already."));
  EXPECT_EQ(TFileOptionsEditor::ExtensionErrorText(Check::NotAllowed, QStringLiteral("XMP")),
            QStringLiteral("The extension \"XMP\" is not allowed!"));
}

TEST_F(FileOptionsEditorTest, EditingACustomEntryResetsItsOptionsAndKnownFormatsAreReportedForOk) {
  TFileOptionsEditor editor = Editor();
  // Flipping the option makes the entry differ from a fresh one whatever the default is. Putting
  // in the same extension again must undo that.
  editor.Entry(4).SetOption(O::PreserveDateTime, !editor.Entry(4).GetOption(O::PreserveDateTime));
  editor.PutCustomType(QStringLiteral("pdf"), 4);
  const auto fresh = TFileFormatOptions::CreateCustom(QStringLiteral("pdf"));
  EXPECT_EQ(editor.Entry(4).GetOptionBits(), fresh->GetOptionBits());
  EXPECT_EQ(editor.Current, 4);
  // With -1 the entry is appended at index 5 and becomes the selection in place of entry 4.
  editor.PutCustomType(QStringLiteral("png"), -1);
  EXPECT_EQ(editor.Count(), 6);
  EXPECT_TRUE(editor.IsSelected(5));
  EXPECT_FALSE(editor.IsSelected(4));
  EXPECT_EQ(editor.CustomExtensions(), QStringList({"pdf", "png"}));
  EXPECT_TRUE(editor.KnownCustomExtensions().isEmpty());
  // A known format's extension, put in past the list's check, is one the store would refuse.
  editor.PutCustomType(QStringLiteral("heic"), -1);
  EXPECT_EQ(editor.KnownCustomExtensions(), QStringList({"heic"}));
}

TEST_F(FileOptionsEditorTest, RemovingSelectedCustomEntriesAboveKeepsTheCurrentOne) {
  // The entries become 4 pdf, 5 avi and 6 zzz. Removing 4 and 5 leaves five of seven, and the
  // current index has to drop from 6 to 4 to stay on zzz.
  records.push_back(TFileFormatOptions::CreateCustom(QStringLiteral("avi")));
  records.push_back(TFileFormatOptions::CreateCustom(QStringLiteral("zzz")));
  TFileOptionsEditor editor = Editor();
  editor.SetSelected(0, true);  // a standard group is never removed
  editor.SetSelected(4, true);
  editor.SetSelected(5, true);
  editor.Current = 6;
  editor.DeleteSelectedCustomTypes();
  EXPECT_EQ(editor.Count(), 5);
  EXPECT_EQ(editor.Current, 4);
  EXPECT_EQ(editor.Entry(editor.Current).GetExtension(0), QStringLiteral("zzz"));
  // The test never selects zzz itself; the current entry takes over the selection once the
  // selected custom ones are gone.
  EXPECT_TRUE(editor.IsSelected(4));
}

}  // namespace
}  // namespace quorvel
