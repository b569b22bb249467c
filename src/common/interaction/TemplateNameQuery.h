#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace quorvel {

// A template name the user chose, and the spelling of the stored template it replaces (empty: new).
struct TTemplateName {
  QString Name;
  QString Replaced;
};

// Asks for a template's name until it is not empty, `refusal` has no message for it and, when
// `existing` finds a stored template of that name (its spelling), the user agreed to replace it.
// Nothing when the user cancelled.
std::optional<TTemplateName> AskTemplateName(QObject *owner, const std::function<QString(const QString &)> &existing,
                                             const std::function<QString(const QString &)> &refusal = {});

}  // namespace quorvel
