/*
 * Holds what the execute dialog works on: the files a command will run on and the input values it
 * gets. The constructor splits the caller's list into files and folders, picks the input boxes and
 * sets their starting values; Scan then adds the folders' own files in one pass and those of the
 * subfolders in another. SetInputText writes straight into the command's parameters, from which
 * CanRun, Preview and Accept read. The command and the caller's list are held by reference and
 * must outlive this object, and the command's arguments must not be set again meanwhile, since
 * FInputs holds indexes into its parameters.
 */
#include "exiftool/ExifToolCommandExecute.h"

#include "common/base/SafeFormat.h"
#include "common/files/FileSearch.h"
#include "common/text/Translation.h"

namespace quorvel {

TExifToolCommandExecuteState::TExifToolCommandExecuteState(TExifToolCommand &command, QStringList &files)
    : FCommand(command), FCallerFiles(files) {
  ExtractFolders(FCallerFiles, FFolders, true);
  // Copied only after the folders have been taken out, so that FFiles holds files alone.
  FFiles = FCallerFiles;
  FInputs = FCommand.GetUniqueInputParams();
  for (int box = 0; box < static_cast<int>(FInputs.size()); ++box) {
    TExifToolCommandCustomParam &param = FCommand.Params()[static_cast<size_t>(FInputs[static_cast<size_t>(box)])];
    // Histories are kept by box number, not by parameter index; Accept stores them under the same
    // number.
    const QStringList history = FCommand.AssignParamHistory(box);
    // A default text wins over the history, a default that is present but empty offers the value
    // used last, and without a default the box starts empty, whatever an earlier run left in
    // Value.
    if (!param.DefaultText.isEmpty()) param.Value = param.DefaultText;
    else if (param.HasDefault && !history.isEmpty()) param.Value = history.first();
    else param.Value.clear();
  }
  FCommand.PropagateInputValues();
}

QString TExifToolCommandExecuteState::InfoText() const {
  const int files = static_cast<int>(FFiles.size());
  if (FFolders.isEmpty()) return SafeWideFormat(TranslateText(QStringLiteral("You have selected %d image files.")), files);
  const QString folderFiles = FFolderFiles ? QString::number(FFolderFiles->size()) : QStringLiteral("?");
  const int folders = static_cast<int>(FFolders.size());
  QString text =
      files > 0
          ? SafeWideFormat(TranslateText(QStringLiteral(
                               "You have selected %d image files and %d folders containing %s image files.")),
                           files, folders, folderFiles)
          : SafeWideFormat(TranslateText(QStringLiteral("You have selected %d folders containing %s image files.")),
                           folders, folderFiles);
  return text + QStringLiteral("\n\n") +
         TranslateText(QStringLiteral("If you want to include also all image files located in all the subfolders of "
                                      "the selected folders, then activate the following option:"));
}

// With 3 selected files, 10 in the folders and 5 in the subfolders the total is 13, and 18 once
// IncludeSubfolders is on. A scan that has not been made adds nothing.
int TExifToolCommandExecuteState::Total() const {
  qsizetype total = FFiles.size();
  if (FFolderFiles) total += FFolderFiles->size();
  if (IncludeSubfolders && FSubfolderFiles) total += FSubfolderFiles->size();
  return static_cast<int>(total);
}

QString TExifToolCommandExecuteState::TotalText() const {
  return SafeWideFormat(TranslateText(QStringLiteral("Totally %d files will be processed")), Total());
}

bool TExifToolCommandExecuteState::CanRun() const {
  if (Total() <= 0) return false;
  for (const int index : FInputs) {
    if (FCommand.Params()[static_cast<size_t>(index)].IsValueEmpty()) return false;
  }
  return true;
}

// Has to join the same lists under the same conditions as Total, or the count shown would differ
// from the files run.
QStringList TExifToolCommandExecuteState::FilesToProcess() const {
  QStringList files = FFiles;
  if (FFolderFiles) files += *FFolderFiles;
  if (IncludeSubfolders && FSubfolderFiles) files += *FSubfolderFiles;
  return files;
}

QString TExifToolCommandExecuteState::InputLabel(int box) const {
  const TExifToolCommandCustomParam &param = FCommand.Params()[static_cast<size_t>(FInputs[static_cast<size_t>(box)])];
  if (!param.Caption.isEmpty()) return param.Caption + u':';
  return SafeWideFormat(QStringLiteral("%s %d"), TranslateText(QStringLiteral("Parameter ")).trimmed(), box + 1) +
         u':';
}

QString TExifToolCommandExecuteState::InputText(int box) const {
  return FCommand.Params()[static_cast<size_t>(FInputs[static_cast<size_t>(box)])].Value;
}

QStringList TExifToolCommandExecuteState::InputHistory(int box) const { return FCommand.AssignParamHistory(box); }

void TExifToolCommandExecuteState::SetInputText(int box, const QString &text) {
  TExifToolCommandCustomParam &param = FCommand.Params()[static_cast<size_t>(FInputs[static_cast<size_t>(box)])];
  // PropagateInputValues passes on filled values only, so a box that was emptied needs the loop
  // below.
  param.Value = text.trimmed();
  // Every parameter of the caption follows the box, also back to empty.
  for (TExifToolCommandCustomParam &other : FCommand.Params()) {
    if (&other != &param && other.Kind == pkInput && !param.Caption.isEmpty() &&
        other.Caption.compare(param.Caption, Qt::CaseInsensitive) == 0)
      other.Value = param.Value;
  }
}

QString TExifToolCommandExecuteState::Preview(const TExifToolCommandFields &fields) const {
  return QuoteArgumentsForDisplay(ExpandExifToolCommand(FCommand, true, QStringLiteral(" "), fields));
}

bool TExifToolCommandExecuteState::Scan(bool recursive, const QString &masks, const TExifToolFileAccept &accept,
                                        const std::atomic_bool *stop, const TScanProgress &progress) {
  QStringList found;
  int count = 0;
  TFindFilesOptions options;
  options.Cancel = stop;
  // The folders' own files are counted by the first scan.
  options.SkipStartFolderFiles = recursive;
  options.Callback = [&](const QString &folder, const QString &name, bool &take) {
    // A call without a file name only reports the folder being searched; there is nothing to take
    // or count.
    if (!name.isEmpty()) {
      take = !accept || accept(folder + name);
      if (take) ++count;
    }
    if (progress) progress(folder, count);
  };
  for (const QString &folder : FFolders) {
    if (stop && *stop) break;
    QString start = folder;
    if (!start.endsWith(u'/')) start += u'/';
    FindFiles(found, start, masks, recursive, options);
  }
  // The flag is tested again after the loop because a stop during the last folder would otherwise
  // store a partial list as complete.
  if (stop && *stop) return false;
  if (recursive) {
    FSubfolderFiles = found;
    FSubfolderScanDone = true;
  } else {
    FFolderFiles = found;
  }
  return true;
}

// To be called once, since each call appends the found files to the caller's list again.
void TExifToolCommandExecuteState::Accept() {
  for (int box = 0; box < static_cast<int>(FInputs.size()); ++box) FCommand.AddParamValue(box, InputText(box));
  if (FFolderFiles) FCallerFiles += *FFolderFiles;
  if (IncludeSubfolders && FSubfolderFiles) FCallerFiles += *FSubfolderFiles;
}

}  // namespace quorvel
