#include "common/files/Process.h"
#include "common/files/SafeFileWriter.h"
#include "common/files/TempFiles.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ArgumentFiles.h"
#include "imagedata/saving/ExifToolParams.h"
#include "imagedata/saving/SaveLog.h"
#include "imagedata/saving/TagAssignment.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace quorvel {

bool TImageData::SaveToXmpFile(const QString &target, const QString &exifToolPath, QByteArray &messages,
                               TImageDataItemTypeSet fields) {
  TExifToolParams params(FIptcCodePage);
  // ExifTool makes the file itself, so its name is kept in a folder of this write's own: a name that
  // was only reserved would be free again for another program while ExifTool runs.
  QTemporaryDir work(GetTempFolder() + QStringLiteral("qv_template_XXXXXX"));
  if (!work.isValid()) {
    messages = QStringLiteral("Cannot create a temporary folder: %1").arg(work.errorString()).toUtf8();
    return false;
  }
  const QString temporaryXmp = work.filePath(QStringLiteral("template.xmp"));
  const QString argFile = CreateArgumentFile();
  struct Cleanup {
    QString name;
    ~Cleanup() { QFile::remove(name); }
  } cleanup{argFile};

  TTagAssignmentFlags flags;
  flags.WriteIptc = true;
  flags.WriteXmp = true;
  flags.AlwaysWrite = fields;
  CollectTagAssignments(params, *this, TSaveTarget::TemplateFile, nullptr, flags);
  params.AddOptions(true, false, true);

  QFile file(argFile);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(params.GetArgsText()) < 0 || !file.flush()) {
    return false;
  }
  file.close();

  // The first command makes the file from nothing (it needs one tag), the second writes the fields,
  // the third takes the helper tag out again. Only the temporary file is named, never the target. ExifTool
  // makes an XMP file it is to write when none is there; "-o" would read the name as a pattern, and a '%'
  // of the temporary folder's path could put the file elsewhere.
  const QStringList arguments{QStringLiteral("-orientation=1"), temporaryXmp,
                              QStringLiteral("-execute"),       QStringLiteral("-@"),
                              argFile,                          temporaryXmp,
                              QStringLiteral("-execute"),       QStringLiteral("-overwrite_original"),
                              QStringLiteral("-orientation="),  temporaryXmp};
  const TRunResult run = RunAndCapture(exifToolPath, arguments);
  // A program that could not be started says so to the caller as well, not only an empty output.
  const QByteArray errors = run.Started() ? run.Errors : QByteArray("Error: Execution of ExifTool failed...");
  const int exitCode = run.Exited() ? static_cast<int>(run.ExitCode) : 1;
  const QByteArray commandLine = arguments.join(u' ').toUtf8();
  const TImageDataLogItem result(target, exifToolPath, commandLine, nullptr, exitCode, QString::fromUtf8(errors), 0);

  bool written = false;
  if (!result.IsError() && QFileInfo::exists(temporaryXmp)) {
    // The target is replaced in one step: a copy that fails leaves the template it had.
    QFile source(temporaryXmp);
    QString error;
    written = source.open(QIODevice::ReadOnly) && TryWriteFileSafely(target, source.readAll(), &error);
    if (!written) {
      if (error.isEmpty()) error = QStringLiteral("Failed to copy file \"%1\" -> \"%2\"").arg(temporaryXmp, target);
      messages = error.toUtf8();
      return false;
    }
  }
  messages = errors + "\r\n\r\n" + commandLine + "\r\n\r\n" + run.Output;
  return written;
}

}  // namespace quorvel
