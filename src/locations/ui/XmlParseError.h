#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "locations/LocationSearch.h"

class QLabel;
class QPlainTextEdit;

namespace quorvel {

// Shows a web reply that is no readable XML: the parser's reason, where it stopped, the source URL
// and the text itself, which can be copied.
class TfrmXmlParseError : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  TfrmXmlParseError(QWidget *owner, const QByteArray &xml, const QString &url, const TXmlReplyProblem &problem);

  QLabel *lblErrorText;
  QLabel *lblSrcUrl;
  QLabel *lblErrorLineAndPos;
  QPlainTextEdit *memXml;
  QPushButton *btnCopyToClipboard;
};

void ShowXmlParseError(QWidget *owner, const QByteArray &xml, const QString &url, const TXmlReplyProblem &problem);

}  // namespace quorvel
