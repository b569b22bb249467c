#include "imagedata/reader/CanonVrd.h"

namespace quorvel {
namespace {

// The trailer starts with a header and ends with a footer, each opening with the signature (and its zero
// byte); the footer gives the length of the blocks between them. All numbers are big-endian.
constexpr char kSignature[] = "CANON OPTIONAL DATA";
constexpr int64_t kSignatureLength = sizeof kSignature;
constexpr int64_t kHeaderSize = 0x1C;
constexpr int64_t kFooterSize = 0x40;
constexpr uint32_t kXmpBlock = 0xFFFF00F6;

}  // namespace

QByteArray ReadCanonVrdXmp(TByteCursor file) {
  const int64_t footer = file.Size() - kFooterSize;
  if (footer < kHeaderSize) return {};
  try {
    file.Seek(footer);
    if (!file.LookingAt(kSignature, kSignatureLength)) return {};
    file.Skip(kSignatureLength);
    const int64_t header = footer - kHeaderSize - int64_t(file.U32BE());
    if (header < 0) return {};
    file.Seek(header);
    if (!file.LookingAt(kSignature, kSignatureLength)) return {};
    // Blocks of a 32-bit type and a 32-bit length; one that runs into the footer ends the walk.
    for (int64_t at = header + kHeaderSize; footer - at >= 8;) {
      file.Seek(at);
      const uint32_t type = file.U32BE();
      const int64_t length = file.U32BE();
      if (length > footer - at - 8) return {};
      if (type == kXmpBlock) return file.Bytes(length);
      at += 8 + length;
    }
  } catch (const ImageReadError &) {
  }
  return {};
}

}  // namespace quorvel
