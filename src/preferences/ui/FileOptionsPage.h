#pragma once

#include "preferences/FileOptionsEditor.h"
#include "preferences/ui/SettingsPage.h"

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace quorvel {

// The File Options page: the file formats with their saving options, set for the selected ones, and
// the custom file types. The records are edited in place; the store takes them on OK.
class TFileOptionsPage : public TSettingsPage {
  Q_OBJECT

 public:
  TFileOptionsPage(int tag, std::vector<const TFileFormatOptions *> records);
  ~TFileOptionsPage() override;
  void Fill(const TSettingsValues &values) override;
  void UpdateControls() override;
  TFileOptionsEditor &Editor() { return *FFileOptions; }
  void SelectFileFormatOfFile(const QString &fileName);
  // OK given by key leaves no box: the one with the focus commits its value first.
  void CommitFocusedOption();

  // Asks for a custom file extension; no value when cancelled. Tests answer in its place.
  static std::function<std::optional<QString>(QWidget *owner, const QString &title, const QString &prompt,
                                              const QString &text)>
      InputExtension;

  QListWidget *lbFileOptions;
  std::array<QCheckBox *, kFileFormatOptionCount> cbtnFileOptions;
  QPushButton *btnFileOptionsSelectAll;
  QPushButton *btnFileOptionsSetDefaults;
  QPushButton *btnFileOptionsAddCustom;
  QPushButton *btnFileOptionsEditCustom;
  QPushButton *btnFileOptionsDeleteCustom;
  QLabel *lblFileOptionsCustomNote;

 protected:
  // A box that loses the focus commits its value to the selected entries; one left grey changes none.
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void CommitOption(int index);
  void ShowFileFormatOptions();
  // The custom file types (FileOptionsCustomTypes.cpp).
  void BuildCustomTypeControls(QVBoxLayout *buttons, QVBoxLayout *notes);
  void AddOrEditCustomType(bool edit);
  void FillFileOptionsList();
  void UpdateCustomTypeControls();

  std::unique_ptr<TFileOptionsEditor> FFileOptions;
};

}  // namespace quorvel
