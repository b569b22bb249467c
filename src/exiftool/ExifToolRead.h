#pragma once

#include "exiftool/ExifToolItem.h"
#include "exiftool/ExifToolLanguageItems.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace quorvel {

// One entry of the user's field set: a tag or a whole group.
struct TExifToolCustomField {
  QString Name;
  bool IsGroup = false;
};
using TExifToolCustomFields = std::vector<TExifToolCustomField>;

// What a read asks ExifTool for.
struct TExifToolReadOptions {
  int ReadMode = 0;  // 0 all, 1 the program's own fields, 2 EXIF, 3 XMP, 4 IPTC, 5 custom list
  int Grouping = 0;  // 0 none, 1..3: ExifTool's group families 0..2
  bool RawValues = false;
  bool ShowTagNames = false;
  bool HexDump = false;
  bool DmsCoordinates = false;
  bool IptcLatinPass = false;
  bool ShowEmptyFields = false;
  bool ShowErrors = true;
  bool ShowWarnings = true;
  int IptcCodePage = 1252;
  int DataSource = 0;  // 0 image and sidecar, 1 image only, 2 sidecar only
  QString Language;    // lower case; empty: from the interface language
};

// The arguments of a read before the file name (the file name comes last). Only the custom fields that
// the database shows to be tags or groups are named (IsExifToolFieldName).
QStringList BuildReadArguments(const TExifToolReadOptions &options, const TExifToolCustomFields &customFields,
                               const QString &interfaceLanguage, const TExifToolLanguageItems *database);
// " -s", " -lang <code>" or nothing, as a list; a language the database does not list is replaced by
// the interface language's.
QStringList GetExifToolLanguageArgument(const TExifToolReadOptions &options, const QString &interfaceLanguage,
                                        const TExifToolLanguageItems *database);

// What one read produced.
struct TExifToolReadResult {
  TExifToolItems Items;
  QByteArray RawOutput;  // standard output of the last run
  bool SidecarExists = false;
  bool Failed = false;   // a run ended with an exit code other than 0
};

// Everything a read needs, copied or shared read-only, so that it can run on any thread.
struct TExifToolReadJob {
  QString ExifToolPath;
  QString FileName;
  QString InterfaceLanguage;
  TExifToolReadOptions Options;
  std::shared_ptr<const TExifToolCustomFields> CustomFields;
  TExifToolLanguageItemsPtr TagDatabase;
};

// The image's sidecar: the same name with the extension ".xmp" in any case; empty when there is none.
QString FindSidecarFile(const QString &fileName);

// Adds the lines of one run's output to the items: pass 1 marks InImage, pass 2 InSidecar.
void ParseReadOutput(const QByteArray &output, int pass, const TExifToolReadJob &job, TExifToolItems &items);

// Runs the read's passes (blocking) and sorts the items; a set cancel flag ends the running ExifTool.
// Each custom field left out of the command line becomes a warning item that names it.
TExifToolReadResult RunExifToolRead(const TExifToolReadJob &job, const std::atomic<bool> &cancel);

// ExifTool writes the dumped file's name into the page of a hex dump as it is: a name holding markup
// (a folder called "a</title><script>…") would become part of the page. Every occurrence of the name
// as given to ExifTool is replaced by its HTML-escaped form.
QByteArray EscapeFileNameInHtmlDump(const QByteArray &dump, const QString &fileName);

}  // namespace quorvel
