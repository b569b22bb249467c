/*
 * Chooses the path ExifTool is run from and, after a failed start, builds the text that explains
 * the failure. Both steps take the two tools folder paths from the same helpers, so the places
 * named in the text are the ones searched. The text depends on whether the program is a file on
 * disk and whether the run started. No process is started here and no state is kept.
 */
#include "imagedata/saving/ExifToolProgram.h"

#include "common/files/Paths.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace quorvel {

namespace {

const QString kProgramName = QStringLiteral("exiftool");
const QString kPackage = QStringLiteral("libimage-exiftool-perl");
// So many lines of what a program that failed to start wrote are told; Perl's first names the cause.
constexpr int kToldLines = 3;
constexpr int kToldLineLength = 200;

QString Quoted(const QString &text) { return u'"' + text + u'"'; }

// The parts are joined as they are: "/a/" gives "/a/tools/exiftool", while "/a" would give
// "/atools/exiftool".
QString InDataFolder(const TExifToolSearch &search) { return search.DataFolder + QStringLiteral("tools/") + kProgramName; }
QString InProgramFolder(const TExifToolSearch &search) {
  return search.ProgramFolder + QStringLiteral("tools/") + kProgramName;
}

QString CustomPathKey(const TExifToolSearch &search) {
  return QStringLiteral("CustomPath under [ExifTool] in %1 (edited while the program is closed)")
      .arg(Quoted(search.SettingsFile));
}

// The first lines a program wrote, each cut to a readable length.
QString FirstLines(const QByteArray &errors) {
  QStringList told;
  for (const QString &untrimmed : QString::fromUtf8(errors).split(u'\n')) {
    const QString line = untrimmed.trimmed();
    // Blank lines are passed over before the count, so they use up none of the three.
    if (line.isEmpty()) continue;
    told << QStringLiteral("  ") +
                (line.size() > kToldLineLength ? line.left(kToldLineLength) + QStringLiteral("...") : line);
    if (told.size() == kToldLines) break;
  }
  return told.join(u'\n');
}

}  // namespace

QString TExifToolSearch::Program() const {
  // A named folder is returned unchecked, so a wrong one shows as a failed start instead of
  // another copy running unnoticed.
  if (!CustomFolder.isEmpty()) return SlashTerminated(CustomFolder) + kProgramName;
  for (const QString &candidate : {InDataFolder(*this), InProgramFolder(*this)}) {
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  const QString installed = QStandardPaths::findExecutable(kProgramName);
  // ExifToolNotRunningText compares with this fallback path to tell that the whole search failed,
  // so the two must stay the same.
  return installed.isEmpty() ? InProgramFolder(*this) : installed;
}

QString ExifToolNotRunningText(const QString &program, const TExifToolSearch &search, const TRunResult &start) {
  QStringList lines;
  // A file that exists but lacks the right to run goes to the else branch, as does any run that
  // started.
  if (!start.Started() && !QFileInfo(program).isFile()) {
    const bool searched = search.CustomFolder.isEmpty() && program == InProgramFolder(search);
    if (!searched) {
      lines << QStringLiteral("ExifTool was not found: it was looked for as %1.").arg(Quoted(program));
      lines << QStringLiteral("It comes with the Debian package %1: sudo apt install %1").arg(kPackage);
      lines << QStringLiteral("The folder it is looked for in is named by %1; left empty, the program looks for "
                              "ExifTool on the PATH.")
                   .arg(CustomPathKey(search));
      return lines.join(u'\n');
    }
    // One arg call with all three values fills the places in a single pass, so a "%1" inside a
    // folder name stays as it is.
    lines << QStringLiteral("ExifTool was not found: it was looked for as %1, as %2 and on the PATH (%3).")
                 .arg(Quoted(InDataFolder(search)), Quoted(InProgramFolder(search)),
                      Quoted(qEnvironmentVariable("PATH")));
    lines << QStringLiteral("It comes with the Debian package %1: sudo apt install %1").arg(kPackage);
  } else {
    const QString said = FirstLines(start.Errors);
    if (!start.Started()) {
      lines << QStringLiteral("ExifTool does not start: %1 could not be run%2")
                   .arg(Quoted(program), said.isEmpty() ? QStringLiteral(".") : QStringLiteral(":\n") + said);
    } else {
      lines << QStringLiteral("ExifTool does not start: %1 ended before it answered%2")
                   .arg(Quoted(program), said.isEmpty() ? QStringLiteral(".") : QStringLiteral(", saying:\n") + said);
    }
    lines << QStringLiteral("The Debian package %1 installs one that runs: sudo apt install --reinstall %1")
                 .arg(kPackage);
  }
  lines << QStringLiteral("Another copy is used when its folder is named by %1.").arg(CustomPathKey(search));
  return lines.join(u'\n');
}

}  // namespace quorvel
