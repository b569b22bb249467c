#include "imagedata/reader/LibraryMetadata.h"

#include "imagedata/reader/ByteCursor.h"
#include "imagedata/reader/CanonCr3.h"

#include <QByteArrayList>

#include <libheif/heif.h>

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace quorvel {
namespace {

// A compressed XMP text of a PNG may not unpack to more than this.
constexpr qsizetype kMaxUnpackedXmp = 16 * 1024 * 1024;

bool Starts(const uint8_t *data, int64_t size, const char *text, int64_t length, int64_t at = 0) {
  if (!TByteCursor(data, size).Fits(at, length)) return false;
  for (int64_t i = 0; i < length; ++i)
    if (data[at + i] != uint8_t(text[i])) return false;
  return true;
}

// An EXIF block from its TIFF header: some writers put "Exif\0\0" before it.
QByteArray FromTiffHeader(const QByteArray &block) {
  const QByteArray exif = block.startsWith(QByteArray("Exif\0\0", 6)) ? block.mid(6) : block;
  return exif.startsWith("MM") || exif.startsWith("II") ? exif : QByteArray();
}

// libheif sets itself up once for the whole program, before any thread reads a file with it.
heif_context *AllocateHeifContext() {
  static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
  return initialised ? heif_context_alloc() : nullptr;
}

struct HeifContext {
  heif_context *context = AllocateHeifContext();
  const heif_image_handle *primary = nullptr;
  ~HeifContext() {
    if (primary) heif_image_handle_release(primary);
    if (context) heif_context_free(context);
  }
  bool Open(const uint8_t *data, int64_t size) {
    if (!context) return false;
    heif_image_handle *handle = nullptr;
    if (heif_context_read_from_memory_without_copy(context, data, size_t(size), nullptr).code != heif_error_Ok ||
        heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok)
      return false;
    primary = handle;
    return true;
  }
};

QByteArray HeifBlock(const heif_image_handle *handle, heif_item_id id) {
  const size_t size = heif_image_handle_get_metadata_size(handle, id);
  if (size == 0 || size > size_t(INT32_MAX)) return {};
  QByteArray block(qsizetype(size), '\0');
  if (heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok) return {};
  return block;
}

void ReadHeif(const uint8_t *data, int64_t size, TLibraryMetadata &metadata) {
  HeifContext heif;
  if (!heif.Open(data, size)) return;
  const int count = heif_image_handle_get_number_of_metadata_blocks(heif.primary, nullptr);
  if (count <= 0) return;
  std::vector<heif_item_id> ids(static_cast<size_t>(count));
  const int listed = heif_image_handle_get_list_of_metadata_block_IDs(heif.primary, nullptr, ids.data(), count);
  for (int i = 0; i < listed; ++i) {
    const QByteArray type = heif_image_handle_get_metadata_type(heif.primary, ids[size_t(i)]);
    const QByteArray contentType = heif_image_handle_get_metadata_content_type(heif.primary, ids[size_t(i)]);
    if (type == "Exif" && metadata.Exif.isEmpty()) {
      // The block starts with the 32-bit distance from its fifth byte to the TIFF header.
      const QByteArray block = HeifBlock(heif.primary, ids[size_t(i)]);
      if (block.size() < 4) continue;
      const uint32_t offset = uint32_t(uint8_t(block[0])) << 24 | uint32_t(uint8_t(block[1])) << 16 |
                              uint32_t(uint8_t(block[2])) << 8 | uint8_t(block[3]);
      if (offset < uint32_t(block.size() - 4)) metadata.Exif = FromTiffHeader(block.mid(4 + offset));
    } else if (type == "mime" && contentType == "application/rdf+xml" && metadata.Xmp.isEmpty()) {
      metadata.Xmp = HeifBlock(heif.primary, ids[size_t(i)]);
    }
  }
}

// zlib data unpacked, or nothing when it is damaged or unpacks to more than the bound.
QByteArray Inflate(const QByteArray &packed) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {};
  QByteArray out;
  char buffer[16384];
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
  z.avail_in = uInt(packed.size());
  int result = Z_OK;
  while (result == Z_OK) {
    z.next_out = reinterpret_cast<Bytef *>(buffer);
    z.avail_out = sizeof buffer;
    result = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    if (out.size() > kMaxUnpackedXmp || (result == Z_BUF_ERROR && z.avail_in == 0)) break;
  }
  inflateEnd(&z);
  return result == Z_STREAM_END ? out : QByteArray();
}

// The text of an iTXt chunk with the XMP keyword: keyword, flag, method, language, translated keyword, text.
QByteArray PngXmp(const QByteArray &chunk) {
  static const QByteArray kKeyword("XML:com.adobe.xmp\0", 18);
  if (!chunk.startsWith(kKeyword) || chunk.size() < kKeyword.size() + 2) return {};
  const bool compressed = chunk[kKeyword.size()] != 0;
  qsizetype p = kKeyword.size() + 2;
  for (int field = 0; field < 2; ++field) {
    const qsizetype end = chunk.indexOf('\0', p);
    if (end < 0) return {};
    p = end + 1;
  }
  const QByteArray text = chunk.mid(p);
  return compressed ? Inflate(text) : text;
}

// The EXIF block of a text chunk that holds it as a raw profile ("Raw profile type exif" or "APP1", as
// image tools write it): a line with the profile's name, one with its length, then the bytes in hex.
QByteArray PngRawProfileExif(const QByteArray &type, const QByteArray &chunk) {
  const qsizetype keywordEnd = chunk.indexOf('\0');
  if (keywordEnd < 0) return {};
  const QByteArray keyword = chunk.left(keywordEnd);
  if (keyword != "Raw profile type exif" && keyword != "Raw profile type APP1") return {};
  QByteArray text;
  if (type == "tEXt") {
    text = chunk.mid(keywordEnd + 1);
  } else if (type == "zTXt") {
    text = Inflate(chunk.mid(keywordEnd + 2));
  } else {  // iTXt: flag, method, language, translated keyword, text
    if (chunk.size() < keywordEnd + 3) return {};
    const bool compressed = chunk[keywordEnd + 1] != 0;
    qsizetype p = keywordEnd + 3;
    for (int field = 0; field < 2; ++field) {
      const qsizetype end = chunk.indexOf('\0', p);
      if (end < 0) return {};
      p = end + 1;
    }
    text = compressed ? Inflate(chunk.mid(p)) : chunk.mid(p);
  }
  const QList<QByteArray> parts = text.simplified().split(' ');
  if (parts.size() < 3) return {};
  bool ok = false;
  const qsizetype length = parts[1].toLongLong(&ok);
  const QByteArray bytes = QByteArray::fromHex(parts.mid(2).join());
  if (!ok || length <= 0 || bytes.size() < length) return {};
  return FromTiffHeader(bytes.left(length));
}

void ReadPng(TByteCursor c, TLibraryMetadata &metadata) {
  c.Seek(8);
  while (c.Remaining() >= 12) {
    const uint32_t length = c.U32BE();
    const QByteArray type = c.Bytes(4);
    if (type == "IEND" || !c.Fits(c.Position(), length)) return;
    const QByteArray chunk = c.Bytes(length);
    if (type == "eXIf" && metadata.Exif.isEmpty()) metadata.Exif = FromTiffHeader(chunk);
    if (type == "iTXt" && metadata.Xmp.isEmpty()) metadata.Xmp = PngXmp(chunk);
    if (type == "tEXt" || type == "zTXt" || type == "iTXt") {
      if (metadata.Exif.isEmpty()) metadata.Exif = PngRawProfileExif(type, chunk);
      if (chunk.startsWith("exif:")) metadata.ExifAsText = true;
    }
    c.Skip(4);  // CRC
  }
}

void ReadWebp(TByteCursor c, TLibraryMetadata &metadata) {
  c.Seek(12);
  c.SetIntel(true);
  while (c.Remaining() >= 8) {
    const QByteArray type = c.Bytes(4);
    const uint32_t length = c.U32();
    if (!c.Fits(c.Position(), length)) return;
    const QByteArray chunk = c.Bytes(length);
    if (type == "EXIF" && metadata.Exif.isEmpty()) metadata.Exif = FromTiffHeader(chunk);
    if (type == "XMP " && metadata.Xmp.isEmpty()) metadata.Xmp = chunk;
    if (length % 2 != 0 && c.Remaining() > 0) c.Skip(1);
  }
}

}  // namespace

bool IsHeifFile(const uint8_t *data, int64_t size) {
  if (!Starts(data, size, "ftyp", 4, 4)) return false;
  // The generic still-image brand "mif1" (with "heic" among the compatible ones, as many phones and
  // ExifTool leave it) is only a "maybe" to libheif; opening the file then tells.
  const heif_filetype_result type = heif_check_filetype(data, int(std::min<int64_t>(size, 64)));
  return type == heif_filetype_yes_supported || type == heif_filetype_maybe;
}

bool ReadHeifDimensions(const uint8_t *data, int64_t size, int &width, int &height) {
  HeifContext heif;
  if (!heif.Open(data, size)) return false;
  width = heif_image_handle_get_ispe_width(heif.primary);
  height = heif_image_handle_get_ispe_height(heif.primary);
  if (width <= 0 || height <= 0) {
    width = heif_image_handle_get_width(heif.primary);
    height = heif_image_handle_get_height(heif.primary);
  }
  return width > 0 && height > 0;
}

bool ReadLibraryMetadata(const uint8_t *data, int64_t size, TLibraryMetadata &metadata) {
  metadata = {};
  try {
    if (Starts(data, size, "\x89PNG\r\n\x1a\n", 8)) {
      ReadPng(TByteCursor(data, size), metadata);
      return true;
    }
    if (Starts(data, size, "RIFF", 4) && Starts(data, size, "WEBP", 4, 8)) {
      ReadWebp(TByteCursor(data, size), metadata);
      return true;
    }
    if (IsCr3File(data, size)) {
      TCr3Metadata cr3;
      // A box cut short ends the walk with the blocks found before it.
      try {
        ReadCr3Metadata(data, size, cr3);
      } catch (const ImageReadError &) {
      }
      metadata.Exif = cr3.Ifd0;
      metadata.ExifIfd = cr3.ExifIfd;
      metadata.GpsIfd = cr3.GpsIfd;
      metadata.Xmp = cr3.Xmp;
      return true;
    }
  } catch (const ImageReadError &) {
    // a chunk cut short ends the walk with what was found before it
    return true;
  }
  if (IsHeifFile(data, size)) {
    ReadHeif(data, size, metadata);
    return true;
  }
  return false;
}

}  // namespace quorvel
