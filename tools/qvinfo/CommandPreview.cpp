// qvinfo preview FILE [--mode 3|4] [--out PNG] and qvinfo thumbnail FILE [--box N] [--out PNG]:
// the picture the preview or the file list would show, with its size, orientation and decoder.
#include "Registry.h"

#include "mainwindow/filelist/VirtualThumbnails.h"
#include "preview/PreviewLoad.h"

#include <QFileInfo>
#include <QJsonObject>

#include <cstdio>
#include <optional>

namespace {

// FILE and the options given after it; nullopt (after a usage message) when they do not parse.
struct Arguments {
  // Empty stands for a failed parse; Parse clears it to reject the arguments.
  QString file;
  // Holds the value of --mode or --box, whichever option the caller named.
  int number = 0;
  // Empty means that no picture is to be written.
  QString out;
};

// Both commands share this parser, which knows --out and one option with a whole number whose name
// the caller passes in. Options may stand before or after the file, and a repeated one takes its
// last value. The range of the number is left to the caller, since it differs between the
// commands.
std::optional<Arguments> Parse(const QStringList &args, const QString &option, int defaultNumber,
                               const char *usage) {
  Arguments parsed;
  parsed.number = defaultNumber;
  for (int i = 0; i < args.size(); ++i) {
    const QString &arg = args[i];
    // An option without a value after it fails this test and reaches the check for "--" below,
    // which rejects it.
    if ((arg == option || arg == QLatin1String("--out")) && i + 1 < args.size()) {
      if (arg == QLatin1String("--out")) {
        parsed.out = args[++i];
        continue;
      }
      bool ok = false;
      parsed.number = args[++i].toInt(&ok);
      // On failure toInt returns 0. If the file was already read, as in "a.jpg --mode x", the
      // arguments are returned with number 0, and the callers' range checks turn them down. If it
      // was not, the empty file leads to the usage message.
      if (!ok) break;
      continue;
    }
    // Unknown options and a second file both end here. For "a.jpg b.jpg" the file a.jpg is cleared
    // again, so neither is used.
    if (arg.startsWith(QLatin1String("--")) || !parsed.file.isEmpty()) {
      parsed.file.clear();
      break;
    }
    parsed.file = arg;
  }
  if (parsed.file.isEmpty()) {
    std::fprintf(stderr, "usage: %s\n", usage);
    return std::nullopt;
  }
  return parsed;
}

bool Save(const QImage &picture, const QString &out, const QString &file) {
  // Having nothing to write counts as success, so callers need not check for --out themselves.
  if (out.isEmpty()) return true;
  // The format is named, so a PNG is written whatever suffix the output file has.
  if (picture.save(out, "PNG")) return true;
  qvinfo::PrintError(file, QStringLiteral("cannot write ") + out);
  return false;
}

int RunPreview(const QStringList &args) {
  const auto parsed = Parse(args, QStringLiteral("--mode"), 3, "qvinfo preview FILE [--mode 3|4] [--out PNG]");
  if (!parsed) return 2;
  // This also catches the 0 left by a mode that was not a number.
  if (parsed->number != 3 && parsed->number != 4) {
    std::fprintf(stderr, "qvinfo preview: the mode is 3 or 4\n");
    return 2;
  }
  if (!QFileInfo(parsed->file).isFile()) {
    qvinfo::PrintError(parsed->file, QStringLiteral("no such file"));
    return 1;
  }
  // Asking by kind before decoding keeps two cases apart: a file the preview does not handle, and
  // one it handles but cannot read.
  if (!quorvel::CanShowFile(parsed->file)) {
    qvinfo::PrintError(parsed->file, QStringLiteral("the preview does not show files of this kind"));
    return 1;
  }
  const quorvel::TDecodedPicture picture = quorvel::LoadPreviewPicture(parsed->file, parsed->number);
  if (picture.IsNull()) {
    qvinfo::PrintError(parsed->file, QStringLiteral("the picture cannot be read"));
    return 1;
  }
  // The picture is saved before the JSON is printed, so a failed write gives an error and no
  // result line.
  if (!Save(picture.Picture, parsed->out, parsed->file)) return 1;
  qvinfo::PrintJson({{QStringLiteral("file"), parsed->file},
                     {QStringLiteral("width"), picture.Picture.width()},
                     {QStringLiteral("height"), picture.Picture.height()},
                     {QStringLiteral("orientation"), picture.Orientation},
                     {QStringLiteral("decoder"), picture.Decoder}});
  return 0;
}

int RunThumbnail(const QStringList &args) {
  const auto parsed = Parse(args, QStringLiteral("--box"), 100, "qvinfo thumbnail FILE [--box N] [--out PNG]");
  if (!parsed) return 2;
  // The lower limit also refuses the 0 that Parse leaves for a box that was not a number.
  if (parsed->number < 1 || parsed->number > 4096) {
    std::fprintf(stderr, "qvinfo thumbnail: the box is 1 to 4096 pixels\n");
    return 2;
  }
  if (!QFileInfo(parsed->file).isFile()) {
    qvinfo::PrintError(parsed->file, QStringLiteral("no such file"));
    return 1;
  }
  quorvel::TThumbnailRequest request;
  // One number sets both sides, so the thumbnail is fitted to a square.
  request.BoxWidth = request.BoxHeight = parsed->number;
  const auto info = quorvel::CreateThumbnail(parsed->file, request);
  // There are two ways to fail: no result at all, or a result whose thumbnail is a null image.
  if (!info || info->Thumbnail.isNull()) {
    qvinfo::PrintError(parsed->file, QStringLiteral("no thumbnail can be made"));
    return 1;
  }
  if (!Save(info->Thumbnail, parsed->out, parsed->file)) return 1;
  qvinfo::PrintJson({{QStringLiteral("file"), parsed->file},
                     {QStringLiteral("width"), info->Thumbnail.width()},
                     {QStringLiteral("height"), info->Thumbnail.height()},
                     {QStringLiteral("image_width"), info->ImageWidth},
                     {QStringLiteral("image_height"), info->ImageHeight},
                     {QStringLiteral("orientation"), info->Orientation},
                     {QStringLiteral("decoder"), info->Decoder}});
  return 0;
}

// The arguments are spelled out here and again in the usage text RunPreview passes to Parse, so a
// change has to be made in both.
qvinfo::Register previewCommand(QStringLiteral("preview"),
                                {QStringLiteral("FILE [--mode 3|4] [--out PNG]"),
                                 QStringLiteral("the picture the preview shows (mode 3 decodes raw files, 4 takes "
                                                "their embedded preview): size, orientation, decoder"),
                                 RunPreview});
qvinfo::Register thumbnailCommand(QStringLiteral("thumbnail"),
                                  {QStringLiteral("FILE [--box N] [--out PNG]"),
                                   QStringLiteral("the file list's thumbnail of a file in an N x N box (100): its "
                                                  "size, the source picture's size, decoder"),
                                   RunThumbnail});

}  // namespace
