#pragma once

#include "mainwindow/context/ImageDataReads.h"

#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <vector>

class QMenu;
class QToolBar;
class QToolButton;

namespace quorvel {

class TExifTool;
class TImageData;
class TMetadataPanelHost;
class TMyExplorerItem;
class TPanelContext;

// The window's side of the records' data: the IPTC code page the texts are decoded with, which
// source's values the file list shows, and what happens as the refresh thread reads the records.
class TImageDataCommands : public QObject {
  Q_OBJECT

 public:
  // The code page and source commands go into the Images menu and onto the toolbar.
  TImageDataCommands(TPanelContext &context, QToolBar &toolbar, TMetadataPanelHost *metadata);

  // The IPTC code page every record and the metadata panel decode with.
  int IptcCodePage() const { return FIptcCodePage; }
  void ApplyIptcCodePage(int codePage);
  // A code page chosen in the menu: the system's at once, another after its preview.
  void ChooseIptcCodePage(int codePage);
  // The source whose values the file list shows (0 all, 1 EXIF, 2 IPTC, 3 XMP, 4 sidecar).
  int ShownDataSource() const { return FShownDataSource; }
  void SetShownDataSource(int source);
  const TImageDataReads &ImageDataReads() const { return FReads; }
  TImageDataReads &ImageDataReads() { return FReads; }
  // A record read again by the window itself (after its save) gets what a reported read gets.
  void PrepareReadRecord(TImageData &record);
  void SetCaptions();
  // The records were reset to be read again: the panels hear of them once they have been read.
  void AwaitRereads(const std::vector<TImageDataPtr> &records);

  // Set by the window: every record of the list has been read (before the list sorts by metadata).
  std::function<void()> OnAllDataRead;

 private:
  void FillIptcCodingMenu(QMenu *menu);
  // A record was read: it gets the code page and write options, then the all-read check may follow.
  void OnImageDataRefreshed(TMyExplorerItem &item);
  void ProcessAllDataRead();
  // The records read again or changed by the automatic fields since the last notice, told in one.
  void QueueReadNotice(TImageDataPtr record, TRecordChanges what);
  void NotifyRead();
  TExifTool *ExifTool() const;

  TPanelContext &FContext;
  TMetadataPanelHost *FMetadata;
  QToolButton *FCodingButton = nullptr;
  QToolButton *FSourceButton = nullptr;
  int FIptcCodePage = 1252;
  int FShownDataSource = 0;
  TImageDataReads FReads;
  // Runs the all-read check once for the reads of a batch interval.
  QTimer FReadCheckTimer;
  std::vector<TImageDataPtr> FReadNotices;
  TRecordChanges FReadNoticesWhat;
  QSet<const TImageData *> FRereads;
};

}  // namespace quorvel
