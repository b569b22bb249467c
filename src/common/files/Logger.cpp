/*
 * Writes timed log lines by category to a file, to the debug output or to both. A line gets
 * through only while the logger is active and the category's switch for that output is on. Enter
 * and Leave keep a nesting level per category, which Log turns into an indent. FLock guards
 * switches, levels, the active flag and the file, so the writing helpers are called with it held.
 * The free functions pass their text to GLogger and do nothing while it is null.
 */
#include "common/files/Logger.h"

#include "common/base/Errors.h"
#include "common/files/TempFiles.h"

#include <QMutexLocker>
#include <QTime>
#include <QtDebug>

namespace quorvel {

// A plain pointer without ownership: nothing here sets or deletes it, so a logger has to live as
// long as it is installed.
TQelLogger *GLogger = nullptr;

namespace {

QString ExceptionMessage(const std::exception &e) {
  // Error carries its message as a QString; what() of other exceptions is read as UTF-8.
  if (const auto *error = dynamic_cast<const Error *>(&e)) return error->Message();
  return QString::fromUtf8(e.what());
}

// Stands before each use of a caller's category as an array index.
bool ValidCategory(int category) { return category >= 0 && category < TQelLogger::kCategoryCount; }

}  // namespace

TQelLogger::TQelLogger(const QString &fileName) : FFileName(fileName) {
  if (fileName.isEmpty()) return;
  FFile.setFileName(fileName);
  // Append keeps earlier content. A failed open is not reported: FFileOpen is then false and file
  // output is skipped.
  FFileOpen = FFile.open(QIODevice::WriteOnly | QIODevice::Append);
}

TQelLogger::~TQelLogger() {
  if (FFileOpen) FFile.close();
}

QString TQelLogger::CategoryName(int category) {
  // Indexed by category number, so the order must follow the category constants.
  static const char *const names[kCategoryCount] = {"ERROR",     "DATAREAD", "DATASAVE", "DATAFUNC",
                                                    "COMMUNITY", "TRACKREAD", "DATACHGD", "CONSOLE"};
  return ValidCategory(category) ? QString::fromLatin1(names[category]) : QString();
}

void TQelLogger::SetAllEnabled(bool on) {
  QMutexLocker lock(&FLock);
  for (auto &pair : FSwitches) pair = {on, on};
}

void TQelLogger::SetCategoryEnabled(int category, bool on) {
  QMutexLocker lock(&FLock);
  if (ValidCategory(category)) FSwitches[category] = {on, on};
}

void TQelLogger::SetEnabled(int category, TLogOutput output, bool on) {
  QMutexLocker lock(&FLock);
  if (ValidCategory(category) && output <= loDebugger) FSwitches[category][output] = on;
}

bool TQelLogger::IsEnabled(int category, TLogOutput output) const {
  QMutexLocker lock(&FLock);
  return ValidCategory(category) && output <= loDebugger && FSwitches[category][output];
}

void TQelLogger::SetActive(bool on) {
  QMutexLocker lock(&FLock);
  FActive = on;
}

bool TQelLogger::Active() const {
  QMutexLocker lock(&FLock);
  return FActive;
}

QByteArray TQelLogger::FormatLine(const QString &name, int level, const QString &text) const {
  const QString line = QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral(" [") + name +
                       QStringLiteral("] ") + QString(2 * level, QLatin1Char(' ')) + text;
  return line.toUtf8();
}

void TQelLogger::WriteToFile(const QByteArray &bytes) {
  // The size is rounded down to a multiple of 128 before comparing, so 1000 bytes count as 896.
  // Past the limit the file is emptied and all earlier lines are gone.
  if ((FFile.size() / 128) * 128 > kMaxFileSize) FFile.resize(0);
  // Flushing each time hands the lines to the system at once, so they outlast a crash of the
  // program. The Error thrown on failure passes through Log to the code that was logging.
  if (FFile.write(bytes) != bytes.size() || !FFile.flush())
    throw Error(QStringLiteral("The log file \"%1\" cannot be written: %2").arg(FFileName, FFile.errorString()));
}

void TQelLogger::Log(int category, const QString &text, const std::exception *exception) {
  if (!ValidCategory(category)) return;
  QMutexLocker lock(&FLock);
  if (!FActive) return;
  const int level = FLevels[category];
  const QString name = CategoryName(category);
  const QString exceptionText = exception ? ExceptionMessage(*exception) : QString();

  if (FSwitches[category][loFile] && FFileOpen) {
    // The text and the exception's message go out in one write, so the size check cannot empty the
    // file between them.
    QByteArray bytes = FormatLine(name, level, text) + "\r\n";
    if (exception) bytes += FormatLine(name, level, exceptionText) + "\r\n";
    WriteToFile(bytes);
  }
  if (FSwitches[category][loDebugger]) {
    qDebug().noquote() << QString::fromUtf8(FormatLine(name, level, text));
    if (exception) qDebug().noquote() << QString::fromUtf8(FormatLine(name, level, exceptionText));
  }
}

void TQelLogger::LogInformation(const QString &text) {
  QMutexLocker lock(&FLock);
  // INFO lines have no category of their own; they follow the file switch of lcError, are not
  // indented and do not go to the debugger.
  if (FActive && FSwitches[lcError][loFile] && FFileOpen) WriteToFile(FormatLine(QStringLiteral("INFO"), 0, text) + "\r\n");
}

void TQelLogger::Enter(int category, const QString &text) {
  // Logged before the level rises: from level 0 the entry text has no indent and lines inside get
  // two spaces. Log takes FLock itself, so it is called before the lock here.
  Log(category, text);
  QMutexLocker lock(&FLock);
  if (ValidCategory(category)) ++FLevels[category];
}

void TQelLogger::Leave(int category, const QString &text) {
  // Logged before the level falls, so the text is indented like the lines inside. The level stops
  // at 0, which keeps a surplus Leave from making it negative.
  Log(category, text);
  QMutexLocker lock(&FLock);
  if (ValidCategory(category) && FLevels[category] > 0) --FLevels[category];
}

void GLog(int category, const QString &text, const std::exception *exception) {
  if (GLogger) GLogger->Log(category, text, exception);
}

void GLogInformation(const QString &text) {
  if (GLogger) GLogger->LogInformation(text);
}

QString ProgramLogFileName() { return GetTempFolder() + QStringLiteral("Quorvel.log"); }

// Everything is switched off first and errors then on, for both outputs. The caller owns the
// logger and has to install it as GLogger before GLog can reach it.
std::unique_ptr<TQelLogger> CreateProgramLogger() {
  auto logger = std::make_unique<TQelLogger>(ProgramLogFileName());
  logger->SetAllEnabled(false);
  logger->SetCategoryEnabled(lcError, true);
  logger->SetActive(true);
  return logger;
}

}  // namespace quorvel
