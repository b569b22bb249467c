#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QColor;
class QMenu;
class QToolBar;

namespace quorvel {

class TImageView;
class TMyExplorerItem;
class TPanelContext;
struct TWindowState;

// The window's side of the preview panel: the image view with its toolbar and submenu, the fit and
// zoom commands, the preview settings, the focused file shown in it and the person regions it draws.
class TPreviewHost : public QObject {
  Q_OBJECT

 public:
  explicit TPreviewHost(TPanelContext &context);
  ~TPreviewHost() override;

  TImageView &View() const { return *FView; }
  // Shows the focused file (the next one in the direction the focus moves is read ahead); a folder
  // or no item empties the preview.
  void ShowFocused(TMyExplorerItem *item);
  void ApplySettings();
  void StoreSettings();
  void SetBackground(const QColor &colour);
  void SetCaptions();
  void FillState(TWindowState &state) const;

  // The window's status line: the names of the people under the mouse; empty clears it.
  std::function<void(const QString &text)> ShowMessage;

 private:
  void CreateCommands(QToolBar *toolbar);
  void SetFitMode(int mode);
  void RebuildZoomMenu(QMenu *menu);
  void ImageShown();
  void ImagePoint(double x, double y);
  bool DockShown() const;

  TPanelContext &FContext;
  std::unique_ptr<TImageView> FView;
  int FLastFocusRow = -1;
  int FScrollDirection = 1;
};

}  // namespace quorvel
