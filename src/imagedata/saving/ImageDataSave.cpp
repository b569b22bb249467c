#include "imagedata/saving/ImageDataSave.h"

#include "common/values/DateTimeValue.h"
#include "common/files/Logger.h"
#include "common/files/Process.h"
#include "common/files/TempFiles.h"
#include "common/text/TextCatalog.h"
#include "common/base/SafeFormat.h"
#include "common/text/TextTools.h"
#include "geo/GeoValues.h"
#include "imagedata/formats/CompanionFiles.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/reader/LibraryMetadata.h"
#include "imagedata/reader/MappedFile.h"
#include "imagedata/record/FileStamp.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataLog.h"
#include "imagedata/record/XmpFileRead.h"
#include "imagedata/record/XmpPacket.h"
#include "imagedata/saving/ArgumentFiles.h"
#include "imagedata/saving/ChangedFile.h"
#include "imagedata/saving/ExifToolNamePatterns.h"
#include "imagedata/saving/ExifToolParams.h"
#include "imagedata/saving/ExifToolProgram.h"
#include "imagedata/saving/ExifToolStayOpen.h"
#include "imagedata/saving/FailedWrite.h"
#include "imagedata/saving/OtherProgramsChanges.h"
#include "imagedata/saving/SaveLog.h"
#include "imagedata/saving/SaveRollback.h"
#include "imagedata/saving/TagAssignment.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quorvel {

namespace {

using Option = TFileFormatOption;

// The computer's local time of a wall-clock value; one in a daylight-saving gap is taken as the clock
// shows it after the change, as a clock put forward would.
QDateTime LocalFileTime(double value) {
  QDateTime local = FromDateTimeValue(value);
  for (int hour = 1; !local.isValid() && hour <= 2; ++hour) local = FromDateTimeValue(value + hour / 24.0);
  return local;
}

const QString kExecutionFailed = QStringLiteral("Error: Execution of ExifTool failed...");

// Files a save creates and removes again, whatever way it ends.
class TempFileList {
 public:
  ~TempFileList() {
    for (const QString &file : FFiles) QFile::remove(file);
  }
  void Add(const QString &file) { FFiles << file; }

 private:
  QStringList FFiles;
};

struct RunOutcome {
  int ExitCode = 0;
  QString Message;
  bool Unchanged = false;  // ExifTool ran to its end and reported the file unchanged
};

// A program that could not start, crashed or exited non-zero is an error, even without error output; one
// that did not end by itself says why before what it wrote. timeoutMs: the time-out of its command. With
// the save's arguments, one that could not start is told with where it was looked for. fileNames: the
// files the run was given, whose names its messages repeat.
RunOutcome OutcomeOf(const TRunResult &run, const QStringList &fileNames, int timeoutMs = 0,
                     const TImageDataSaveArgs *args = nullptr) {
  RunOutcome outcome;
  outcome.Message = ShownExifToolMessages(QString::fromUtf8(run.Errors), fileNames).trimmed();
  outcome.Unchanged = run.Exited() && ReportsFileUnchanged(run.Output);
  if (!run.Started()) {
    outcome.ExitCode = 1;
    outcome.Message = kExecutionFailed;
    if (args != nullptr)
      outcome.Message += u'\n' + ExifToolNotRunningText(args->ExifToolPath, args->ExifToolSearch, run);
  } else if (!run.Exited()) {
    outcome.ExitCode = 1;
    QString why = QStringLiteral("Error: ExifTool ended unexpectedly (it was killed or crashed)");
    if (run.End == TRunResult::TEnd::TimedOut) {
      why = QStringLiteral("Error: ExifTool hung: it gave no answer within %1 s and was ended").arg((timeoutMs + 999) / 1000);
    } else if (run.End == TRunResult::TEnd::Cancelled) {
      why = QStringLiteral("Error: the save was stopped because the program is closing");
    }
    outcome.Message = outcome.Message.isEmpty() ? why : why + u'\n' + outcome.Message;
  } else {
    outcome.ExitCode = static_cast<int>(run.ExitCode);
    if (outcome.ExitCode != 0 && outcome.Message.isEmpty()) {
      outcome.Message = QStringLiteral("Error: ExifTool ended with exit code %1").arg(outcome.ExitCode);
    }
  }
  return outcome;
}

RunOutcome RunExifTool(const QString &program, const QStringList &arguments, const QStringList &fileNames) {
  return OutcomeOf(RunAndCapture(program, arguments), fileNames);
}

// The save's ExifTool did not answer its start: one that is not there, cannot be run or ends before it
// answers is told as such, with what the user can do about it.
RunOutcome NotReadyOutcome(const TImageDataSaveArgs &args) {
  const TRunResult &start = args.ExifTool->StartFailure();
  if (start.End == TRunResult::TEnd::Crashed || start.Exited())
    return {1, kExecutionFailed + u'\n' + ExifToolNotRunningText(args.ExifToolPath, args.ExifToolSearch, start)};
  return OutcomeOf(start, {}, args.ExifTool->StartTimeoutMs(), &args);
}

// How often a save starts again from reading the file, when another program wrote it while it ran.
constexpr int kSaveAttempts = 3;

// The condition under which ExifTool writes a file whose stamp the save found (ReadFileStamp:
// "size:seconds.nanoseconds:device:inode"): the same size, modification second, device and inode.
// ExifTool takes them from the file system alone (-if4) just before it reads the file to write it.
TExifToolArguments StampCondition(const QByteArray &stamp) {
  const QList<QByteArray> parts = stamp.split(':');
  if (parts.size() != 4) return {};
  const qsizetype dot = parts[1].indexOf('.');
  return {"-if4", "$FileSize# == " + parts[0] + " and $self->GetValue('FileModifyDate', 'Raw') == " +
                      (dot < 0 ? parts[1] : parts[1].left(dot)) + " and $FileDeviceNumber == " + parts[2] +
                      " and $FileInodeNumber == " + parts[3]};
}

// Notes each step of a save that writes the image or its sidecar: the stamp it starts from before it
// runs, and the stamp it left once it ran. Should the program die in the middle of the save, the run that
// resumes it tells by them the save's own writes from another program's.
class TSaveSteps {
 public:
  TSaveSteps(const TImageDataSaveArgs &args, const QString &file, const QByteArray &stamp)
      : FArgs(args), FFile(file), FStamp(stamp) {}
  void Begin() const {
    if (FArgs.OnSaveStamps && !FStamp.isEmpty()) FArgs.OnSaveStamps({FFile, FStamp, QByteArray()});
  }
  // done: the step did what it was to do; one that failed changed nothing that is the save's.
  void End(bool done) {
    if (!done) return;
    const TSavedStamps step = NoteSaveStep(FFile, FStamp);
    if (step.To.isEmpty()) return;
    if (FArgs.OnSaveStamps) FArgs.OnSaveStamps(step);
    FStamp = step.To;
  }

 private:
  const TImageDataSaveArgs &FArgs;
  QString FFile;
  QByteArray FStamp;
};

bool Succeeded(const TRunResult &run) { return run.Exited() && run.ExitCode == 0; }

// How the commands of one file went.
struct CommandsRun {
  RunOutcome Outcome;
  bool Refused = false;  // another program wrote the file since the save read it; nothing was written
};

// Runs a file's commands on the save's ExifTool. The file is looked at once ExifTool is ready, so that its
// start lies before the look, and the first command holds the condition that the file is still as read,
// so that ExifTool itself refuses a file another program writes after the look. expected: the file's
// stamp as read ("-" when it was not there); empty when not known.
CommandsRun RunSaveCommands(const TImageDataSaveArgs &args, const TExifToolCommandLine &commandLine,
                            const QString &target, const QByteArray &expected, TSaveSteps &steps) {
  CommandsRun run;
  TExifToolStayOpen &exifTool = *args.ExifTool;
  exifTool.EnsureReady();
  const auto changed = [&] { return !expected.isEmpty() && ReadFileStamp(target) != expected; };
  if (changed()) {
    run.Refused = true;
    return run;
  }
  // A name the pipe cannot carry goes to an ExifTool of its own, which takes it as an argument.
  if (!PipeCanCarry(target)) {
    steps.Begin();
    run.Outcome = RunExifTool(args.ExifToolPath, commandLine.Arguments, {target});
    steps.End(run.Outcome.ExitCode == 0);
    return run;
  }
  QList<TExifToolArguments> commands = commandLine.Commands;
  if (commands.isEmpty()) return run;
  const bool conditional = !expected.isEmpty() && expected != "-";
  if (conditional) commands.front() = StampCondition(expected) + commands.front();
  const qint64 bytes = QFileInfo(target).size();
  steps.Begin();
  TRunResult all = exifTool.Run(commands.front(), bytes);
  if (conditional && all.Exited() && all.ExitCode == kExifToolFailedCondition && changed()) {
    run.Refused = true;
    return run;
  }
  steps.End(Succeeded(all));
  if (all.Exited()) {
    const TRunResult rest = exifTool.RunAll(
        commands.mid(1), bytes, {[&] { steps.Begin(); }, [&](const TRunResult &ran) { steps.End(Succeeded(ran)); }});
    all.Output += rest.Output;
    all.Errors += rest.Errors;
    all.End = rest.End;
    if (all.ExitCode == 0) all.ExitCode = rest.ExitCode;
  }
  run.Outcome = OutcomeOf(all, {target}, exifTool.Timeout().For(bytes), &args);
  return run;
}

// How long a save waits for another instance's save of the same file: as long as that save's commands
// (a copy into XMP, the values, the code-page values) may take before its ExifTool counts as hung.
int OtherSaveWaitMs(const TImageDataSaveArgs &args, const QString &file) {
  const qint64 wait = 3 * static_cast<qint64>(args.ExifTool->Timeout().For(QFileInfo(file).size()));
  return static_cast<int>(std::min<qint64>(wait, std::numeric_limits<int>::max()));
}

// The user's extra arguments may have ExifTool rewrite the file itself instead of replacing it.
bool WritesInPlace(const TImageDataSaveArgs &args) {
  return args.AdditionalCommandsBefore.toLower().contains("overwrite_original_in_place") ||
         args.AdditionalCommandsAfter.toLower().contains("overwrite_original_in_place");
}

// What the reader of PNG, WebP, HEIF and CR3 files found in a file.
struct LibraryFormat {
  bool Is = false;  // the file is one of these formats, whose IPTC the reader does not read (a CR3 holds none)
  // A PNG that keeps its EXIF values as text properties, as image tools write them, has no EXIF block for
  // ExifTool to update: an EXIF tag written would start a second block that readers take for the file's.
  // Such a file gets no EXIF tags; its XMP takes the values.
  bool ExifAsTextOnly = false;
};

LibraryFormat ReadLibraryFormat(const QString &file) {
  LibraryFormat format;
  try {
    const TMappedFile mapped(file);
    TLibraryMetadata metadata;
    format.Is = ReadLibraryMetadata(mapped.Data(), mapped.Size(), metadata);
    format.ExifAsTextOnly = metadata.Exif.isEmpty() && metadata.ExifAsText;
  } catch (const std::exception &) {
  }
  return format;
}

// Whether the arguments set a value, rather than only remove ones the file may not hold.
bool SetsValues(const TExifToolParams &params) {
  for (int i = 0; i < params.GetCount(); ++i) {
    const TExifToolParam &param = *params.GetItem(i);
    if (param.Operator() == "+=" || (param.Operator() == "=" && !param.Value().isEmpty())) return true;
  }
  return false;
}

// The changed fields that a save has to write but none of its arguments (taken) writes: a value set, or
// one removed that the file holds. Removing a value the file lacks asks for nothing.
TImageDataItemTypeSet UnwrittenChanges(TImageData &record, TImageDataItemTypeSet taken) {
  TImageDataItemTypeSet unwritten = 0;
  for (int i = Ord(kFirstRecordItem); i <= Ord(kLastRecordItem); ++i) {
    const TField type = ItemTypeFromOrd(i);
    if ((taken & ItemTypeBit(type)) != 0 || SaveNeverSets(type) || !record.GetItemChanged(type)) continue;
    const TImageDataItem &item = std::as_const(record).GetItem(type);
    bool asks = !item.IsEmpty();
    for (int source = SourceExif; source < kImageDataSourceCount && !asks; ++source)
      asks = !VariantText(item.HeldSourceValue(source)).isEmpty();
    if (asks) unwritten |= ItemTypeBit(type);
  }
  return unwritten;
}

QStringList FieldCaptions(TImageDataItemTypeSet fields) {
  QStringList captions;
  for (int i = Ord(kFirstRecordItem); i <= Ord(kLastRecordItem); ++i) {
    if ((fields & ItemTypeBit(ItemTypeFromOrd(i))) != 0) captions << GetImageDataItemCaption(ItemTypeFromOrd(i), true);
  }
  return captions;
}

// Why the arguments must not be written into the target: a sidecar too large to have been read, or a list
// of which the record holds only the first entries set as a whole, which would drop the others. Entries
// added or removed one by one leave the others as they are. Empty when nothing stands in the way.
QString ReadInPartProblem(const TImageData &record, const QString &target, bool sidecar,
                          const TExifToolParams &params) {
  if (sidecar && IsXmpFileTooLarge(target))
    return QStringLiteral("Error: the sidecar \"%1\" is larger than %2 MB and was not read: nothing is written into "
                          "it, and nothing was saved")
        .arg(target)
        .arg(kMaxXmpFileBytes / (1024 * 1024));
  TImageDataItemTypeSet replaced = 0;
  for (int i = 0; i < params.GetCount(); ++i) {
    const TExifToolParam &param = *params.GetItem(i);
    if (param.Operator() == "=") replaced |= ItemTypeBit(param.ItemType()) & record.FListsReadInPart;
  }
  if (replaced == 0) return {};
  return QStringLiteral("Error: the XMP data of \"%1\" hold more entries of %2 than are read (%3 a list): written "
                        "as a whole, the list would lose the others, so nothing was saved. Entries added or removed "
                        "one by one are saved")
      .arg(record.GetFileName(), FieldCaptions(replaced).join(QStringLiteral(", ")))
      .arg(kMaxXmpListEntries);
}

// A sidecar written larger than a read takes: the next read would leave it out whole, so the save is undone.
QString SidecarGrownTooLargeMessage(const QString &sidecar) {
  return QStringLiteral("Error: the sidecar \"%1\" would have grown larger than %2 MB, more than a read takes of a "
                        "sidecar, and the next read would leave it out: the save is not kept")
      .arg(sidecar)
      .arg(kMaxXmpFileBytes / (1024 * 1024));
}

// A save that ends before its run: the reason as an error of the file.
TImageDataLogItem *AddFailure(const TImageDataSaveArgs &args, const QString &file, const QString &message) {
  return args.Log != nullptr ? args.Log->AddResult(file, args.ExifToolPath, QByteArray(), nullptr, 1, message, 0)
                             : nullptr;
}

// A GPS time the record made from the local taken date is written as UTC. Without the taken date's zone
// its UTC is unknown: the local time is no GPS time, and the file keeps the GPS date it had.
void MakeGpsDateUtc(TImageData &record) {
  double taken = 0;
  VariantToDouble(record.GetValue(TField::ExifTakenDate), taken);
  if (!record.FGpsDateIsLocal || taken == 0) return;
  TImageDataItem &item = record.GetItem(TField::GpsDate);
  item.SetCurrent(IsValidTimeZoneOffset(record.FTakenZone) ? Variant::FromDate(taken - record.FTakenZone)
                                                           : item.Original);
}

// Whether a save of the record writes IPTC into the target.
bool WritesIptcOf(TImageData &record, TSaveTarget target, const TFileFormatOptions *options,
                  const TTagAssignmentFlags &flags) {
  TExifToolParams params(record.GetIptcSaveCodePage());
  CollectTagAssignments(params, record, target, options, flags);
  return params.IndexOfTag("IPTC:") >= 0;
}

}  // namespace

bool TImageData::HasChangesExcept() {
  std::lock_guard guard(FLock);
  for (int i = Ord(TField::Filename); i <= Ord(TField::IptcContactUrl); ++i) {
    const TField type = ItemTypeFromOrd(i);
    if (type == TField::GpsDate || type == TField::ExifTakenDate) continue;
    if (GetItemChanged(type)) return true;
  }
  return false;
}

void TImageData::CopyMetadataToFile(const QString &target, const QString &exifToolPath, TImageDataLogItems *log,
                                    bool resetOrientation) {
  const QString source = ExifToolImageSource(GetFileName());
  if (source.isEmpty()) {
    if (log != nullptr)
      log->AddResult(target, exifToolPath, QByteArray(), nullptr, 1,
                     QStringLiteral("Error: ExifTool cannot be given the name of \"%1\" to copy its metadata from")
                         .arg(GetFileName()),
                     0);
    return;
  }
  QStringList arguments{QStringLiteral("-m"), QStringLiteral("-overwrite_original"), QStringLiteral("-TagsFromFile"),
                        source};
  // The log's text of the run quotes the names and values, so that one with blanks reads as one.
  QByteArray text = "-m -overwrite_original -TagsFromFile \"" + source.toUtf8() + "\" ";
  if (target.endsWith(QLatin1String(".xmp"), Qt::CaseInsensitive)) {
    TExifToolParams block(FIptcCodePage);
    block.AddMirrorBlock(false, false, false);
    if (resetOrientation) block.Add(TField::Dummy, "EXIF:Orientation", "=", QStringLiteral("1"));
    arguments << block.GetArguments();
    text += block.GetCommandLineText();
  } else {
    arguments << QStringLiteral("-iptc:all") << QStringLiteral("-xmp:all") << QStringLiteral("-exif:all");
    if (resetOrientation) arguments << QStringLiteral("-exif:orientation=1");
    text += arguments.mid(4).join(u' ').toUtf8();
  }
  arguments << target;
  text += " \"" + target.toUtf8() + '"';
  const RunOutcome outcome = RunExifTool(exifToolPath, arguments, {GetFileName(), target});
  // A file without metadata gives a new sidecar nothing (the warning that says so is left out of the
  // outcome); the save's values write it.
  const bool nothingToCopy = outcome.Message.startsWith(QLatin1String("Warning: No writable tags found")) ||
                             outcome.Message.startsWith(QLatin1String("Error: Nothing to write"));
  if (log != nullptr && !nothingToCopy) {
    log->AddResult(target, exifToolPath, text, nullptr, outcome.ExitCode, outcome.Message, 0);
  }
}

bool TImageData::Save(const TImageDataSaveArgs &args) {
  bool refused = false;
  if (args.Simulate || args.SkipRun) return SaveAttempt(args, true, refused);
  TImageDataSaveArgs run = args;
  // A caller without an ExifTool of its own gets one for this save.
  std::unique_ptr<TExifToolStayOpen> own;
  if (run.ExifTool == nullptr) {
    own = std::make_unique<TExifToolStayOpen>(args.ExifToolPath);
    run.ExifTool = own.get();
  }
  // An attempt that another program's write stopped leaves nothing in the log: the next one reads the
  // file again and says so.
  TImageDataLogItems attemptLog;
  if (args.Log != nullptr) run.Log = &attemptLog;
  for (int attempt = 1;; ++attempt) {
    const bool saved = SaveAttempt(run, attempt == kSaveAttempts, refused);
    if (!refused) {
      if (args.Log != nullptr) args.Log->MoveFrom(attemptLog);
      return saved;
    }
    attemptLog.Clear();
  }
}

bool TImageData::SaveAttempt(const TImageDataSaveArgs &args, bool lastAttempt, bool &refused) {
  refused = false;
  const bool writes = !args.Simulate && !args.SkipRun;
  const QString fileName = GetFileName();
  const QString foundSidecar = FindSidecarFile(fileName);
  const QString sidecarName = foundSidecar.isEmpty() ? SidecarFileName(fileName) : foundSidecar;
  const QString thmName = ChangeFileExtension(fileName, QStringLiteral(".thm"));
  if (writes) {
    // Before the files are looked at: another instance's save of them ends, what a save of them that
    // died left goes (a file this save writes is cleared again when its state is kept), and the ExifTool
    // that will write them answers, so that a change made meanwhile is seen.
    QString ignored;
    for (const QString &file : {fileName, sidecarName, thmName})
      ClearDeadSaveLeftovers(file, ignored, OtherSaveWaitMs(args, file), args.Stop);
    if (!args.ExifTool->EnsureReady()) {
      AddFailure(args, fileName, NotReadyOutcome(args).Message);
      FLastSaveError = true;
      return false;
    }
    if (!QFileInfo::exists(fileName)) {
      AddFailure(args, fileName, FileGoneMessage(fileName));
      FLastSaveError = true;
      return false;
    }
  }
  const TFileChange change = writes ? FileChangedSinceRead(*this) : TFileChange::None;
  bool readAgain = change == TFileChange::ByOthers;
  // The changes as they stood before the file was read again. A save of them that died between its
  // commands leaves them in the file, with nothing to write but the IPTC digest.
  TImageDataPtr unread;
  // The log's word that another program changed the file, which a failed save takes back.
  TImageDataLogItem *othersChangeItem = nullptr;
  if (change != TFileChange::None) {
    // As the save writes it, so that a file that holds it already is seen to.
    MakeGpsDateUtc(*this);
    unread = CreateCopy(*this, true);
    // The file was written since it was read: the user's changes go on top of what it holds now.
    QString error;
    if (!ReadAgainKeepingChanges(*this, error)) {
      if (args.Log != nullptr) args.Log->AddResult(fileName, QString(), QByteArray(), nullptr, 1, error, 0);
      FLastSaveError = true;
      return false;
    }
    // A save of these changes that a dead run began explains the change, unless the file holds more.
    if (change == TFileChange::UnfinishedSave) readAgain = !HoldsOnlyTheSavesValues(*unread, *this);
    // Only saves of this program wrote it: the lists in it are the user's earlier ones, which the list
    // the user holds now replaces.
    if (!readAgain) TakeTheUsersLists(*unread, *this);
    if (readAgain) {
      // The changes were made to the picture that was read; none of them goes onto another one.
      const QString replaced = OtherPictureText(*unread, *this);
      if (!replaced.isEmpty()) {
        Assign(*unread, true, true);
        AddFailure(args, fileName, ReplacedPictureMessage(fileName, replaced));
        FLastSaveError = true;
        return false;
      }
      if (args.Log != nullptr) {
        const std::vector<TOverwrittenValue> overwritten = OverwrittenValues(*unread, *this);
        othersChangeItem =
            args.Log->AddResult(fileName, QString(), QByteArray(), nullptr, 0, OthersChangeMessage(overwritten), 0);
        if (!overwritten.empty()) othersChangeItem->SetOverwroteOthers();
      }
    }
  }
  if (!args.Simulate && !args.IgnoreEncodingProblems) {
    TImageDataSaveArgs dry = args;
    dry.Simulate = true;
    dry.ExifToolPath.clear();
    dry.RefreshAfterSave = false;
    dry.OnPlannedRun = nullptr;
    if (!Save(dry)) {
      // The queue keeps a copy whose values cannot be written.
      FLastSaveError = true;
      return false;
    }
  }
  TSaveSteps steps(args, fileName, FFileStamp);

  ImageDataLogEnter(lcDataSave, QStringLiteral("TImageData.Save (%1)").arg(fileName));
  FLastSaveError = false;
  FLastSaveWarning = readAgain;
  FUnwrittenFields = 0;

  const TFileFormatOptions *options = args.Options;
  const bool custom = options != nullptr && options->GroupType() == TFileFormatGroupType::Custom;
  const auto option = [options](Option o) { return options != nullptr && options->GetOption(o); };
  const bool sidecarMode = option(Option::UseSidecarFile) || custom;
  const bool updateExisting = option(Option::UpdateExistingDataWhenSidecar) && !custom;
  const bool alwaysExif = option(Option::AlwaysUpdateExifWhenSidecar) && !custom;
  const bool embeddedXmp =
      !custom && ((sidecarMode && updateExisting && FHasEmbeddedXmp) ||
                  (!sidecarMode && (!option(Option::UpdateXMPWhenExistsOnly) || FHasEmbeddedXmp)));
  const bool setDateFromTaken = option(Option::SetFileDateFromTakenDate) && HasTakenDate();
  const bool preserveDate = option(Option::PreserveDateTime) && !setDateFromTaken;
  const bool ignoreMinorErrors = option(Option::IgnoreMinorErrors);
  const bool holdsXmpOrIptc = FHasEmbeddedXmp || FHasIptc;
  const bool imageWritten = !sidecarMode || (updateExisting && holdsXmpOrIptc) || alwaysExif;
  const LibraryFormat format = imageWritten ? ReadLibraryFormat(fileName) : LibraryFormat();
  const bool imageExif = (!sidecarMode || alwaysExif || updateExisting) && !format.ExifAsTextOnly;
  // Written into the image, the XMP would be a block the file lacks, which its options keep out.
  const bool xmpWithheld = !sidecarMode && !embeddedXmp;

  MakeGpsDateUtc(*this);
  double taken = 0;
  VariantToDouble(GetValue(TField::ExifTakenDate), taken);

  const double start = CurrentDateTimeValue();
  TempFileList temporaryFiles;
  // Everything this save writes comes back as it was when a later command fails.
  TSaveRollback rollback(WritesInPlace(args));
  TImageDataLogItem *lastItem = nullptr;
  // The file whose write found the disk full, and its stamp before the save.
  QString fullDiskFile;
  QByteArray fullDiskStamp;

  // What stands under the sidecar's name but is no file of the folder (a FIFO, a link to a file elsewhere)
  // is no sidecar: the save neither reads nor writes it.
  const QString sidecarObstacle = CompanionObstacle(sidecarName);
  const bool sidecarExists = sidecarObstacle.isEmpty() && QFileInfo::exists(sidecarName);
  // The image and its sidecar as read, the companion as found now: ExifTool writes them only as they are.
  const QList<QByteArray> readStamps = FFileStamp.isEmpty() ? QList<QByteArray>() : FFileStamp.split(' ');

  TImageDataItemTypeSet takenFields = 0;  // the fields some file takes
  bool anyArguments = false;  // some file takes some of the changes
  // The log's items of this save's steps, which a failure undoes.
  const int firstStepItem = args.Log != nullptr ? args.Log->GetCount() : 0;
  enum class Kind { Thm, Sidecar, Image };
  for (Kind kind : {Kind::Thm, Kind::Sidecar, Kind::Image}) {
    bool overwriteOriginal = option(Option::OverwriteOriginal);
    QString target;
    QByteArray expected;  // the target's stamp that ExifTool may write it from
    TSaveTarget saveTarget = TSaveTarget::ImageFile;
    TTagAssignmentFlags flags;
    flags.CopyTakenDateToAllExifDates = args.CopyTakenDateToAllExifDates;
    flags.TimeZoneSaveToExif = args.TimeZoneSaveToExif;
    flags.SaveLookAtPos = args.SaveLookAtPos;
    flags.LengthUnit = args.LengthUnit;
    flags.WriteAll = args.WriteAll;
    flags.OnlyForeignKeys = args.OnlyForeignKeys;
    if (kind == Kind::Thm) {
      if (!IsCrwFile() || !((HasChangesExcept() && !sidecarMode) || (updateExisting && holdsXmpOrIptc) || alwaysExif)) {
        continue;
      }
      target = GetThmFileName();
      if (!args.Simulate && !args.SkipRun && target.isEmpty()) {
        if (const QString obstacle = CompanionObstacle(thmName); !obstacle.isEmpty()) {
          lastItem = AddFailure(
              args, thmName, QStringLiteral("Error: %1: no companion is made there, and nothing was saved").arg(obstacle));
          FLastSaveError = true;
          break;
        }
        QString error;
        if (!rollback.Keep(thmName, error, OtherSaveWaitMs(args, thmName), args.Stop)) {
          lastItem = AddFailure(args, fileName, error);
          FLastSaveError = true;
          break;
        }
        // Without its companion the changes that only the companion holds would go nowhere.
        if (!CreateThmFile(args.ExifToolPath, &error)) {
          lastItem = AddFailure(args, thmName, error);
          FLastSaveError = true;
          break;
        }
        target = GetThmFileName();
        overwriteOriginal = true;
      }
      // A dry run names the companion that the save would create.
      if (target.isEmpty()) target = thmName;
      if (writes) expected = ReadFileStamp(target);
      saveTarget = TSaveTarget::ThmFile;
      flags.WriteExif = !sidecarMode || updateExisting || alwaysExif;
      flags.WriteIptc = !sidecarMode || updateExisting;
      flags.WriteXmp = !sidecarMode;
      flags.WriteAllXmpTexts = !FHasEmbeddedXmp;
    } else if (kind == Kind::Sidecar) {
      if (writes && !sidecarObstacle.isEmpty()) {
        if (sidecarMode) {
          lastItem = AddFailure(args, sidecarName,
                                QStringLiteral("Error: %1: no sidecar is written there, and nothing was saved")
                                    .arg(sidecarObstacle));
          FLastSaveError = true;
          break;
        }
        if (args.Log != nullptr)
          args.Log
              ->AddResult(sidecarName, QString(), QByteArray(), nullptr, 0,
                          QStringLiteral("Warning: %1: it was left as it is, not written as the sidecar").arg(sidecarObstacle),
                          0)
              ->SetLeftFileAlone();
        FLastSaveWarning = true;
      }
      if (!sidecarMode && !sidecarExists) continue;
      target = sidecarName;
      expected = readStamps.value(1);
      saveTarget = TSaveTarget::SidecarFile;
      flags.WriteXmp = true;
      flags.WriteAllXmpTexts = !sidecarExists;
      flags.NewSidecar = !sidecarExists;
      // A .crw file takes no texts.
      flags.ImageExifWritten = imageWritten && imageExif && !IsCrwFile();
    } else {
      if (!imageWritten) continue;
      target = fileName;
      expected = readStamps.value(0);
      flags.WriteExif = imageExif;
      flags.IptcUnread = format.Is;
      flags.WriteAllXmpTexts = !sidecarExists;
      if (IsCrwFile()) {
        saveTarget = TSaveTarget::CrwFile;
        flags.WriteAll = false;
        flags.OnlyForeignKeys = false;
      } else {
        flags.WriteIptc = !sidecarMode || (updateExisting && holdsXmpOrIptc);
        flags.WriteXmp = embeddedXmp;
      }
    }

    auto params = std::make_unique<TExifToolParams>(GetIptcSaveCodePage());
    CollectTagAssignments(*params, *this, saveTarget, options, flags);
    const bool digestLeftBehind = kind == Kind::Image && unread && FHasIptc && FIptcDigestStale &&
                                  params->IndexOfTag("IPTC:") < 0 && WritesIptcOf(*unread, saveTarget, options, flags);
    if (params->GetArgsText().isEmpty() && !digestLeftBehind) continue;
    if (writes) {
      if (const QString problem = ReadInPartProblem(*this, target, kind == Kind::Sidecar, *params); !problem.isEmpty()) {
        lastItem = AddFailure(args, target, problem);
        FLastSaveError = true;
        break;
      }
    }
    anyArguments = true;
    for (int i = 0; i < params->GetCount(); ++i) takenFields |= ItemTypeBit(params->GetItem(i)->ItemType());

    if (args.Simulate) {
      if (!params->AllEncodable()) {
        if (args.Log != nullptr) args.Log->AddEncodingProblem(target, params->GetEncodingProblemText(), weak_from_this());
        ImageDataLogLeave(lcDataSave, QStringLiteral("TImageData.Save (%1)").arg(fileName));
        return false;
      }
    } else if (args.IgnoreEncodingProblems && !params->AllEncodable()) {
      // Only a value actually left out is worth a warning; a clean list would show an empty one on every save.
      if (args.Log != nullptr) args.Log->AddEncodingWarning(target, params->GetEncodingProblemText());
      params->RemoveUnencodable();
    }

    if (!args.Simulate && args.Log != nullptr) {
      const QString tooLong = params->GetLengthProblemText();
      if (!tooLong.isEmpty()) args.Log->AddResult(target, QString(), QByteArray(), nullptr, 0, QStringLiteral("Warning: ") + tooLong, 0);
    }

    QByteArray stampBeforeSave;
    if (writes) {
      stampBeforeSave = ReadFileStamp(target);
      QString error;
      if (!rollback.Keep(target, error, OtherSaveWaitMs(args, target), args.Stop)) {
        lastItem = AddFailure(args, target, error);
        FLastSaveError = true;
        break;
      }
    }
    bool sidecarCreated = false;
    if (kind == Kind::Sidecar && !sidecarExists && !args.Simulate) {
      steps.Begin();
      CopyMetadataToFile(target, args.ExifToolPath, args.Log, false);
      steps.End(true);
      sidecarCreated = true;
      expected = ReadFileStamp(target);
    }
    if (kind == Kind::Image && !FHasEmbeddedXmp && params->IndexOfTag("xmp") >= 0) {
      params->AddMirrorBlock(overwriteOriginal, preserveDate, ignoreMinorErrors);
    }
    // With nothing but the digest to write, its command is the only one.
    if (params->GetCount() > 0) params->AddOptions(overwriteOriginal || sidecarCreated, preserveDate, ignoreMinorErrors);
    // A rating percent the file holds in its EXIF follows a new rating, as the XMP one does; a file
    // without one gets none.
    for (int i = 0; writes && i < params->GetCount(); ++i) {
      const TExifToolParam &param = *params->GetItem(i);
      if (param.Tag().compare("EXIF:Rating", Qt::CaseInsensitive) != 0) continue;
      if (const char *percent = RatingPercent(param.Value().toInt()))
        params->AddHeldTagUpdate("EXIF:RatingPercent", percent, ignoreMinorErrors);
      break;
    }
    // The IPTC is written apart from the XMP: a digest of it that the file holds is brought up to date
    // once the IPTC is final, so that other programs do not take it for stale; a file without one gets none.
    // A file whose IPTC holds no values (only a record version, or empty captions) may hold one too.
    if (writes && (FHasIptc || FHasIptcDigest) && (params->IndexOfTag("IPTC:") >= 0 || digestLeftBehind))
      params->AddIptcDigestUpdate(ignoreMinorErrors);

    QDateTime oldModified;
    if (preserveDate && !args.Simulate) oldModified = QFileInfo(target).lastModified();

    if (args.SkipRun) continue;
    // The save's ExifTool takes the lines through its pipe ("-@ -"); only a file name the pipe cannot
    // carry needs an argument file, for the ExifTool of its own that takes the name as an argument.
    const bool piped = PipeCanCarry(target);
    QString argFile = QStringLiteral("simulate_args");
    RunOutcome outcome;
    if (!args.Simulate) {
      argFile = piped ? QStringLiteral("-") : CreateArgumentFile();
      if (!piped) temporaryFiles.Add(argFile);
    }
    const TExifToolCommandLine commandLine =
        BuildSaveCommandLine(argFile, args.AdditionalCommandsBefore, args.AdditionalCommandsAfter, ignoreMinorErrors,
                             *params, args.Simulate ? QStringLiteral("simulation") : target);
    if (args.Simulate) {
      if (args.OnPlannedRun)
        args.OnPlannedRun(target, *params,
                          BuildSaveCommandLine(QStringLiteral("-"), args.AdditionalCommandsBefore,
                                               args.AdditionalCommandsAfter, ignoreMinorErrors, *params, target));
      continue;
    }

    QFile file(argFile);
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && (!targetInfo.isWritable() || !targetInfo.permissions().testFlag(QFileDevice::WriteOwner))) {
      // A file the user made read-only is left as it is, even by a user whom the system would let write.
      outcome.ExitCode = 1;
      outcome.Message = QStringLiteral("Error: the file is read-only and was not changed: %1").arg(target);
    } else if (!piped && (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                          file.write(params->GetArgsText()) < 0 || !file.flush())) {
      outcome.ExitCode = 1;
      outcome.Message = SafeWideFormat(GetCatalogText2(123), argFile);
    } else {
      file.close();
      CommandsRun run = RunSaveCommands(args, commandLine, target, expected, steps);
      // A retry starts from the file as the failed run left it.
      for (int retry = 0; retry < 3 && !run.Refused &&
                          run.Outcome.Message.startsWith(QLatin1String("Error renaming temporary file to"));
           ++retry) {
        run = RunSaveCommands(args, commandLine, target, ReadFileStamp(target), steps);
      }
      if (run.Refused) {
        // Another program wrote the file since it was read: what it wrote stays. The save starts again
        // from reading the file, unless it did so often enough.
        rollback.Drop(target);
        if (!lastAttempt) {
          refused = true;
          FLastSaveError = true;
          break;
        }
        run.Outcome.ExitCode = 1;
        run.Outcome.Message = QStringLiteral("Error: \"%1\" was changed by another program while it was being saved; "
                                             "that change was kept and this one was not written")
                                  .arg(target);
      }
      outcome = run.Outcome;
      if (outcome.ExitCode == 0 && outcome.Unchanged && SetsValues(*params)) {
        outcome.ExitCode = 1;
        outcome.Message = (outcome.Message + u'\n' + UnchangedFileMessage(target)).trimmed();
      }
      if (outcome.ExitCode == 0 && kind == Kind::Sidecar && IsXmpFileTooLarge(target)) {
        outcome.ExitCode = 1;
        outcome.Message = (SidecarGrownTooLargeMessage(target) + u'\n' + outcome.Message).trimmed();
      }
      if (outcome.ExitCode != 0 && targetInfo.exists() && !QFileInfo::exists(target)) {
        // Another program removed it while the save ran: the save brings nothing of it back.
        rollback.Drop(target);
        outcome.Message = FileGoneMessage(target);
      } else if (outcome.ExitCode != 0 &&
                 IsFullDiskFailure(outcome.Message, BytesAvailable(targetInfo.absolutePath()),
                                   BytesForNewCopy(targetInfo.size(), params->GetArgsText().size()))) {
        fullDiskFile = target;
        fullDiskStamp = stampBeforeSave;
      } else if (!ignoreMinorErrors) {
        outcome.Message = WithMinorErrorsLeftOut(outcome.Message);
      }
    }

    if (args.Log != nullptr) {
      TImageDataLogItem *item = args.Log->AddResult(target, args.ExifToolPath, commandLine.Text, std::move(params),
                                                    outcome.ExitCode, outcome.Message, CurrentDateTimeValue() - start);
      lastItem = item;
      FLastSaveError = item->IsError();
      FLastSaveWarning = FLastSaveWarning || item->IsWarning();
    } else {
      const TImageDataLogItem item(target, args.ExifToolPath, commandLine.Text, nullptr, outcome.ExitCode,
                                   outcome.Message, 0);
      FLastSaveError = item.IsError();
      FLastSaveWarning = FLastSaveWarning || item.IsWarning();
    }

    if (!FLastSaveError && ((preserveDate && oldModified.isValid()) || setDateFromTaken)) {
      steps.Begin();
      QFile written(target);
      written.open(QIODevice::ReadOnly);  // the time is set through the open file
      written.setFileTime(preserveDate && oldModified.isValid() ? oldModified : LocalFileTime(taken),
                          QFileDevice::FileModificationTime);
      written.close();
      steps.End(true);
    }
    if (FLastSaveError) break;
  }

  // Changes that no file takes are not saved: the record keeps them, and the user is told why. A save
  // that wrote none is a failure; one that wrote the others is saved with a warning.
  if (writes && !FLastSaveError) {
    const TImageDataItemTypeSet unwritten = UnwrittenChanges(*this, takenFields);
    if (unwritten != 0) {
      const QString message = UnwrittenChangesMessage(fileName, FieldCaptions(unwritten), xmpWithheld, !anyArguments);
      if (!anyArguments) {
        lastItem = AddFailure(args, fileName, message);
        FLastSaveError = true;
      } else {
        // Told in the result of the run that wrote the others.
        if (lastItem != nullptr) {
          lastItem->SetMessage(lastItem->Message() + u'\n' + message);
          lastItem->SetWarning(true);
        }
        FLastSaveWarning = true;
        FUnwrittenFields = unwritten;
      }
    }
  }
  if (FLastSaveError) {
    const QString undone = rollback.Restore();
    for (int i = firstStepItem; args.Log != nullptr && i < args.Log->GetCount(); ++i) {
      if (!args.Log->GetItem(i)->IsError()) args.Log->GetItem(i)->SetUndone();
    }
    if (othersChangeItem != nullptr) othersChangeItem->SetUndone();
    // Said once every file is back as it was, or not.
    if (!fullDiskFile.isEmpty() && lastItem != nullptr)
      lastItem->SetMessage(FullDiskMessage(fullDiskFile, ReadFileStamp(fullDiskFile) == fullDiskStamp) + u'\n' +
                           lastItem->Message());
    if (!undone.isEmpty() && lastItem != nullptr) lastItem->SetMessage(lastItem->Message() + u'\n' + undone);
    if (!undone.isEmpty()) GLog(lcError, undone);
  } else {
    rollback.Forget();
  }
  if (writes && !FLastSaveError && args.RefreshAfterSave) {
    ImageDataLog(lcDataSave, QStringLiteral("Call Refresh"));
    Refresh(false);
  }
  ImageDataLogLeave(lcDataSave, QStringLiteral("TImageData.Save (%1)").arg(fileName));
  return !FLastSaveError;
}

}  // namespace quorvel
