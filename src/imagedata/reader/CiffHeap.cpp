/*
 * Walks a CIFF heap depth-first and hands each record's type and span to a callback, which can
 * stop the walk by returning true. A heap is read from its end: its last four bytes locate the
 * record table, and record offsets count from the heap's own start, so each level of recursion
 * needs its own start and length. The capture-time reader at the bottom uses the same walk to fill
 * one list item.
 */
#include "imagedata/reader/CiffHeap.h"

#include "imagedata/reader/ImageDataIO.h"

#include <QDateTime>
#include <algorithm>
#include <vector>

namespace quorvel {
namespace {

// The outermost heap has depth 0; a directory at depth 16 is still visited but not opened.
constexpr int kMaxCiffDepth = 16;
constexpr int kTypeCaptureTime = 0x180E;

bool IsDirectoryType(int type) {
  switch (type) {
    case 0:
    case 0x2804:
    case 0x2807:
    case 0x3002:
    case 0x3003:
    case 0x3004:
    case 0x300A:
    case 0x300B:
      return true;
    default:
      return false;
  }
}

struct Walker {
  TByteCursor file;
  const std::function<bool(int, int64_t, int64_t)> &visit;
  std::vector<std::pair<int64_t, int64_t>> visited;  // (start, length): a child may start where its parent does

  bool Walk(int64_t start, int64_t length, int type, int depth) {
    if (!file.Fits(start, length)) return false;
    if (visit(type, start, length)) return true;
    if (!IsDirectoryType(type) || length < 4 || depth >= kMaxCiffDepth) return false;
    // The visit comes before this test, so a directory reached twice is reported twice but opened
    // once.
    if (std::find(visited.begin(), visited.end(), std::pair{start, length}) != visited.end()) return false;
    visited.emplace_back(start, length);
    file.SetIntel(true);
    // With start 26 and length 1000 the offset is read at 1022; a value of 900 puts the table at
    // 926 and its first entry at 928, which leaves room for (1026 - 928) / 10 = 9 entries.
    file.Seek(start + length - 4);
    const int64_t table = start + file.U32();
    file.Seek(table);
    const int count = file.U16();
    // every entry must lie inside the heap
    const int64_t entries = std::min<int64_t>(count, (start + length - file.Position()) / 10);
    for (int64_t i = 0; i < entries; ++i) {
      // A nested walk moves the shared cursor, so each entry is sought from the table anew.
      file.Seek(table + 2 + i * 10);
      const int tag = file.U16();
      const uint32_t size = file.U32();
      const uint32_t offset = file.U32();
      if (tag >= 0x4000) continue;
      const int64_t childStart = start + offset;
      // a record must lie inside its heap
      if (offset > uint64_t(length) || size > uint64_t(length) - offset) continue;
      if (Walk(childStart, size, tag & 0x3FFF, depth + 1)) return true;
    }
    return false;
  }
};

}  // namespace

bool WalkCiffHeap(const TByteCursor &file, int64_t start, int64_t length, int type,
                  const std::function<bool(int, int64_t, int64_t)> &visit) {
  Walker walker{file, visit, {}};
  try {
    return walker.Walk(start, length, type, 0);
  } catch (const ImageReadError &) {
    // A read error at any depth ends the whole walk, but what visit stored before it remains.
    return false;
  }
}

void TQelImageDataIO::ReadCrwData() {
  if (FFile.Size() < kCiffHeaderSize) return;
  WalkCiffHeap(FFile, kCiffHeaderSize, FFile.Size() - kCiffHeaderSize, 0,
               [this](int type, int64_t start, int64_t length) {
                 if (type != kTypeCaptureTime || length < 4) return false;
                 TQelImageDataItem *taken = FList->FindItem(ikDateTimeOriginal);
                 if (!taken || !taken->IsEmpty()) return false;
                 TByteCursor c(FFile.Data(), FFile.Size(), true);
                 c.Seek(start);
                 // The seconds are formatted as UTC so that the machine's time zone does not shift
                 // them: 86400 gives 1970:01:02 00:00:00.
                 const QDateTime time = QDateTime::fromSecsSinceEpoch(c.U32(), Qt::UTC);
                 taken->RawValue = time.toString(QStringLiteral("yyyy:MM:dd hh:mm:ss")).toLatin1();
                 return false;
               });
}

}  // namespace quorvel
