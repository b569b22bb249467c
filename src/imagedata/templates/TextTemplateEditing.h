#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quorvel {

// A placeholder of a text template: the text between its braces and the braces' positions.
struct TPlaceholder {
  QString Text;
  int Open = 0;
  int Close = 0;
  QString Name() const;
  QString Options() const;
};

// The placeholder around the character at position (0-based, the character just after the caret).
std::optional<TPlaceholder> FindPlaceholderAt(const QString &text, int position);

// 500 file name, 501 counter, 502 folder, a field's ordinal, or 0 for an unknown name.
int PlaceholderIdentifier(const QString &name);

// Which options a placeholder offers.
enum class TPlaceholderPanel { None, Counter, Text, Date, Coordinates, Speed, Altitude };
TPlaceholderPanel PlaceholderPanelOf(int identifier);

// The largest start the editor offers.
inline constexpr qint64 kMaxCounterStart = 999'999'999'999'999;

struct TCounterOptions {
  qint64 Start = 1;
  bool CustomDigits = false;
  int Digits = 1;
  bool Random = false;
};
TCounterOptions ReadCounterOptions(const QString &options);
QString WriteCounterOptions(const TCounterOptions &options);

struct TTextOptions {
  int From = 1;
  int Length = 99;
};
TTextOptions ReadTextOptions(const QString &options);
QString WriteTextOptions(const TTextOptions &options);

struct TCoordinateOptions {
  int Which = 0;  // 0 both, 1 latitude only, 2 longitude only
  bool Sexagesimal = false;
  int Decimals = 6;
};
TCoordinateOptions ReadCoordinateOptions(const QString &options);
QString WriteCoordinateOptions(const TCoordinateOptions &options);

// Speed and altitude units: the application's own, metric or imperial.
enum class TUnitChoice { Default, Metric, Imperial };
// The unit an option names; a unit equal to the application's shows as its default unless that very
// button is already checked.
TUnitChoice ReadUnitOptions(const QString &options, bool altitude, bool appImperial, TUnitChoice checked);
QString WriteUnitOptions(TUnitChoice unit, bool altitude);

// The date specifiers a format uses, longest first ("yyyy" hides "yy").
QStringList DateSpecifiers();
QStringList UsedDateSpecifiers(const QString &options);

// The template with the placeholder around the caret given new options; the caret goes after it.
QString WritePlaceholderOptions(const QString &text, int caret, const QString &options, int &newCaret);

// The menu entry of a placeholder clicked: a used one loses its first placeholder, an unused one
// replaces the selected characters from the caret on (or goes after the placeholder the caret stands
// in, the selection dropped); the caret then stands after its "{".
QString TogglePlaceholder(const QString &text, int caret, int selected, int identifier, int &newCaret);
// The text a menu entry inserts: "{Filename}", "{Counter}", "{Folder}" or a field's key in braces.
QString PlaceholderFor(int identifier);

// The saved patterns of a settings section: integer keys "1".."n" holding name, byte 0xFF and template.
struct TTextPattern {
  QString Name;
  QString Template;
};

class TTextTemplatePatterns {
 public:
  TTextTemplatePatterns(QString iniFile, QString section, QString lastKey);

  // The patterns, or the four built-in ones when the section holds none; the text to start with.
  void Load();
  // Writes the patterns; unless skipped, the trimmed text as the last template.
  void Save(bool skipLast, const QString &text) const;

  const std::vector<TTextPattern> &Patterns() const { return FPatterns; }
  QString StartText() const { return FStartText; }
  // The pattern whose template equals the trimmed text exactly; -1 when none.
  int IndexOfTemplate(const QString &text) const;
  // The pattern of that name ignoring case; -1 when none.
  int IndexOfName(const QString &name) const;
  // Adds or, under an existing name, replaces; returns the index. Sorted by name.
  int Put(const QString &name, const QString &templ);
  void Remove(int index);

  static std::vector<TTextPattern> BuiltIn();

 private:
  void Sort();

  QString FIniFile;
  QString FSection;
  QString FLastKey;
  std::vector<TTextPattern> FPatterns;
  QString FStartText;
};

}  // namespace quorvel
