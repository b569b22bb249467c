#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace quorvel {

// The kinds of a parameter in braces: {KIND}, {KIND:Caption} or {KIND:Caption:Default}.
enum TExifToolParamKind : int {
  pkUnknown = 0,        // left as written; a run is refused
  pkInput = 1,          // the value the user types
  pkEditTags = 2,       // tags of the edit dialog's fields
  pkBrowserTags = 3,    // tags of the file list's fields
  pkInfoPanelTags = 4,  // tags of the metadata panel's fields
  pkLocationTags = 5,
  pkCoordinateTags = 6,
};

// The kind of a kind word, ignoring case; pkUnknown for any other word.
int GetExifToolCommandParamKind(const QString &kindWord);

// One parameter of a command's argument text.
struct TExifToolCommandCustomParam {
  int Kind = pkUnknown;
  int Position = 0;  // of the "{", counted from 1
  int Length = 0;    // position of the "}" minus Position
  QString KindText;
  QString Caption;
  QString Value;
  QString DefaultText;
  bool HasDefault = false;

  bool IsValueEmpty() const { return Value.trimmed().isEmpty(); }
};

// A named ExifTool command the user keeps: argument lines with parameters filled in before a run.
class TExifToolCommand {
 public:
  static constexpr int kMaxParamHistory = 10;

  // A record made without arguments writes and keeps backups.
  TExifToolCommand() = default;
  TExifToolCommand(const QString &category, const QString &name, const QString &description, const QString &args,
                   bool isWriteCommand, bool createBackups, const QString &lastSaveDir, const QString &lastSaveExt);

  QString Category;
  QString Name;
  QString Description;
  bool IsWriteCommand = true;
  bool CreateBackups = true;
  QString LastSaveDir;
  QString LastSaveExt;

  // The argument lines joined with CR LF; setting them finds the parameters again.
  const QString &Args() const { return FArgs; }
  void SetArgs(const QString &args);
  std::vector<TExifToolCommandCustomParam> &Params() { return FParams; }
  const std::vector<TExifToolCommandCustomParam> &Params() const { return FParams; }
  void ParseParams();

  // Same arguments and flags.
  bool SameAs(const TExifToolCommand &other) const;

  bool HasInputParams() const;
  // The kind words of the unknown parameters, joined with ", ".
  QString GetUnknownParams() const;
  // Indexes into Params() of the input parameters that get a box of their own: the first of each
  // caption (compared ignoring case) and every one without a caption.
  std::vector<int> GetUniqueInputParams() const;
  // Every input parameter with a caption takes the value of an earlier filled one of that caption.
  void PropagateInputValues();

  // Recently used values per input position, the most recent first, at most ten.
  void AddParamValue(int position, const QString &value);
  const QStringList *GetParamHistory(int position) const;
  int ParamHistoryCount() const { return static_cast<int>(FParamHistory.size()); }
  QStringList AssignParamHistory(int position) const;

 private:
  QString FArgs;
  std::vector<TExifToolCommandCustomParam> FParams;
  std::vector<QStringList> FParamHistory;
};

}  // namespace quorvel
