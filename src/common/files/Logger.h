#pragma once

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QString>

#include <array>
#include <exception>
#include <memory>

namespace quorvel {

// Categories of log lines; each has its own switches and nesting level.
enum TLogCategory : quint8 {
  lcError = 0,
  lcDataRead = 1,
  lcDataSave = 2,
  lcDataFunc = 3,
  lcCommunity = 4,
  lcTrackRead = 5,
  lcDataChanged = 6,
  lcConsole = 7,
};

enum TLogOutput : quint8 { loFile = 0, loDebugger = 1 };

// Writes "hh:nn:ss.zzz [CATEGORY] text" lines to a log file and to the debug output, per category and
// output switched on or off. Safe to call from several threads at once; a category's Enter/Leave pairs
// belong to one thread.
class TQelLogger {
 public:
  static constexpr int kCategoryCount = 8;
  // A file that has grown past this is emptied before the next line.
  static constexpr qint64 kMaxFileSize = 1000000000;

  // Opens the file for appending (creates it when missing); an empty name or an error leaves the file
  // output silent. Every switch starts off and the logger inactive.
  explicit TQelLogger(const QString &fileName);
  ~TQelLogger();
  TQelLogger(const TQelLogger &) = delete;
  TQelLogger &operator=(const TQelLogger &) = delete;

  void SetAllEnabled(bool on);
  void SetCategoryEnabled(int category, bool on);
  void SetEnabled(int category, TLogOutput output, bool on);
  bool IsEnabled(int category, TLogOutput output) const;

  void SetActive(bool on);
  bool Active() const;

  QString FileName() const { return FFileName; }
  bool FileOpen() const { return FFileOpen; }

  // One line, and a second one with the exception's message when one is given. Throws Error when the
  // open log file cannot be written.
  void Log(int category, const QString &text, const std::exception *exception = nullptr);
  // A line "[INFO] text" in the log file, wherever errors go to the file: what the errors that follow
  // are read against (the program and system). Never on the debug output, which shows problems only.
  void LogInformation(const QString &text);
  // Log, then one level deeper for the category's later lines.
  void Enter(int category, const QString &text);
  // Log, then one level back (never below 0).
  void Leave(int category, const QString &text);

  static QString CategoryName(int category);

 private:
  QByteArray FormatLine(const QString &name, int level, const QString &text) const;
  void WriteToFile(const QByteArray &bytes);

  mutable QMutex FLock;  // guards everything below
  bool FActive = false;
  QString FFileName;
  QFile FFile;
  bool FFileOpen = false;
  std::array<std::array<bool, 2>, kCategoryCount> FSwitches{};
  std::array<int, kCategoryCount> FLevels{};
};

// The program-wide logger; null until the main window creates it, null again after it is freed.
extern TQelLogger *GLogger;

// Logs through GLogger when there is one.
void GLog(int category, const QString &text, const std::exception *exception = nullptr);
void GLogInformation(const QString &text);

// The program's log file: "Quorvel.log" in the private temporary folder.
QString ProgramLogFileName();

// A logger on ProgramLogFileName() with only ERROR switched on (both outputs), already active.
std::unique_ptr<TQelLogger> CreateProgramLogger();

}  // namespace quorvel
