#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace quorvel {

// Asks the user for a line of text: the owner to centre on, the window title, the prompt and the
// value to start with; false when the user cancelled. The user interface installs the real one.
using TTextQuery = std::function<bool(QObject *owner, const QString &caption, const QString &prompt, QString &value)>;

void SetTextQuery(TTextQuery query);
TTextQuery GetTextQuery();

// Asks through the installed query; asking without one is a programming error.
bool InputQueryCentered(QObject *owner, const QString &caption, const QString &prompt, QString &value);

// Answers text questions from a script and keeps every prompt text, for tests.
class TScriptedTextQuery {
 public:
  TScriptedTextQuery();
  ~TScriptedTextQuery();
  TScriptedTextQuery(const TScriptedTextQuery &) = delete;
  TScriptedTextQuery &operator=(const TScriptedTextQuery &) = delete;

  // The next question is answered with this text; an unset answer cancels it.
  void AnswerText(std::optional<QString> text) { FAnswers.append(std::move(text)); }
  const QStringList &Captions() const { return FCaptions; }

 private:
  TTextQuery FPrevious;
  QList<std::optional<QString>> FAnswers;
  QStringList FCaptions;
};

}  // namespace quorvel
