#pragma once

#include "mainwindow/commands/FileRename.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quorvel {

class TImageData;

// What the rename command asks of the template dialog: the template's settings place (the saved
// patterns' section, shared with the export's captions, and the key of the last file-name template),
// the example record and the count of files; the template the user chose comes back in Template.
struct TRenameTemplateRequest {
  QString Section = QStringLiteral("CaptionPatterns");
  QString Key = QStringLiteral("RenameFiles");
  QString Caption;
  int LengthUnit = 0;
  int SelectedCount = 0;
  TImageData *Example = nullptr;
  QString Template;
};

// The dialogs of the rename command: the template, the new names before renaming, and the outcome
// when some file could not be renamed.
class IRenameDialogs {
 public:
  enum TNamesAnswer { Rename, Back, Cancel };

  virtual ~IRenameDialogs() = default;
  // False when cancelled.
  virtual bool EditTemplate(TRenameTemplateRequest &request) = 0;
  virtual TNamesAnswer ShowNewNames(const QStringList &oldNames, const QStringList &newNames) = 0;
  virtual void ShowResults(const std::vector<TRenameResult> &results) = 0;
};

}  // namespace quorvel
