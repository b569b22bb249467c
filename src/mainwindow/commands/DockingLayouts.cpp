#include "mainwindow/commands/DockingLayouts.h"

#include "common/base/Errors.h"
#include "common/files/Logger.h"
#include "common/text/UniqueNames.h"

#include <QSet>

#include <QtEndian>

#include <algorithm>
#include <utility>

namespace quorvel {

namespace {

constexpr qint32 kLayoutsVersion = 2;

// Far more than anyone keeps; each layout is an item of the View menu, so a file with millions of
// them (a shared backup) would freeze every start.
constexpr int kMaxLayouts = 1000;

// Reads the file's little-endian values; every read past the end throws, so a cut file ends the
// reading where it breaks.
class TLayoutReader {
 public:
  explicit TLayoutReader(const QByteArray &bytes) : FBytes(bytes) {}

  qint32 ReadInt() {
    Need(4);
    const qint32 value = qFromLittleEndian<qint32>(FBytes.constData() + FPos);
    FPos += 4;
    return value;
  }
  quint8 ReadByte() {
    Need(1);
    return static_cast<quint8>(FBytes[FPos++]);
  }
  // A length of 0 or less is an empty text; a length beyond the bytes left is a fault.
  QByteArray ReadBlock() {
    const qint32 length = ReadInt();
    if (length <= 0) return {};
    Need(length);
    const QByteArray block = FBytes.mid(FPos, length);
    FPos += length;
    return block;
  }

 private:
  void Need(qint64 count) const {
    if (count > FBytes.size() - FPos) throw Error(QStringLiteral("layouts file is cut short"));
  }

  const QByteArray &FBytes;
  qsizetype FPos = 0;
};

// The layouts present, by arrangement and the names an incoming layout of that arrangement may carry
// to count as one of them: a layout's own name and, for a name "X (N)" with N from 2, also X (without
// case). Looked up by hash, so a merge of many layouts takes time linear in their number.
class TPresentLayouts {
 public:
  void Add(const QString &name, const QByteArray &arrangement) {
    FKnown.insert({arrangement, name.toCaseFolded()});
    const qsizetype open = name.lastIndexOf(QLatin1String(" ("));
    if (open < 0 || !name.endsWith(u')')) return;
    bool ok = false;
    const int number = name.mid(open + 2, name.size() - open - 3).toInt(&ok);
    if (ok && number >= 2) FKnown.insert({arrangement, name.left(open).toCaseFolded()});
  }
  bool Contains(const QString &name, const QByteArray &arrangement) const {
    return FKnown.contains({arrangement, name.toCaseFolded()});
  }

 private:
  QSet<std::pair<QByteArray, QString>> FKnown;
};

void WriteInt(QByteArray &out, qint32 value) {
  char buffer[4];
  qToLittleEndian(value, buffer);
  out.append(buffer, 4);
}

void WriteBlock(QByteArray &out, const QByteArray &block) {
  WriteInt(out, static_cast<qint32>(block.size()));
  out.append(block);
}

}  // namespace

void TDockingLayouts::RememberLastLayout(const QByteArray &arrangement, bool mapEditPanelVisible) {
  FLast = arrangement;
  FLastMapEditPanelVisible = mapEditPanelVisible;
}

QString TDockingLayouts::GetName(int index) const {
  return index >= 0 && index < GetCount() ? FLayouts[static_cast<size_t>(index)].Name : QString();
}

const TDockingLayout *TDockingLayouts::GetLayout(int index) const {
  return index >= 0 && index < GetCount() ? &FLayouts[static_cast<size_t>(index)].Layout : nullptr;
}

int TDockingLayouts::IndexOfName(const QString &name) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (FLayouts[static_cast<size_t>(i)].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

void TDockingLayouts::AddOrReplaceLayout(const QString &name, const QByteArray &arrangement, bool mapEditPanelVisible) {
  const QString trimmed = name.trimmed();
  const int index = IndexOfName(trimmed);
  if (index < 0) {
    FLayouts.push_back({trimmed, {arrangement, mapEditPanelVisible}});
    return;
  }
  TNamedLayout &entry = FLayouts[static_cast<size_t>(index)];
  entry.Name = trimmed;
  entry.Layout = {arrangement, mapEditPanelVisible};
}

void TDockingLayouts::DeleteLayout(int index) {
  if (index >= 0 && index < GetCount()) FLayouts.erase(FLayouts.begin() + index);
}

void TDockingLayouts::RenameLayout(int index, const QString &name) {
  if (index >= 0 && index < GetCount()) FLayouts[static_cast<size_t>(index)].Name = name;
}

void TDockingLayouts::MoveLayout(const QString &name, int newIndex) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return;
  const int index = IndexOfName(trimmed);
  if (index < 0) return;
  newIndex = std::clamp(newIndex, 0, GetCount() - 1);
  TNamedLayout entry = std::move(FLayouts[static_cast<size_t>(index)]);
  FLayouts.erase(FLayouts.begin() + index);
  FLayouts.insert(FLayouts.begin() + newIndex, std::move(entry));
}

void TDockingLayouts::ApplyEdits(const std::vector<TEditItem> &items) {
  std::vector<TNamedLayout> edited;
  for (const TEditItem &item : items) {
    if (item.Index < 0 || item.Index >= GetCount()) continue;
    edited.push_back({item.Name, FLayouts[static_cast<size_t>(item.Index)].Layout});
  }
  FLayouts = std::move(edited);
}

void TDockingLayouts::LoadLayouts(const QString &fileName, bool merge) {
  // A merged file is not the store's own: how reading it went decides nothing about the next save.
  TStoredFile merged;
  const QByteArray bytes = (merge ? merged : FStored).Read(fileName);
  if (!merge) FLayouts.clear();
  if (!bytes.isEmpty()) LoadFromBytes(bytes, merge);
}

void TDockingLayouts::LoadFromBytes(const QByteArray &bytes, bool merge) {
  if (!merge) FLayouts.clear();
  TUniqueNames names(QStringLiteral(" (%d)"), 2, false);
  TPresentLayouts present;
  for (const TNamedLayout &entry : FLayouts) {
    names.Add(entry.Name);
    present.Add(entry.Name, entry.Layout.Arrangement);
  }
  TLayoutReader reader(bytes);
  try {
    const qint32 version = reader.ReadInt();
    FLast = reader.ReadBlock();
    if (version > 1) FLastMapEditPanelVisible = reader.ReadByte() != 0;
    const qint32 count = reader.ReadInt();
    for (qint32 i = 0; i < count; ++i) {
      const QString name = QString::fromUtf8(reader.ReadBlock());
      const QByteArray arrangement = reader.ReadBlock();
      const bool visible = version > 1 ? reader.ReadByte() != 0 : true;
      if (arrangement.isEmpty()) continue;
      // Merging the same file twice adds nothing: any layout with these bytes under this name, or
      // under the numbered name an earlier merge gave it, counts.
      if (merge && present.Contains(name, arrangement)) continue;
      if (GetCount() >= kMaxLayouts) {
        GLog(lcError, QStringLiteral("The window layouts hold more than %1 layouts; the rest are left out").arg(kMaxLayouts));
        break;
      }
      const QString unique = names.Take(name);
      FLayouts.push_back({unique, {arrangement, visible}});
      present.Add(unique, arrangement);
    }
  } catch (const Error &) {
    // What was read before the fault stays.
  }
}

QByteArray TDockingLayouts::SaveToBytes() const {
  QByteArray out;
  WriteInt(out, kLayoutsVersion);
  WriteBlock(out, FLast);
  out.append(static_cast<char>(FLastMapEditPanelVisible ? 1 : 0));
  WriteInt(out, GetCount());
  for (const TNamedLayout &entry : FLayouts) {
    WriteBlock(out, entry.Name.toUtf8());
    WriteBlock(out, entry.Layout.Arrangement);
    out.append(static_cast<char>(entry.Layout.MapEditPanelVisible ? 1 : 0));
  }
  return out;
}

void TDockingLayouts::SaveLayouts(const QString &fileName) const {
  FStored.Write(fileName, SaveToBytes());
}

}  // namespace quorvel
