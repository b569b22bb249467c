/*
 * Asks for a template name in a loop that ends only with an accepted name or a cancel. Each name
 * passes three steps in order: it is trimmed and checked for being empty, offered to the refusal
 * callback, and looked up among the existing ones.
 */
#include "common/interaction/TemplateNameQuery.h"

#include "common/base/SafeFormat.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/TextQuery.h"
#include "common/text/Translation.h"

namespace quorvel {

std::optional<TTemplateName> AskTemplateName(QObject *owner, const std::function<QString(const QString &)> &existing,
                                             const std::function<QString(const QString &)> &refusal) {
  // Declared outside the loop so that a further round starts with the name entered last.
  QString name;
  for (;;) {
    if (!InputQueryCentered(owner, TranslateText(QStringLiteral("Save Template")),
                            TranslateText(QStringLiteral("Name")) + QStringLiteral(":"), name))
      return std::nullopt;
    name = name.trimmed();
    QString message = name.isEmpty() ? TranslateText(QStringLiteral("The name of the template may not be empty."))
                                     : refusal ? refusal(name) : QString();
    if (!message.isEmpty()) {
      MessageDlgCentered(owner, message, mtInformation, mbOK);
      continue;
    }
    const QString replaced = existing(name);
    if (!replaced.isEmpty()) {
      const int answer = MessageDlgCentered(
          owner, SafeWideFormat(TranslateText(QStringLiteral("The name \"%s\" exists already.\r\n\r\nReplace?")), name),
          mtConfirmation, mbYes | mbNo | mbCancel);
      if (answer == mrCancel) return std::nullopt;
      // Any answer but Yes or Cancel, such as No, asks for another name.
      if (answer != mrYes) continue;
    }
    return TTemplateName{name, replaced};
  }
}

}  // namespace quorvel
