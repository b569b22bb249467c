/*
 * Keeps the custom field list and its named copies, with both stored as the same byte stream. The
 * current list lives in the caller's byte array, the named sets in an ini file that is opened anew
 * for each access. Writing or deleting a set ends in Refresh, which reads the names again and
 * looks for the set that matches the current list. The constructor reads nothing, so the names
 * stay empty until the first Refresh.
 */
#include "settings/InfoFieldSets.h"

#include "common/storage/IniFile.h"
#include "common/storage/StreamEncoding.h"
#include "settings/SettingsIo.h"

#include <QBuffer>

namespace quorvel {

namespace {

bool SameNames(const TCustomFieldList &a, const TCustomFieldList &b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a[i].Name != b[i].Name) return false;
  return true;
}

}  // namespace

QByteArray WriteFieldList(const TCustomFieldList &fields) {
  QByteArray bytes;
  QBuffer stream(&bytes);
  stream.open(QIODevice::WriteOnly);
  StreamWriteInt(stream, 1);
  // Groups are written before tags, so a mixed list changes its order: tag A, group B comes back
  // as group B, tag A. Within each kind the order is kept.
  for (const bool group : {true, false}) {
    qint32 count = 0;
    for (const TCustomField &field : fields) count += field.Group == group ? 1 : 0;
    StreamWriteInt(stream, count);
    for (const TCustomField &field : fields)
      if (field.Group == group) StreamWriteString(stream, field.Name.toUtf8());
  }
  return bytes;
}

TCustomFieldList ReadFieldList(const QByteArray &bytes) {
  TCustomFieldList fields;
  if (bytes.isEmpty()) return fields;
  QByteArray copy = bytes;
  QBuffer stream(&copy);
  stream.open(QIODevice::ReadOnly);
  try {
    StreamReadInt(stream);  // the version
    for (const bool group : {true, false}) {
      const qint32 count = StreamReadInt(stream);
      for (qint32 i = 0; i < count; ++i) fields.append({QString::fromUtf8(StreamReadString(stream)), group});
    }
  } catch (const std::exception &) {
    // What could be read stays.
  }
  return fields;
}

// The byte array is held by reference and must outlive this object.
TInfoFieldSets::TInfoFieldSets(QByteArray &customFields, const QString &iniFile)
    : FCustomFields(customFields), FIniFile(iniFile) {}

QStringList TInfoFieldSets::ReadInfoFieldSetNames() const {
  QStringList names = TIniFile(FIniFile).ReadSections();
  names.sort();
  return names;
}

TCustomFieldList TInfoFieldSets::ReadInfoFieldSet(const QString &name) const {
  TIniFile ini(FIniFile);
  TSettingsIo io(ini, false);
  io.Section(name);
  QByteArray data;
  io.Blob("Data", data);
  return ReadFieldList(data);
}

void TInfoFieldSets::WriteInfoFieldSet(const QString &name, const TCustomFieldList &fields) {
  {
    // The inner block closes the ini before Refresh opens the same file again.
    TIniFile ini(FIniFile);
    TSettingsIo io(ini, true);
    io.Section(name);
    QByteArray data = WriteFieldList(fields);
    io.Blob("Data", data);
    ini.UpdateFile();
  }
  Refresh();
}

void TInfoFieldSets::DeleteInfoFieldSet(const QString &name) {
  {
    TIniFile ini(FIniFile);
    ini.EraseSection(name);
    ini.UpdateFile();
  }
  Refresh();
}

void TInfoFieldSets::SelectInfoFieldSet(const QString &name) {
  FCustomFields = WriteFieldList(ReadInfoFieldSet(name));
  // The name is set directly because a search by content would give the first of several equal
  // sets, not the one chosen.
  FCurrentName = name;
}

void TInfoFieldSets::SetCurrentInfoFields(const TCustomFieldList &fields) {
  FCustomFields = WriteFieldList(fields);
  FindCurrentName(fields);
}

void TInfoFieldSets::FindCurrentName(const TCustomFieldList &fields) {
  FCurrentName.clear();
  // The names are sorted, so the first match is the alphabetically first set. Each comparison
  // reads that set from the file.
  for (const QString &name : FNames) {
    if (SameNames(ReadInfoFieldSet(name), fields)) {
      FCurrentName = name;
      break;
    }
  }
}

// The stored list stays byte for byte: only the names are read again.
void TInfoFieldSets::Refresh() {
  // FindCurrentName goes through FNames, so the names have to be read first.
  FNames = ReadInfoFieldSetNames();
  FindCurrentName(CustomFields());
}

}  // namespace quorvel
