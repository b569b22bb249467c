/*
 * Lists the ExifTool runs that saving would need and writes them out as a shell script. PlanSaves
 * calls each record's Save in simulation and gathers the runs through a callback; SaveBatchScript
 * turns that list into text and runs nothing itself.
 */
#include "mainwindow/metadata/SaveBatch.h"

#include "imagedata/formats/FileFormat.h"
#include "imagedata/saving/ExifToolParams.h"
#include "imagedata/saving/ImageDataSave.h"

namespace quorvel {

namespace {

// Every argument line starts with "-", so no line of a here-document can end it early.
constexpr const char *kArgsEnd = "QUORVEL_ARGS";

// Within single quotes the shell has no escape, so a quote in the text closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
QByteArray ShellQuoted(const QString &text) {
  QByteArray quoted = text.toUtf8();
  quoted.replace('\'', "'\\''");
  return '\'' + quoted + '\'';
}

}  // namespace

std::vector<TPlannedSave> PlanSaves(const std::vector<TImageDataPtr> &records, const TImageDataSaveSettings &settings,
                                    QStringList &leftOut) {
  std::vector<TPlannedSave> saves;
  for (const TImageDataPtr &record : records) {
    // Runs are gathered per record and join the result only when its Save succeeds, so a record
    // that fails halfway leaves none behind.
    std::vector<TPlannedSave> runs;
    const std::unique_ptr<TFileFormatOptions> options = settings.FindFileFormatOptions(record->GetFileName());
    TImageDataSaveArgs args = settings.SaveArgs(options.get(), nullptr);
    args.Simulate = true;
    args.ExifToolPath.clear();
    args.OnPlannedRun = [&runs](const QString &target, const TExifToolParams &params, const TExifToolCommandLine &line) {
      runs.push_back({target, line.Arguments, params.GetArgsText()});
    };
    bool planned = false;
    try {
      // An exception counts as a failed plan, so one record does not stop the others.
      planned = record->Save(args);
    } catch (const std::exception &) {
      planned = false;
    }
    if (!planned) {
      leftOut.append(record->GetFileName());
      continue;
    }
    saves.insert(saves.end(), runs.begin(), runs.end());
  }
  return saves;
}

QByteArray SaveBatchScript(const QString &exifToolPath, const std::vector<TPlannedSave> &saves, const QDateTime &written) {
  QByteArray script = "#!/bin/sh\n# Changes made with Quorvel and not saved yet, listed on " +
                      written.toString(Qt::ISODate).toUtf8() + ".\n# Running this script writes them with ExifTool.\n";
  for (const TPlannedSave &save : saves) {
    script += '\n';
    script += ShellQuoted(exifToolPath);
    for (const QString &argument : save.Arguments) script += ' ' + ShellQuoted(argument);
    // Quoting the end word keeps the shell from expanding $ and backquotes in the lines that
    // follow.
    script += QByteArray(" <<'") + kArgsEnd + "'\n";
    QByteArray lines = save.ArgsText;
    // The shell would pass a carriage return on as part of the argument.
    lines.replace("\r\n", "\n");
    script += lines;
    // The end word is recognised only on a line of its own.
    if (!lines.endsWith('\n')) script += '\n';
    script += QByteArray(kArgsEnd) + '\n';
  }
  return script;
}

}  // namespace quorvel
