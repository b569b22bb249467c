#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "search/ImageSearch.h"

#include <QPixmap>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

namespace quorvel {

class TImageData;
class TImageSearch;
class TImageSearchControls;

// The search and filter dialog: edits a working copy of the caller's search; OK hands the copy
// back whole, any other close only its named searches.
class TfrmSearch : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  TfrmSearch(QWidget *owner, TImageSearch *search, TImageData *currentImage, const TImageSearchFavorites *favorites,
             const QString &favoriteName, double mapLat, double mapLng, int lengthUnit,
             TFileFormatGroups *fileFormatGroups, const QString &settingsFile);
  ~TfrmSearch() override;

  void SetFilterMode();
  void SetApplyToSubfolders(bool value);
  // The program's 16-pixel images by index, for the conditions' field menus; set before showing.
  void SetMenuImages(std::function<QPixmap(int index)> images);
  bool GetApplyToSubfolders() const;

  TImageSearch &WorkingCopy() { return *FSearch; }
  TImageSearchControls &Editor() { return *FControls; }

  // How the dialog asks for a name and lets the condition be edited as text; tests replace them.
  std::function<bool(QWidget *, const QString &caption, const QString &label, QString &name, const QStringList &names)>
      AskTemplateName;
  std::function<bool(QWidget *, const QString &caption, QString &text)> EditConditionText;

  QLabel *lblTemplates;
  QComboBox *coTemplates;
  QPushButton *btnTemplateRename;
  QPushButton *btnTemplateDelete;
  QGroupBox *grpConditions;
  QWidget *pnlConditions;
  QPushButton *btnEditAsText;
  QPushButton *btnClearAllValues;
  QPushButton *btnUseCurrentImageValues;
  QPushButton *btnConditionsClearAll;
  QPushButton *btnTemplateAdd;
  QCheckBox *cbtnApplyToSubfolders;

 protected:
  void showEvent(QShowEvent *event) override;
  void done(int result) override;

 private:
  void FillTemplates();
  void SelectTemplateOfCurrent();
  void ConditionChanged();
  void UpdateButtons();
  void ArrangeControls();
  void OrderConditionKeys();
  void RebuildEditor();
  void coTemplatesSelect(int index);
  void btnConditionsClearAllClick();
  void btnTemplateAddOrRenameClick(bool add);
  void btnTemplateDeleteClick();
  void btnEditAsTextClick();

  TImageSearch *FCallerSearch;
  std::unique_ptr<TImageSearch> FSearch;
  TImageData *FCurrentImage;
  std::unique_ptr<TImageSearchControls> FControls;
  bool FFilterMode = false;
  bool FShownOnce = false;
};

}  // namespace quorvel
