#pragma once

#include <functional>

#include "common/ui/QuorvelCustomForm.h"
#include "imagedata/formats/FileFormat.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace quorvel {

class TCodePages;

// Explains the IPTC code page that was just set and offers another one. With an image, its IPTC
// texts decoded with the chosen page are shown as an example: `iptcPreview` gives them for a code
// page (the record's IPTC preview); without an image it is empty and the selector is hidden.
class TfrmIptcCodepageInfo : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  using TIptcPreview = std::function<QString(int codePage)>;

  TfrmIptcCodepageInfo(QWidget *owner, const TFileFormatOptionsList &fileFormatOptions,
                       const TCodePages &codePages, TIptcPreview iptcPreview, int codePage);

  // The chosen code page; 0 when none is chosen.
  int GetSelectedCodePage() const;

  QLabel *lblInfo1;
  QLabel *lblInfo2;
  QLabel *lblFiletypes;
  QLabel *lblInfo3;
  QPlainTextEdit *memExample;
  QLabel *lblCodepageSelect;
  QComboBox *coCodepagSelect;
  QLabel *lblInfo5;
  QLabel *Image1;

 private:
  // Lays out the lower part for the chosen code page.
  void coCodepagSelectClick();

  TIptcPreview FIptcPreview;
};

}  // namespace quorvel
