#pragma once

#include "imagedata/record/ImageDataFields.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace quorvel {

// One argument of an ExifTool run: a tag assignment, a copy line ("<"), an option ("execute") or the
// argument that follows an option ("-api" "OPT=VAL").
class TExifToolParam {
 public:
  TExifToolParam(TImageDataItemType itemType, const QByteArray &tag, const QByteArray &op,
                 const QString &value, int codePage, bool utf8);

  TImageDataItemType ItemType() const { return FItemType; }
  const QByteArray &Tag() const { return FTag; }
  const QByteArray &Operator() const { return FOperator; }
  const QString &Value() const { return FValue; }
  bool IsUtf8() const { return FUtf8; }
  int CodePage() const { return FCodePage; }
  // The argument of the option before: no tag, the argument as value.
  bool IsOptionArgument() const { return FTag.isEmpty(); }

  // The value survives the code page (always true for UTF-8 values).
  bool IsEncodable() const;
  // UTF-8, or the code page's bytes with "?" for what it cannot hold.
  QByteArray GetValueBytes() const;
  // The tag's text before its first ":" ("IPTC" for "IPTC:City").
  QByteArray GetGroup() const;
  // The line of the argument file, without line break.
  QByteArray GetArgsLine() const;

 private:
  TImageDataItemType FItemType;
  QByteArray FTag;
  QByteArray FOperator;
  QString FValue;
  bool FUtf8;
  int FCodePage;
};

// The ordered arguments of one ExifTool run on one file.
class TExifToolParams {
 public:
  explicit TExifToolParams(int codePage) : FCodePage(codePage) {}

  int CodePage() const { return FCodePage; }
  void Add(TImageDataItemType itemType, const QByteArray &tag, const QByteArray &op, const QString &value,
           bool utf8 = true);
  void Insert(int index, TImageDataItemType itemType, const QByteArray &tag, const QByteArray &op,
              const QString &value, bool utf8 = true);
  // An option with its argument ("-TagsFromFile" "photo.jpg").
  void AddOption(const char *option, const QString &argument);
  int GetCount() const { return static_cast<int>(FParams.size()); }
  const TExifToolParam *GetItem(int index) const;
  // The first parameter whose tag begins with the prefix, ignoring ASCII case; -1 when none.
  int IndexOfTag(const QByteArray &prefix) const;

  bool AllEncodable() const;
  void RemoveUnencodable();

  // Copies the image's EXIF, GPS and IPTC data into XMP, all but what the values write and the values that
  // stand for none (a blank text, ExifTool's "undef"): in the values' command, or in a first command of its
  // own when the values edit an XMP list or write a value of that form themselves.
  void AddMirrorBlock(bool overwriteOriginal, bool preserveDate, bool ignoreMinorErrors);
  // Options at the head, the IPTC character-set line, and the code-page values as a second command
  // unless all of them are plain ASCII.
  void AddOptions(bool overwriteOriginal, bool preserveDate, bool ignoreMinorErrors);
  // A last command that sets the file's IPTC digest, when it holds one, to that of the IPTC as the
  // commands before left it (or as the file holds it, when there are none).
  // A command of its own: in a TIFF-based file ExifTool takes the digest of a changed IPTC block before
  // it pads it, so that one taken in the command that changes the block is not current.
  void AddIptcDigestUpdate(bool ignoreMinorErrors);
  // A command that sets the tag to the value (a plain word or number) only when the file holds the tag.
  void AddHeldTagUpdate(const QByteArray &tag, const QByteArray &value, bool ignoreMinorErrors);

  // The argument file: one line per parameter, CR LF between lines, no byte-order mark.
  QByteArray GetArgsText() const;
  // One argument per parameter ("-TAG=VALUE"), for running ExifTool without an argument file.
  QStringList GetArguments() const;
  // The parameters as one quoted command-line text, for logs.
  QByteArray GetCommandLineText() const;
  // One line per value that the code page cannot hold: "GROUP:Caption: text -> what is written".
  QString GetEncodingProblemText() const;
  // One line per IPTC value longer than its dataset holds, which ExifTool would cut.
  QString GetLengthProblemText() const;

 private:
  std::unique_ptr<TExifToolParam> Make(TImageDataItemType itemType, const QByteArray &tag,
                                       const QByteArray &op, const QString &value, bool utf8) const;
  void InsertOption(int index, const char *option);
  // The option and its argument as two parameters.
  void InsertOption(int index, const char *option, const char *argument);

  int FCodePage;
  std::vector<std::unique_ptr<TExifToolParam>> FParams;
};

// ExifTool's error output as the user is shown it: without its warnings of the copies the mirror block
// skips on purpose (a shutter speed it reads as 0, the size of a preview in a raw's IFD0, a tag the file
// lacks, a copy of its own that found nothing), which are no news, and each line once, though every
// command of the run reported it. A name of the files the run was given that holds a line break is
// shown as the lists show it wherever ExifTool repeats it, so that its message stays one line.
QString ShownExifToolMessages(const QString &errors, const QStringList &fileNames = {});

// The most bytes an IPTC dataset holds, from the tag ("IPTC:By-Line"); 0 for other tags.
qsizetype IptcDatasetLimit(const QByteArray &tag);

// A file name as a line of the commands an ExifTool that stays open reads from its pipe: a name with a
// line break as a C-string line. A name that also holds "$" or "@" cannot be so written; it comes back
// as it is, and PipeCanCarry is false for it.
QByteArray FileNameLine(const QString &fileName);
bool PipeCanCarry(const QString &fileName);

// The arguments of a save run: the extra arguments before, "-@ ARGFILE", the extra arguments after,
// "-common_args" when the run has several commands, "-a" (every command prints all its warnings) and the
// file. Each "-execute" of the extra arguments gets the options the program's own commands get.
struct TExifToolCommandLine {
  QStringList Arguments;
  QByteArray Text;  // the same as one text, for the save log
  // The same run for an ExifTool that stays open, which takes no "-common_args": the argument file's
  // lines and the extra arguments cut into commands at each "-execute", each with the file at its end.
  QList<QList<QByteArray>> Commands;
};
TExifToolCommandLine BuildSaveCommandLine(const QString &argFile, const QByteArray &before,
                                          const QByteArray &after, bool ignoreMinorErrors,
                                          const TExifToolParams &params, const QString &fileName);

}  // namespace quorvel
