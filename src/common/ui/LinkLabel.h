#pragma once

#include <QLabel>

namespace quorvel {

// A label that opens its address, drawn in the palette's link colour while enabled and in its grey
// text colour when not. A rich text takes its link colour when it is set: the label writes it anew
// whenever its palette or its enabled state changes, so a theme switched while it is shown reaches it.
class TLinkLabel : public QLabel {
  Q_OBJECT

 public:
  TLinkLabel(const QString &text, const QString &url, QWidget *parent = nullptr);

  QString LinkText() const { return FText; }
  QString LinkUrl() const { return FUrl; }
  // The colour the link is drawn in now.
  QColor LinkColour() const;

 protected:
  void changeEvent(QEvent *event) override;

 private:
  void ShowLink();

  QString FText;
  QString FUrl;
};

}  // namespace quorvel
