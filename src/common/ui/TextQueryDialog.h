#pragma once

#include "common/interaction/TextQuery.h"

namespace quorvel {

// The text query as an input box over the owner form, wide enough for its title and its prompt.
bool WidgetTextQuery(QObject *owner, const QString &caption, const QString &prompt, QString &value);
// The text query of an unattended run: every question is cancelled.
bool CancelledTextQuery(QObject *owner, const QString &caption, const QString &prompt, QString &value);

}  // namespace quorvel
