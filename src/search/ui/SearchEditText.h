#pragma once

#include "common/ui/QuorvelCustomForm.h"

class QPlainTextEdit;

namespace quorvel {

// The whole condition as editable text.
class TfrmSearchEditText : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  TfrmSearchEditText(QWidget *owner, const QString &text);
  QString GetConditionText() const;

  QPlainTextEdit *memCondition;

 public Q_SLOTS:
  // Refuses a text with a number the search would read as 0.
  void accept() override;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

// Shows the text dialog with the caption; true on OK, with the edited text.
bool ShowSearchEditTextDialog(QWidget *owner, const QString &caption, QString &text);

}  // namespace quorvel
