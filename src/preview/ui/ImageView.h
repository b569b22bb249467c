#pragma once

#include "preview/ImageTransition.h"
#include "preview/PreviewLoad.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include "preview/ui/PictureView.h"
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

class QKeyEvent;

namespace quorvel {


// How a picture is made from a file; the preview's own loader unless a test puts in another.
using TPreviewLoader = std::function<TDecodedPicture(const QString &file, int loadMode, const std::atomic_bool *stop)>;

// The preview of one image file on a panel: zoom in steps, four fit modes, a cross-fade between
// pictures, a read-ahead of the next file and a memory of the picture shown before. Files load on a
// thread pool; while one loads only the newest request waits, and it is shown when the load ends.
class TImageView : public QObject {
  Q_OBJECT

 public:
  explicit TImageView(QObject *parent = nullptr);
  ~TImageView() override;

  void SetParentPanel(QWidget *panel);
  void AdjustToParent();
  void LoadImage(const QString &fileName, const QString &nextFileName, int direction);
  void SetLoadMode(int mode);
  int GetLoadMode() const { return FLoadMode; }
  void SetFitMode(int mode);
  int GetFitMode() const { return FFitMode; }
  void SetAutoFit(bool on);
  bool GetAutoFit() const { return FAutoFit; }
  void SetAutoCenter(bool on);
  bool GetAutoCenter() const { return FAutoCenter; }
  void FitImage();
  void SetZoom(double percent);
  int GetZoom() const;
  bool IsEmpty() const;
  void SetBackgroundColor(const QColor &colour);
  void SetTransitionEffect(int index);
  int GetTransitionEffect() const { return FTransition.GetEffect(); }
  void SetTransitionDuration(int milliseconds) { FTransitionDuration = milliseconds; }
  void SetHint(const QString &text);
  int GetOrientation() const { return FOrientation; }
  // Draws a rectangle at fractions of the picture's width and height.
  void MarkRegion(double x, double y, double width, double height);

  // The file last asked for, and the file whose picture is on the view.
  const QString &GetCurrentFile() const { return FCurrentFile; }
  const QString &GetShownFile() const { return FShown.FileName; }
  TPictureView *View() const { return FView; }
  void SetLoader(TPreviewLoader loader) { FLoader = std::move(loader); }
  // Whether a load of the shown picture or of the read-ahead is running.
  bool IsLoading() const { return FShown.Loading || FNext.Loading; }

  std::function<void(TImageView *)> OnImageShown;
  std::function<void(double x, double y)> OnImagePoint;
  std::function<void(TImageView *)> OnImageMouseLeave;
  std::function<void(QKeyEvent *)> OnViewKeyDown;
  std::function<void(TImageView *)> OnZoomChanged;
  std::function<void(TImageView *)> OnViewDblClick;

 private:
  // One picture the view holds or loads: the shown one, the read-ahead or the one shown before.
  struct TSlot {
    QString FileName;
    QImage Picture;
    bool Loading = false;
    bool Stopped = false;
    quint64 Serial = 0;
    std::shared_ptr<std::atomic_bool> Stop;
    bool Holds(const QString &file) const { return !Loading && !Stopped && !Picture.isNull() && FileName == file; }
    void Clear() { *this = TSlot{}; }
  };

  void ShowFile(const QString &fileName);
  void StartLoad(TSlot &slot, const QString &fileName);
  void StopLoad(TSlot &slot);
  void Loaded(bool shownSlot, quint64 serial, const QImage &picture);
  void EndOfWork(bool stopped);
  void PutOnView(const QImage &picture, bool transition);
  void ReadMetadata(const QString &fileName);
  void ApplyFitMode();
  void Refit();
  void HandleKey(QKeyEvent *event);

  QPointer<TPictureView> FView;
  TSlot FShown;
  TSlot FNext;
  TSlot FPrevious;
  QString FCurrentFile;
  QString FWaitingFile;
  int FFitMode = 0;
  bool FAutoFit = true;
  bool FAutoCenter = true;
  TImageTransition FTransition;
  int FTransitionDuration = 350;
  int FTransitionDirection = 0;
  QDateTime FLastFinish;
  bool FHasMetadata = false;
  int FOrientation = 0;
  int FPixelWidth = 0;
  int FPixelHeight = 0;
  int FLoadMode = kLoadModeFullRaw;
  quint64 FSerial = 0;
  TPreviewLoader FLoader;
  QThreadPool FPool;
};

// The image view of a dialog's preview panel: black, raw files by their embedded preview, fitted into
// the panel and centred, without a cross-fade. Owned by the panel.
TImageView *CreateDialogPreview(QWidget *panel);

}  // namespace quorvel
