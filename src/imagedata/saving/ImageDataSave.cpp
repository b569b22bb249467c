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
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataLog.h"
#include "imagedata/saving/ArgumentFiles.h"
#include "imagedata/saving/ChangedFile.h"
#include "imagedata/saving/ExifToolParams.h"
#include "imagedata/saving/ExifToolStayOpen.h"
#include "imagedata/saving/SaveLog.h"
#include "imagedata/saving/SaveRollback.h"
#include "imagedata/saving/TagAssignment.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cmath>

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
};

// A program that could not start, crashed or exited non-zero is an error, even without error output.
RunOutcome OutcomeOf(const TRunResult &run) {
  RunOutcome outcome;
  outcome.Message = QString::fromUtf8(run.Errors).trimmed();
  if (!run.Started()) {
    outcome.ExitCode = 1;
    outcome.Message = kExecutionFailed;
  } else if (!run.Exited()) {
    outcome.ExitCode = 1;
    if (outcome.Message.isEmpty()) outcome.Message = QStringLiteral("Error: ExifTool did not end normally");
  } else {
    outcome.ExitCode = static_cast<int>(run.ExitCode);
    if (outcome.ExitCode != 0 && outcome.Message.isEmpty()) {
      outcome.Message = QStringLiteral("Error: ExifTool ended with exit code %1").arg(outcome.ExitCode);
    }
  }
  return outcome;
}

RunOutcome RunExifTool(const QString &program, const QStringList &arguments) {
  return OutcomeOf(RunAndCapture(program, arguments));
}

// A save's commands go to the save thread's ExifTool when it has one; a file name with a line break,
// which its pipe cannot carry, still gets a program of its own.
RunOutcome RunSaveCommands(const TImageDataSaveArgs &args, const TExifToolCommandLine &commandLine,
                           const QString &target) {
  if (args.ExifTool == nullptr || target.contains(u'\n') || target.contains(u'\r'))
    return RunExifTool(args.ExifToolPath, commandLine.Arguments);
  return OutcomeOf(args.ExifTool->RunAll(commandLine.Commands));
}

// The user's extra arguments may have ExifTool rewrite the file itself instead of replacing it.
bool WritesInPlace(const TImageDataSaveArgs &args) {
  return args.AdditionalCommandsBefore.toLower().contains("overwrite_original_in_place") ||
         args.AdditionalCommandsAfter.toLower().contains("overwrite_original_in_place");
}

// A PNG that keeps its EXIF values as text properties, as image tools write them, has no EXIF block for
// ExifTool to update: an EXIF tag written would start a second block that readers take for the file's.
// Such a file gets no EXIF tags; its XMP takes the values.
bool HoldsExifAsTextOnly(const QString &file) {
  if (!file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) return false;
  try {
    const TMappedFile mapped(file);
    TLibraryMetadata metadata;
    ReadLibraryMetadata(mapped.Data(), mapped.Size(), metadata);
    return metadata.Exif.isEmpty() && metadata.ExifAsText;
  } catch (const std::exception &) {
    return false;
  }
}

// A save that ends before its run: the reason as an error of the file.
TImageDataLogItem *AddFailure(const TImageDataSaveArgs &args, const QString &file, const QString &message) {
  return args.Log != nullptr ? args.Log->AddResult(file, args.ExifToolPath, QByteArray(), nullptr, 1, message, 0)
                             : nullptr;
}

// Fields whose stored values are written again when they cannot be held by the code page.
constexpr TField kStoredExifTexts[] = {TField::IptcCaption, TField::IptcCopyright};
constexpr TField kStoredIptcTexts[] = {
    TField::IptcCountry, TField::IptcCountryCode, TField::IptcState, TField::IptcCity, TField::IptcSublocation,
    TField::IptcCaption, TField::IptcHeadline, TField::IptcObjectName, TField::IptcSpecialInstructions,
    TField::IptcByline, TField::IptcBylineTitle, TField::IptcCaptionWriter, TField::IptcCopyright, TField::IptcCredit,
    TField::IptcSource, TField::IptcCategory, TField::IptcKeywords, TField::IptcSuppCategories, TField::IptcSoftware,
    TField::IptcUrl, TField::IptcContactAddress,
};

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

bool TImageData::HasUnencodableStoredTexts() {
  const auto unsafe = [this](TField type, int source) {
    return !IsCodePageSafe(VariantText(GetItem(type).GetSourceValue(source)), static_cast<quint16>(FIptcCodePage));
  };
  for (TField type : kStoredExifTexts) {
    if (unsafe(type, SourceExif)) return true;
  }
  for (TField type : kStoredIptcTexts) {
    if (unsafe(type, SourceIptc)) return true;
  }
  return false;
}

void TImageData::ClearStoredTexts() {
  for (TField type : kStoredExifTexts) GetItem(type).SetSourceValue(SourceExif, Variant(QString()));
  for (TField type : kStoredIptcTexts) GetItem(type).SetSourceValue(SourceIptc, Variant(QString()));
}

void TImageData::CopyMetadataToFile(const QString &target, const QString &exifToolPath, TImageDataLogItems *log,
                                    bool resetOrientation) {
  QStringList arguments{QStringLiteral("-m"), QStringLiteral("-overwrite_original"), QStringLiteral("-TagsFromFile"),
                        GetFileName()};
  if (target.endsWith(QLatin1String(".xmp"), Qt::CaseInsensitive)) {
    TExifToolParams block(FIptcCodePage);
    block.AddMirrorBlock(false, false, false);
    if (resetOrientation) block.Add(TField::Dummy, "EXIF:Orientation", "=", QStringLiteral("1"));
    arguments << block.GetArguments();
  } else {
    arguments << QStringLiteral("-iptc:all") << QStringLiteral("-xmp:all") << QStringLiteral("-exif:all");
    if (resetOrientation) arguments << QStringLiteral("-exif:orientation=1");
  }
  arguments << target;
  const RunOutcome outcome = RunExifTool(exifToolPath, arguments);
  const bool nothingToCopy = outcome.Message.startsWith(QLatin1String("Warning: No writable tags found")) ||
                             outcome.Message.startsWith(QLatin1String("Warning: No writable tags set from"));
  if (log != nullptr && !nothingToCopy) {
    log->AddResult(target, exifToolPath, arguments.join(u' ').toUtf8(), nullptr, outcome.ExitCode, outcome.Message, 0);
  }
}

bool TImageData::Save(const TImageDataSaveArgs &args) {
  const TFileChange change = args.Simulate || args.SkipRun ? TFileChange::None : FileChangedSinceRead(*this);
  const bool readAgain = change == TFileChange::ByOthers;
  if (change != TFileChange::None) {
    // The file was written since it was read: the user's changes go on top of what it holds now.
    const QString fileName = GetFileName();
    QString error;
    if (!ReadAgainKeepingChanges(*this, error)) {
      if (args.Log != nullptr) args.Log->AddResult(fileName, QString(), QByteArray(), nullptr, 1, error, 0);
      FLastSaveError = true;
      return false;
    }
    if (readAgain && args.Log != nullptr) {
      args.Log->AddResult(fileName, QString(), QByteArray(), nullptr, 0,
                          QStringLiteral("Warning: the file was changed by another program since it was read; it was "
                                         "read again and only the changes made here were written over it"),
                          0);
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
  if (!args.Simulate && args.IgnoreEncodingProblems && HasUnencodableStoredTexts()) ClearStoredTexts();

  const QString fileName = GetFileName();
  ImageDataLogEnter(lcDataSave, QStringLiteral("TImageData.Save (%1)").arg(fileName));
  FLastSaveError = false;
  FLastSaveWarning = readAgain;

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

  double taken = 0;
  VariantToDouble(GetValue(TField::ExifTakenDate), taken);
  if (FGpsDateIsLocal && taken != 0) {
    GetItem(TField::GpsDate).SetCurrent(Variant::FromDate(taken - TimeZoneOffsetOrZero(FTakenZone)));
  }

  const double start = CurrentDateTimeValue();
  TempFileList temporaryFiles;
  // Everything this save writes comes back as it was when a later command fails.
  TSaveRollback rollback(WritesInPlace(args));
  TImageDataLogItem *lastItem = nullptr;

  const QString sidecarName = FindSidecarFile(fileName).isEmpty() ? SidecarFileName(fileName) : FindSidecarFile(fileName);
  const bool sidecarExists = QFileInfo::exists(sidecarName);
  if (!args.Simulate && !args.SkipRun) {
    // A save of these files that died leaves what it kept; a file this save does not write is cleared
    // here, one it writes again when it keeps its state.
    QString ignored;
    for (const QString &file : {fileName, sidecarName, ChangeFileExtension(fileName, QStringLiteral(".thm"))})
      ClearDeadSaveLeftovers(file, ignored);
  }

  enum class Kind { Thm, Sidecar, Image };
  for (Kind kind : {Kind::Thm, Kind::Sidecar, Kind::Image}) {
    bool overwriteOriginal = option(Option::OverwriteOriginal);
    QString target;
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
        QString error;
        if (!rollback.Keep(ChangeFileExtension(fileName, QStringLiteral(".thm")), error)) {
          lastItem = AddFailure(args, fileName, error);
          FLastSaveError = true;
          break;
        }
        CreateThmFile(args.ExifToolPath);
        target = GetThmFileName();
        overwriteOriginal = true;
      }
      // A picture that could not be read leaves no companion to write into; the raw file itself still is.
      if (!args.Simulate && target.isEmpty()) continue;
      // A dry run names the companion that the save would create.
      if (target.isEmpty()) target = ChangeFileExtension(fileName, QStringLiteral(".thm"));
      saveTarget = TSaveTarget::ThmFile;
      flags.WriteExif = !sidecarMode || updateExisting || alwaysExif;
      flags.WriteIptc = !sidecarMode || updateExisting;
      flags.WriteXmp = !sidecarMode;
      flags.WriteAllXmpTexts = !FHasEmbeddedXmp;
    } else if (kind == Kind::Sidecar) {
      if (!sidecarMode && !sidecarExists) continue;
      target = sidecarName;
      saveTarget = TSaveTarget::SidecarFile;
      flags.WriteXmp = true;
      flags.WriteAllXmpTexts = !sidecarExists;
    } else {
      if (sidecarMode && !(updateExisting && holdsXmpOrIptc) && !alwaysExif) continue;
      target = fileName;
      flags.WriteExif = (!sidecarMode || alwaysExif || updateExisting) && !HoldsExifAsTextOnly(fileName);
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

    auto params = std::make_unique<TExifToolParams>(FIptcCodePage);
    CollectTagAssignments(*params, *this, saveTarget, options, flags);
    if (params->GetArgsText().isEmpty()) continue;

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

    if (!args.Simulate && !args.SkipRun) {
      QString error;
      if (!rollback.Keep(target, error)) {
        lastItem = AddFailure(args, target, error);
        FLastSaveError = true;
        break;
      }
    }
    bool sidecarCreated = false;
    if (kind == Kind::Sidecar && !sidecarExists && !args.Simulate) {
      CopyMetadataToFile(target, args.ExifToolPath, args.Log, false);
      sidecarCreated = true;
    }
    if (kind == Kind::Image && !FHasEmbeddedXmp && params->IndexOfTag("xmp") >= 0) {
      params->AddMirrorBlock(overwriteOriginal, preserveDate, ignoreMinorErrors);
    }
    params->AddOptions(overwriteOriginal || sidecarCreated, preserveDate, ignoreMinorErrors);

    QDateTime oldModified;
    if (preserveDate && !args.Simulate) oldModified = QFileInfo(target).lastModified();

    if (args.SkipRun) continue;
    QString argFile = QStringLiteral("simulate_args");
    RunOutcome outcome;
    if (!args.Simulate) {
      argFile = CreateArgumentFile();
      temporaryFiles.Add(argFile);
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
    } else if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(params->GetArgsText()) < 0 ||
        !file.flush()) {
      outcome.ExitCode = 1;
      outcome.Message = SafeWideFormat(GetCatalogText2(123), argFile);
    } else {
      file.close();
      outcome = RunSaveCommands(args, commandLine, target);
      for (int retry = 0; retry < 3 && outcome.Message.startsWith(QLatin1String("Error renaming temporary file to"));
           ++retry) {
        outcome = RunSaveCommands(args, commandLine, target);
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

    if (!FLastSaveError) {
      QFile written(target);
      written.open(QIODevice::ReadOnly);  // the time is set through the open file
      if (preserveDate && oldModified.isValid()) {
        written.setFileTime(oldModified, QFileDevice::FileModificationTime);
      } else if (setDateFromTaken) {
        written.setFileTime(LocalFileTime(taken), QFileDevice::FileModificationTime);
      }
    }
    if (FLastSaveError) break;
  }

  if (FLastSaveError) {
    const QString undone = rollback.Restore();
    if (!undone.isEmpty() && lastItem != nullptr) lastItem->SetMessage(lastItem->Message() + u'\n' + undone);
    if (!undone.isEmpty()) GLog(lcError, undone);
  } else {
    rollback.Forget();
    if (!args.Simulate && !args.SkipRun) NoteSavedFile(*this);
  }
  if (!args.Simulate && !args.SkipRun && !FLastSaveError && args.RefreshAfterSave) {
    ImageDataLog(lcDataSave, QStringLiteral("Call Refresh"));
    Refresh(false);
  }
  ImageDataLogLeave(lcDataSave, QStringLiteral("TImageData.Save (%1)").arg(fileName));
  return !FLastSaveError;
}

}  // namespace quorvel
