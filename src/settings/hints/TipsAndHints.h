#pragma once

#include <QString>

#include <functional>

class QObject;

namespace quorvel {

// The texts of the hint window.
struct THintWindowTexts {
  QString Caption;
  QString Header;
  QString CheckBox;
  QString Button;
};

// What the hint window answered: closed with its button (with the check box's state) or by its close box.
struct THintAnswer {
  bool ClosedByButton = false;
  bool ShowAgain = true;
};

// Shows the hint window modally over the owner; installed by the user interface.
using THintWindow = std::function<THintAnswer(QObject *owner, const THintWindowTexts &texts, const QString &text,
                                              bool showAgain)>;

// Shows a hint once: the settings file keeps, per hint number, whether it may show again.
class TQelTipOfTheDay {
 public:
  TQelTipOfTheDay(const QString &settingsFile, THintWindow window);

  // True when the window was shown (the hint's key is not false).
  bool ShowHint(QObject *owner, const QString &section, const QString &text, int number);

  THintWindowTexts Texts;
  const QString &SettingsFile() const { return FSettingsFile; }
  const QString &Text() const { return FText; }
  int Number() const { return FNumber; }

 private:
  QString FSettingsFile;
  THintWindow FWindow;
  QString FText;
  int FNumber = -1;
};

// The program's one controller, on the settings file and its section ("Hints").
void InitTipsAndHints(const QString &settingsFile, const QString &section, THintWindow window);
void DoneTipsAndHints();
// The window's texts in the interface language; called again after a language switch.
void SetHintTexts();
// Shows the numbered hint (text: the camera model of hint 5); false for unknown numbers and hints
// switched off.
bool ShowNumberedHint(QObject *owner, int number, const QString &text = QString());
// The text of a numbered hint; empty for unknown numbers.
QString NumberedHintText(int number, const QString &text = QString());
// Every hint shows again. Throws Error when the settings file cannot be written.
void ResetTipsAndHints();

}  // namespace quorvel
