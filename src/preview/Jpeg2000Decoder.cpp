/*
 * Decodes a JPEG 2000 file into a 32-bit QImage through OpenJPEG. The file's first bytes choose
 * the codec, the header is read and checked for size and component count, and only then are the
 * samples decoded. Each pixel is then built from one to four components, which Sample brings to 8
 * bits whatever their precision, sign or subsampling.
 */
#include "preview/Jpeg2000Decoder.h"

#include "common/files/Files.h"
#include "preview/PictureDecoders.h"

#include <QFile>

#include <openjpeg.h>

#include <memory>

namespace quorvel {

namespace {

struct CodecDeleter {
  void operator()(opj_codec_t *codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
  void operator()(opj_stream_t *stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
  void operator()(opj_image_t *image) const { opj_image_destroy(image); }
};

// JP2 files start with a signature box; anything else is taken as a bare codestream.
OPJ_CODEC_FORMAT FormatOf(const QString &fileName) {
  QFile file(fileName);
  if (!FileExists(fileName) || !file.open(QIODevice::ReadOnly)) return OPJ_CODEC_UNKNOWN;
  const QByteArray head = file.read(12);
  // The explicit length is needed because the literal starts with zero bytes, which would
  // otherwise end the string at once.
  static const QByteArray jp2Signature("\x00\x00\x00\x0cjP  \r\n\x87\n", 12);
  if (head == jp2Signature) return OPJ_CODEC_JP2;
  // A codestream opens with the SOC marker (FF4F) followed directly by SIZ (FF51).
  if (head.startsWith(QByteArray("\xff\x4f\xff\x51", 4))) return OPJ_CODEC_J2K;
  return OPJ_CODEC_UNKNOWN;
}

// One component's sample at a picture position, scaled to 8 bits.
int Sample(const opj_image_comp_t &component, int x, int y) {
  // Subsampled components hold fewer samples: with dx 2, picture columns 4 and 5 both read sample
  // 2.
  const OPJ_UINT32 cx = component.dx ? OPJ_UINT32(x) / component.dx : 0;
  const OPJ_UINT32 cy = component.dy ? OPJ_UINT32(y) / component.dy : 0;
  if (cx >= component.w || cy >= component.h) return 0;
  int value = component.data[size_t(cy) * component.w + cx];
  // Shifts signed samples to start at zero: at 8 bits, -100 becomes 28.
  if (component.sgnd) value += 1 << (component.prec - 1);
  // Drops the low bits of deep samples: a 12-bit 4095 shifts by 4 to 255.
  if (component.prec > 8) value >>= (component.prec - 8);
  // Stretches shallow samples over the full range: a 4-bit 7 becomes 7 * 255 / 15 = 119, and 15
  // becomes 255.
  if (component.prec < 8) value = value * 255 / ((1 << component.prec) - 1);
  return qBound(0, value, 255);
}

// Drops the library's messages; failures are seen through the return values instead.
void IgnoreMessage(const char *, void *) {}

}  // namespace

QImage DecodeJpeg2000(const QString &fileName) {
  const OPJ_CODEC_FORMAT format = FormatOf(fileName);
  if (format == OPJ_CODEC_UNKNOWN) return {};
  const std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_decompress(format));
  if (!codec) return {};
  opj_set_error_handler(codec.get(), IgnoreMessage, nullptr);
  opj_set_warning_handler(codec.get(), IgnoreMessage, nullptr);
  opj_set_info_handler(codec.get(), IgnoreMessage, nullptr);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(codec.get(), &parameters)) return {};
  const std::unique_ptr<opj_stream_t, StreamDeleter> stream(
      opj_stream_create_default_file_stream(QFile::encodeName(fileName).constData(), OPJ_TRUE));
  if (!stream) return {};
  opj_image_t *header = nullptr;
  if (!opj_read_header(stream.get(), codec.get(), &header)) {
    opj_image_destroy(header);
    return {};
  }
  const std::unique_ptr<opj_image_t, ImageDeleter> image(header);
  // The corners are unsigned 32-bit values, so widening first lets a reversed pair come out
  // negative and be refused below.
  const qint64 width = qint64(image->x1) - image->x0;
  const qint64 height = qint64(image->y1) - image->y0;
  if (width <= 0 || height <= 0 || width * height > kMaxPicturePixels) return {};
  if (image->numcomps < 1 || image->numcomps > 4) return {};
  if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get())) return {};
  for (OPJ_UINT32 c = 0; c < image->numcomps; ++c) {
    const opj_image_comp_t &component = image->comps[c];
    // Sample relies on this range: precision 0 would divide by zero, and 32 would shift by 31 for
    // signed data, past what an int holds.
    if (component.data == nullptr || component.prec < 1 || component.prec > 31) return {};
  }
  // One or two components mean gray, three or four mean colour; with two or four, the last is
  // alpha.
  const bool gray = image->numcomps < 3;
  const bool alpha = image->numcomps == 2 || image->numcomps == 4;
  QImage picture(int(width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      const int r = Sample(image->comps[0], x, y);
      const int g = gray ? r : Sample(image->comps[1], x, y);
      const int b = gray ? r : Sample(image->comps[2], x, y);
      const int a = alpha ? Sample(image->comps[image->numcomps - 1], x, y) : 255;
      line[x] = qRgba(r, g, b, a);
    }
  }
  return picture;
}

}  // namespace quorvel
