#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quorvel {

// One entry of the metadata panel's custom field list: an ExifTool group or tag name.
struct TCustomField {
  QString Name;
  bool Group = false;
  bool operator==(const TCustomField &) const = default;
};
using TCustomFieldList = QList<TCustomField>;

// The field-list stream: version, the groups, then the tags (each a counted string). Reading gives the
// groups first, then the tags; a damaged stream is read as far as it goes.
QByteArray WriteFieldList(const TCustomFieldList &fields);
TCustomFieldList ReadFieldList(const QByteArray &stream);

// The custom field list of the metadata panel's all-tags view and its named copies in "ImageInfo.ini"
// (one section per set, named by the set's UTF-8 name, the stream as its blob "Data").
class TInfoFieldSets {
 public:
  // `customFields` is the settings' [ImageInfo] CustomFields blob, which this keeps up to date.
  TInfoFieldSets(QByteArray &customFields, const QString &iniFile);

  TCustomFieldList CustomFields() const { return ReadFieldList(FCustomFields); }
  // The name of the saved set equal to the custom field list; empty when none is.
  const QString &CurrentName() const { return FCurrentName; }

  QStringList ReadInfoFieldSetNames() const;
  TCustomFieldList ReadInfoFieldSet(const QString &name) const;
  void WriteInfoFieldSet(const QString &name, const TCustomFieldList &fields);
  void DeleteInfoFieldSet(const QString &name);
  int InfoFieldSetCount() const { return static_cast<int>(FNames.size()); }
  QString GetInfoFieldSetName(int index) const { return FNames.value(index); }
  // The named set becomes the custom field list.
  void SelectInfoFieldSet(const QString &name);
  // The list becomes the custom field list; the current name is that of the first equal set (names and
  // order compared, not the group flags).
  void SetCurrentInfoFields(const TCustomFieldList &fields);
  // Reads the set names again and finds the current one (after the settings were loaded).
  void Refresh();

 private:
  void FindCurrentName(const TCustomFieldList &fields);

  QByteArray &FCustomFields;
  QString FIniFile;
  QStringList FNames;
  QString FCurrentName;
};

}  // namespace quorvel
