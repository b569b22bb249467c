/*
 * Passes text questions to one installed function, kept in a global that must be set before the
 * first question. The scripted variant puts itself in that place and restores the earlier function
 * when destroyed.
 */
#include "common/interaction/TextQuery.h"

#include "common/base/Errors.h"

namespace quorvel {

namespace {

TTextQuery gTextQuery;

}  // namespace

void SetTextQuery(TTextQuery query) { gTextQuery = std::move(query); }

TTextQuery GetTextQuery() { return gTextQuery; }

bool InputQueryCentered(QObject *owner, const QString &caption, const QString &prompt, QString &value) {
  QelAssert(static_cast<bool>(gTextQuery), "No text query is installed");
  return gTextQuery(owner, caption, prompt, value);
}

TScriptedTextQuery::TScriptedTextQuery() : FPrevious(GetTextQuery()) {
  // The function holds this object's address, so the object must stay in place while installed.
  SetTextQuery([this](QObject *, const QString &caption, const QString &, QString &value) {
    FCaptions.append(caption);
    QelAssert(!FAnswers.isEmpty(), "A text question came that the test gave no answer for");
    const std::optional<QString> answer = FAnswers.takeFirst();
    // On a cancel the caller's value stays untouched.
    if (!answer) return false;
    value = *answer;
    return true;
  });
}

TScriptedTextQuery::~TScriptedTextQuery() { SetTextQuery(FPrevious); }

}  // namespace quorvel
