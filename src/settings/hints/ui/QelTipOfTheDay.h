#pragma once

#include "settings/hints/TipsAndHints.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace quorvel {

// The hint window: a header, the hint's text and "Show again next time". Its button (also Enter and
// Esc) closes it with the check box's state; the close box closes it without an answer.
class TfrmQelTipOfTheDay : public QDialog {
  Q_OBJECT

 public:
  TfrmQelTipOfTheDay(QWidget *owner, const THintWindowTexts &texts, const QString &text, bool showAgain);

  bool ClosedByButton() const { return FClosedByButton; }

  QLabel *lblHeader;
  QLabel *lblText;
  QCheckBox *cbtnShowOnStartup;
  QPushButton *btnClose;

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  bool FClosedByButton = false;
};

// The hint window as the hints controller shows it.
THintAnswer ShowHintWindow(QObject *owner, const THintWindowTexts &texts, const QString &text, bool showAgain);

}  // namespace quorvel
