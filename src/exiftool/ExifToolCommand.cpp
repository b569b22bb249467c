/*
 * Finds the placeholders in braces within a command's argument text and keeps their values and
 * input history. SetArgs stores the text and has ParseParams rebuild FParams from its tokens, so
 * text and parameters stay in step. The input methods then work on FParams, treating inputs with
 * the same caption as one question. The history is kept apart by position and is not touched by
 * parsing.
 */
#include "exiftool/ExifToolCommand.h"

namespace quorvel {

namespace {

bool StartsWord(QChar c) { return c.isLetter() || c == u'_' || c.unicode() > 127; }
// Digits and hyphens continue a word but do not begin one: "Date-1" is one token, while "-City"
// gives "-" and "City".
bool InWord(QChar c) { return StartsWord(c) || c.isDigit() || c == u'-'; }
bool InNumber(QChar c) { return c.isDigit() || c == u',' || c == u'.'; }

// The tokens of an argument text, each with its start; together they cover the text without gaps,
// so a token's place is where it stands, not a sum of lengths. A text in single quotes ('' inside
// stands for one quote), a word, a number, or any other single character.
struct TToken {
  int Start;
  QString Text;
};

// Each round moves forward by at least one character, so the loop ends for any text. Quoted tokens
// keep their quotes, and a quote that is never closed runs to the end of the text.
std::vector<TToken> Tokens(const QString &text) {
  std::vector<TToken> tokens;
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n) {
    const int start = i;
    const QChar c = text.at(i);
    if (c == u'\'') {
      ++i;
      while (i < n) {
        if (text.at(i) == u'\'') {
          // A doubled quote is skipped as a pair: 'it''s' stays one token instead of ending after
          // "it".
          if (i + 1 < n && text.at(i + 1) == u'\'') {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
    } else if (StartsWord(c)) {
      while (i < n && InWord(text.at(i))) ++i;
    } else if (c.isDigit()) {
      while (i < n && InNumber(text.at(i))) ++i;
    } else {
      ++i;
    }
    tokens.push_back({start, text.mid(start, i - start)});
  }
  return tokens;
}

}  // namespace

// The kind is the word's place in the table plus one, so "LOCATION_TAGS" gives 5. The table must
// therefore keep the order of the kind constants.
int GetExifToolCommandParamKind(const QString &kindWord) {
  static const char *const words[] = {"INPUT", "QUORVEL_EDIT_TAGS", "QUORVEL_BROWSER_PANEL_TAGS",
                                      "QUORVEL_INFO_PANEL_TAGS", "LOCATION_TAGS", "COORDINATE_TAGS"};
  for (int kind = 1; kind <= 6; ++kind) {
    if (kindWord.compare(QLatin1String(words[kind - 1]), Qt::CaseInsensitive) == 0) return kind;
  }
  return pkUnknown;
}

TExifToolCommand::TExifToolCommand(const QString &category, const QString &name, const QString &description,
                                   const QString &args, bool isWriteCommand, bool createBackups,
                                   const QString &lastSaveDir, const QString &lastSaveExt)
    : Category(category), Name(name), Description(description), IsWriteCommand(isWriteCommand),
      CreateBackups(createBackups), LastSaveDir(lastSaveDir), LastSaveExt(lastSaveExt) {
  SetArgs(args);
}

// Parsing again sets each Value back to its default text, so entered values are lost here.
void TExifToolCommand::SetArgs(const QString &args) {
  FArgs = args;
  ParseParams();
}

// In "-City={INPUT:Town:Oslo}" the brace stands at 6, so Position is 7, just after it. The closing
// brace at 22 gives Length 22 + 1 - 7 = 16, which includes that brace but not the opening one. The
// kind is INPUT, the caption Town and the default Oslo. A placeholder that is never closed is not
// added.
void TExifToolCommand::ParseParams() {
  FParams.clear();
  const std::vector<TToken> tokens = Tokens(FArgs);
  QString remembered;
  bool inParam = false;
  bool haveKind = false;
  int colons = 0;
  TExifToolCommandCustomParam param;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const QString &token = tokens[i].Text;
    if (!inParam) {
      if (token != QLatin1String("{")) continue;
      // The word before "=" serves as caption when the braces give none: "-City={INPUT}" is
      // captioned City. The length test keeps a lone sign such as "+" from being taken.
      if (i >= 2 && tokens[i - 1].Text == QLatin1String("=") && tokens[i - 2].Text.size() > 1)
        remembered = tokens[i - 2].Text;
      inParam = true;
      haveKind = false;
      colons = 0;
      param = TExifToolCommandCustomParam();
      param.Position = tokens[i].Start + 1;
      continue;
    }
    // A "}" within single quotes is part of a longer token, so it does not end the placeholder.
    if (token == QLatin1String("}")) {
      if (param.Caption.isEmpty()) param.Caption = remembered;
      param.Length = tokens[i].Start + 1 - param.Position;
      param.Kind = GetExifToolCommandParamKind(param.KindText);
      param.Value = param.DefaultText;
      FParams.push_back(param);
      inParam = false;
      continue;
    }
    if (!haveKind) {
      if (token.trimmed().isEmpty()) continue;
      param.KindText = token.trimmed().toUpper();
      haveKind = true;
      continue;
    }
    if (token == QLatin1String(":")) {
      ++colons;
      // The second colon alone marks a default, so "{INPUT:Town:}" has one that is empty.
      if (colons == 2) param.HasDefault = true;
      continue;
    }
    if (colons == 1) param.Caption += token;
    else if (colons >= 2) param.DefaultText += token;
  }
}

// Compares what is run and how. Name, category, description and the last save place do not count.
bool TExifToolCommand::SameAs(const TExifToolCommand &other) const {
  return FArgs == other.FArgs && IsWriteCommand == other.IsWriteCommand && CreateBackups == other.CreateBackups;
}

bool TExifToolCommand::HasInputParams() const {
  for (const TExifToolCommandCustomParam &param : FParams) {
    if (param.Kind == pkInput) return true;
  }
  return false;
}

QString TExifToolCommand::GetUnknownParams() const {
  QStringList words;
  for (const TExifToolCommandCustomParam &param : FParams) {
    if (param.Kind == pkUnknown) words << param.KindText;
  }
  return words.join(QStringLiteral(", "));
}

// Returns indexes into FParams, keeping the first input of each caption regardless of case. Inputs
// without a caption can't be matched, so each of them is kept. Captions City, city and Date give 0
// and 2.
std::vector<int> TExifToolCommand::GetUniqueInputParams() const {
  std::vector<int> unique;
  QStringList captions;
  for (int i = 0; i < static_cast<int>(FParams.size()); ++i) {
    const TExifToolCommandCustomParam &param = FParams[static_cast<size_t>(i)];
    if (param.Kind != pkInput) continue;
    if (!param.Caption.isEmpty() && captions.contains(param.Caption, Qt::CaseInsensitive)) continue;
    if (!param.Caption.isEmpty()) captions << param.Caption;
    unique.push_back(i);
  }
  return unique;
}

// The first value that is not empty wins, since it overwrites the later ones before their turn
// comes. For one caption, the values "", "Oslo" and "Bergen" all become "Oslo". An empty value is
// never spread.
void TExifToolCommand::PropagateInputValues() {
  for (size_t i = 0; i < FParams.size(); ++i) {
    const TExifToolCommandCustomParam &source = FParams[i];
    if (source.Kind != pkInput || source.Value.isEmpty()) continue;
    for (size_t j = 0; j < FParams.size(); ++j) {
      TExifToolCommandCustomParam &target = FParams[j];
      if (j == i || target.Kind != pkInput || target.Caption.isEmpty()) continue;
      if (target.Caption.compare(source.Caption, Qt::CaseInsensitive) == 0) target.Value = source.Value;
    }
  }
}

void TExifToolCommand::AddParamValue(int position, const QString &value) {
  if (position < 0) return;
  while (static_cast<int>(FParamHistory.size()) <= position) FParamHistory.emplace_back();
  // Taken only after the history has grown, because growing the vector can move its lists.
  QStringList &list = FParamHistory[static_cast<size_t>(position)];
  if (!list.isEmpty() && list.first() == value) return;
  // A value used before moves to the front instead of appearing twice: adding b to a, b gives b,
  // a.
  list.removeAll(value);
  list.prepend(value);
  while (list.size() > kMaxParamHistory) list.removeLast();
}

// The pointer leads into the history itself, and AddParamValue can invalidate it by growing the
// vector. AssignParamHistory returns a copy that does not have this limit.
const QStringList *TExifToolCommand::GetParamHistory(int position) const {
  if (position < 0 || position >= ParamHistoryCount()) return nullptr;
  return &FParamHistory[static_cast<size_t>(position)];
}

QStringList TExifToolCommand::AssignParamHistory(int position) const {
  const QStringList *list = GetParamHistory(position);
  return list ? *list : QStringList();
}

}  // namespace quorvel
