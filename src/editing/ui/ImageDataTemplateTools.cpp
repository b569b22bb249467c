/*
 * Leads the user through saving a record as a data template. Two dialogs run in turn, first for
 * the fields and then for the name, and cancelling either ends the save with nothing written. The
 * cleaned name, the record and the field set then go to a writing step that can also be called by
 * itself with a ready name; it handles the overwrite question and the error message.
 */
#include "editing/ui/ImageDataTemplateTools.h"

#include "common/base/SafeFormat.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "common/text/Translation.h"
#include "editing/DataTemplates.h"
#include "editing/ui/EditDataSelectFields.h"
#include "editing/ui/TemplateNameDialogs.h"
#include "settings/Settings.h"

namespace quorvel {

bool SaveDataTemplate(QWidget *owner, TImageData &record, TSettings &settings) {
  TImageDataItemTypeSet fields = 0;
  {
    TfrmEditDataSelectFields select(owner, QStringLiteral("Data\\Edit\\Save"), &settings, esmTemplate, &record);
    if (select.exec() != QDialog::Accepted) return false;
    fields = TemplateFieldSet(select.GetSelectedFieldIds());
  }
  // The template folder lies under the configured data folder; the name dialog lists this same
  // folder.
  const TDataTemplates templates(TDataTemplates::FolderOf(settings.DataFolder()));
  QString name;
  {
    TfrmSaveTemplate ask(owner);
    ask.ListTemplates(templates.Folder());
    if (ask.exec() != QDialog::Accepted) return false;
    // The name is cleaned before the existence check, so that the check and the write use the same
    // name.
    name = TDataTemplates::CleanName(ask.GetTemplateName());
  }
  return WriteDataTemplateAsked(owner, templates, name, record, settings.GetExifToolPath(), fields);
}

bool WriteDataTemplateAsked(QWidget *owner, const TDataTemplates &templates, const QString &name, TImageData &record,
                            const QString &exifToolPath, TImageDataItemTypeSet fields) {
  // Any answer but Yes counts as No and leaves the existing template as it is.
  if (templates.Exists(name) &&
      MessageDlgCentered(owner,
                         SafeWideFormat(TranslateText(QStringLiteral("The template \"%s\" exists already.\r\n\r\nOverwrite?")),
                                        name),
                         mtConfirmation, mbYes | mbNo) != mrYes)
    return false;
  QByteArray messages;
  bool written = false;
  {
    // The wait cursor ends with this block, before the error box below needs the user's answer.
    const TWaitCursorScope wait;
    written = templates.Write(record, name, exifToolPath, fields, messages);
  }
  if (!written) {
    MessageDlgCentered(owner,
                       TranslateText(QStringLiteral("The following error occured while trying to save the template:")) +
                           QStringLiteral("\r\n\r\n") + QString::fromUtf8(messages).trimmed(),
                       mtError, mbOK);
  }
  return written;
}

}  // namespace quorvel
