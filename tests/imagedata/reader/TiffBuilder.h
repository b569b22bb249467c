#pragma once

// Small TIFF, JPEG and CRW files built in memory, so that a test shows exactly the structure it is about.
#include <QByteArray>
#include <cstdint>
#include <vector>

namespace quorvel::test {

struct Entry {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  QByteArray data;  // the value bytes; out of line when longer than 4
};

class TiffBuilder {
 public:
  explicit TiffBuilder(bool intel) : FIntel(intel) {}

  QByteArray U16(uint32_t v) const {
    QByteArray b(2, '\0');
    b[FIntel ? 0 : 1] = char(v & 0xFF);
    b[FIntel ? 1 : 0] = char((v >> 8) & 0xFF);
    return b;
  }
  QByteArray U32(uint32_t v) const {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[FIntel ? i : 3 - i] = char((v >> (8 * i)) & 0xFF);
    return b;
  }
  Entry Ascii(uint16_t tag, const QByteArray &text) const { return {tag, 2, uint32_t(text.size() + 1), text + '\0'}; }
  Entry Short(uint16_t tag, uint16_t v) const { return {tag, 3, 1, U16(v) + QByteArray(2, '\0')}; }
  Entry Long(uint16_t tag, uint32_t v) const { return {tag, 4, 1, U32(v)}; }
  Entry Rational(uint16_t tag, std::vector<std::pair<uint32_t, uint32_t>> values) const {
    QByteArray b;
    for (auto [n, d] : values) b += U32(n) + U32(d);
    return {tag, 5, uint32_t(values.size()), b};
  }
  Entry Undefined(uint16_t tag, const QByteArray &bytes) const { return {tag, 7, uint32_t(bytes.size()), bytes}; }

  // An IFD at the current end of out: entries, next offset, then out-of-line values. Returns its offset.
  // Offsets are relative to base (the start of the TIFF header in out).
  uint32_t AppendIfd(QByteArray &out, int64_t base, const std::vector<Entry> &entries, uint32_t next = 0) const {
    const uint32_t at = uint32_t(out.size() - base);
    uint32_t data = at + 2 + uint32_t(entries.size()) * 12 + 4;
    QByteArray table = U16(uint32_t(entries.size()));
    QByteArray values;
    for (const Entry &e : entries) {
      table += U16(e.tag) + U16(e.type) + U32(e.count);
      if (e.data.size() > 4) {
        table += U32(data + uint32_t(values.size()));
        values += e.data;
        if (values.size() % 2) values += '\0';
      } else {
        table += e.data + QByteArray(4 - e.data.size(), '\0');
      }
    }
    out += table + U32(next) + values;
    return at;
  }

  // The 8-byte header; IFD0 follows at offset 8.
  QByteArray Header(uint16_t magic = 42) const { return QByteArray(FIntel ? "II" : "MM") + U16(magic) + U32(8); }

  // A whole TIFF with IFD0 and, when given, an Exif IFD linked from it.
  QByteArray Tiff(std::vector<Entry> ifd0, const std::vector<Entry> &exif = {}) const {
    QByteArray out = Header();
    if (exif.empty()) {
      AppendIfd(out, 0, ifd0);
      return out;
    }
    ifd0.push_back(Long(0x8769, 0));
    QByteArray probe = out;
    AppendIfd(probe, 0, ifd0);
    ifd0.back() = Long(0x8769, uint32_t(probe.size()));
    AppendIfd(out, 0, ifd0);
    AppendIfd(out, 0, exif);
    return out;
  }

 private:
  bool FIntel;
};

// A JPEG holding the given segments (marker, payload) and then an end-of-image.
inline QByteArray Jpeg(const std::vector<std::pair<uint16_t, QByteArray>> &segments) {
  QByteArray out("\xFF\xD8", 2);
  for (const auto &[marker, payload] : segments) {
    const uint32_t length = uint32_t(payload.size()) + 2;
    out += char(marker >> 8);
    out += char(marker & 0xFF);
    out += char(length >> 8);
    out += char(length & 0xFF);
    out += payload;
  }
  return out + QByteArray("\xFF\xD9", 2);
}

inline QByteArray ExifApp1(const QByteArray &tiff) { return QByteArray("Exif\0\0", 6) + tiff; }

inline QByteArray Le16(uint32_t v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF)); }
inline QByteArray Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A CRW file: the 26-byte header, then a heap holding one directory heap 0x300A with one record of the
// given type; with selfLoop the directory also lists itself.
inline QByteArray Crw(uint16_t recordType, const QByteArray &record, bool selfLoop) {
  QByteArray inner = record;
  const uint32_t innerTable = uint32_t(inner.size());
  const uint32_t innerSize = innerTable + 2 + 10 * (selfLoop ? 2 : 1) + 4;
  inner += Le16(selfLoop ? 2 : 1) + Le16(recordType) + Le32(uint32_t(record.size())) + Le32(0);
  if (selfLoop) inner += Le16(0x300A) + Le32(innerSize) + Le32(0);
  inner += Le32(innerTable);
  QByteArray heap = inner;
  const uint32_t table = uint32_t(heap.size());
  heap += Le16(1) + Le16(0x300A) + Le32(uint32_t(inner.size())) + Le32(0) + Le32(table);
  return QByteArray("II\x1a\0\0\0HEAPCCDR", 14) + QByteArray(12, '\0') + heap;
}

// A Canon VRD trailer holding the blocks (type, payload), as editors append it to a CRW file: a header and
// a footer that each open with the signature and state the blocks' length, all big-endian. The footer
// ends with the file's last 4 bytes (tail), so that the CRW heap still finds its table.
inline QByteArray VrdTrailer(const std::vector<std::pair<uint32_t, QByteArray>> &blocks, const QByteArray &tail) {
  const auto be32 = [](uint32_t v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[3 - i] = char((v >> (8 * i)) & 0xFF);
    return b;
  };
  QByteArray data;
  for (const auto &[type, payload] : blocks) data += be32(type) + be32(uint32_t(payload.size())) + payload;
  const QByteArray signature("CANON OPTIONAL DATA\0", 20);
  const QByteArray header = signature + QByteArray("\0\1\0\0", 4) + be32(uint32_t(data.size()));
  const QByteArray footer = signature + be32(uint32_t(data.size())) + QByteArray(36, '\0') + tail;
  return header + data + footer;
}

}  // namespace quorvel::test
