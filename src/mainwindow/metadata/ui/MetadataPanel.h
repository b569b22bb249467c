#pragma once

#include "exiftool/ExifTool.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/metadata/MetadataOptions.h"
#include "mainwindow/metadata/MetadataRowsModel.h"
#include "settings/InfoFieldSets.h"

#include <QActionGroup>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeView;
class QWebEngineView;

namespace quorvel {

// The metadata panel: every tag of the focused image as ExifTool reads it, as a tree of groups and
// tags or as ExifTool's hex dump. It asks the front end for reads and keeps the user's place (focused
// row, selection, collapsed groups) across them.
class TMetadataPanel : public QWidget {
  Q_OBJECT

 public:
  // The panel sets the front end's before-read, data-read and clear-items events; its view options
  // are the settings' [ImageInfo] keys.
  TMetadataPanel(TExifTool &exifTool, TDataKeys &keys, QWidget *parent = nullptr);
  ~TMetadataPanel() override;

  // The focused file's record (GetFocusedFileItem); none when no file is focused.
  std::function<TImageDataPtr()> GetFocusedRecord;
  // [Misc] CoordFormat: the program shows degrees, minutes and seconds.
  bool ProgramDms = false;
  // The hex-dump page file in the private temporary folder.
  QString HexDumpFile;
  // The field-selection dialog over the user's field list; true on OK. Without one the command to
  // edit the list is hidden.
  void SetEditCustomFields(std::function<bool(QWidget *owner)> edit);

  // The user's field list and its named sets; a panel whose fields are the user's reads them now.
  void UseFieldSets(TInfoFieldSets &sets);

  void ShowImageData(TImageDataPtr record, bool useFocused);
  void UpdateChangedLabel(TImageDataPtr record, bool useFocused);
  // exifToolProblem: why ExifTool did not answer its start (TExifTool::StartProblem); empty when it did.
  void OnExifToolReady(const QString &exifToolProblem = QString());
  void ApplyImageInfoFilter();
  // The settings read anew: the view menu, the name column and the filter follow them.
  void ApplySettings();
  void UpdateImageInfoStatus();
  // The column captions and the status line in the current language, before the next read.
  void SetCaptions();
  void ShowMetadataReading(const QString &text);
  void HideMetadataReading();
  int GetImageInfoSource() const;
  // From now until the user sizes the Name column, it widens to the longest name shown (values keep
  // at least two fifths of the tree). For a first start, whose stored width is only the default.
  void FitNameColumnToNames();

  bool ShowsData() const { return FShowsData; }
  // Whether the front end still reads, or waits to read, the record's file for the panel.
  bool IsReadPending(const TImageData &record) const { return FExifTool.IsRequestPending(FileToRead(record)); }
  // The file of the last request; empty when the panel is empty.
  const QString &ShownFile() const { return FShownFile; }
  QString StatusText() const;
  const TMetadataRowsModel &Model() const { return *FModel; }
  // Whether the panel has nothing pending: ExifTool is initialised and no read runs.
  bool IsSettled() const { return FExifTool.Initialized() && !FExifTool.IsReading(); }
  // The selected rows as text (name: value), in tree order.
  QString SelectedRowsText() const;

  QToolBar *SpTBXToolbar1;
  QToolBar *SpTBXToolbar2;
  QToolButton *subImageInfoView;
  QMenu *mnuImageInfoView;
  QMenu *mnuImageInfoFilter;
  QLineEdit *edImageInfoSearch;
  QLabel *lblChangedInfo;
  QTreeView *tvImageData;
  QWebEngineView *webImageData = nullptr;
  QLabel *lblInfoStatusIcon;
  QLabel *lblInfoStatus;
  QLabel *lblEmbeddedData;
  QLabel *imgMetadataReading;
  QLabel *lblMetadataReading;
  QWidget *pnlMetadataReading;

  QAction *acImageInfoShowEmbeddedAndSidecarData, *acImageInfoShowEmbeddedData, *acImageInfoShowSidecarData;
  QAction *acImageInfoShowFieldsAll, *acImageInfoShowFieldsQuorvel, *acImageInfoShowFieldsExif,
      *acImageInfoShowFieldsIptc, *acImageInfoShowFieldsXmp;
  QAction *acImageInfoGroupByNone, *acImageInfoGroupByGeneralLocation, *acImageInfoGroupBySpecificLocation,
      *acImageInfoGroupByCategory;
  QAction *acImageInfoShowTagIdNo, *acImageInfoShowTagIDHexadecimal, *acImageInfoShowTagIDDecimal;
  QAction *acImageInfoCoordinatesFormatStandard, *acImageInfoCoordinatesFormatDecimal,
      *acImageInfoCoordinatesFormatSexagesimal;
  QAction *acImageInfoShowErrors, *acImageInfoShowWarnings, *acImageInfoShowRawValues, *acImageInfoShowEmptyFields,
      *acImageInfoShowHexdump;
  QAction *acImageInfoLanguageDefault, *acImageInfoShowTagNames;
  QAction *acImageInfoFilterAll, *acImageInfoFilterNames, *acImageInfoFilterValues;
  QAction *acImageInfoExpandAll, *acImageInfoCollapseAll, *acImageInfoCopyToClipbrd;
  QAction *acImageInfoEditCustomFields;
  QMenu *subImageInfoViewFields;

 private:
  void ShowWaitFrame();
  QAction *AddOption(QMenu *menu, QActionGroup *group, const QString &caption);
  void BuildActions();
  // The view menu's checks as the settings hold them.
  void CheckOptionsFromKeys();
  // The window finds the commands by these names for its rules and its list of commands.
  void NameCommands();
  void OnMetadataOptionChanged();
  // A raw file's tags come from its thumbnail companion when it has one.
  static QString FileToRead(const TImageData &record);
  void ReadOptionsFromActions();
  void OnBeforeRead();
  void OnDataRead();
  void FillLanguageMenu(QMenu *menu);
  void FillFieldSetsMenu();
  // The user's field list goes to the front end in place of the fixed field choices, and is read.
  void ShowCustomFields();
  void ApplyExpandedStates();
  void WidenNameColumn();
  int FocusedRow() const;
  std::vector<int> SelectedRows() const;

  TExifTool &FExifTool;
  TDataKeys &FKeys;
  TInfoFieldSets *FFieldSets = nullptr;
  std::function<bool(QWidget *owner)> FEditCustomFields;
  TExpandedGroups FExpanded;
  TMetadataRowsModel *FModel;
  TMetadataPlace FPlace;
  bool FShowsData = false;
  bool FFitNameColumn = false;  // the Name column follows the names shown
  bool FWideningNames = false;
  QString FShownFile;
  QString FExifToolProblem;
  QTimer *timImageInfoSearch;
  QTimer *timWaitIcon;
  int FAnimation = 0;
};

}  // namespace quorvel
