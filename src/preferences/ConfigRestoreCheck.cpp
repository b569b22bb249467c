#include "preferences/ConfigRestoreCheck.h"

#include "common/storage/IniEncoding.h"
#include "common/storage/IniFile.h"
#include "common/text/Translation.h"
#include "settings/InfoFieldSets.h"

#include <QBuffer>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace quorvel {

namespace {

std::optional<QByteArray> RestoreValue(const TIniFile &ini, const QString &section, const TRestoreKey &key) {
  if (key.Kind != TRestoreKeyKind::FieldList) {
    if (!ini.ValueExists(section, key.Key)) return std::nullopt;
    return ini.ReadString(section, key.Key);
  }
  // As the program reads it: the pieces up to the first missing one. An empty list is no list.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  IniReadStream(ini, section, key.Key, buffer);
  if (buffer.data().isEmpty()) return std::nullopt;
  return buffer.data();
}

// Names each once, in the order met. Only ASCII case counts, as in the file: taking a name that Unicode
// folds to another for that one would hide the other.
class TSettingsNames {
 public:
  void Add(const QStringList &names) {
    for (const QString &name : names) Add(name);
  }
  // False when the name is there already.
  bool Add(const QString &name) {
    const QString folded = FoldedSettingsName(name);
    if (FFolded.contains(folded)) return false;
    FFolded.insert(folded);
    FNames.append(name);
    return true;
  }
  const QStringList &Names() const { return FNames; }

 private:
  QStringList FNames;
  QSet<QString> FFolded;
};

// Control and format characters (a right-to-left override, an escape) would let a value redraw the
// question: they are shown as their code.
QString Visible(const QString &text) {
  QString shown;
  for (const QChar c : text) {
    const QChar::Category category = c.category();
    if (category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Separator_Line ||
        category == QChar::Separator_Paragraph) {
      shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    } else {
      shown += c;
    }
  }
  return shown;
}

QString Shown(TRestoreKeyKind kind, const std::optional<QByteArray> &value) {
  if (!value) return TranslateText(QStringLiteral("(not set)"));
  if (kind != TRestoreKeyKind::FieldList) return Visible(QStringLiteral("\"%1\"").arg(QString::fromUtf8(*value)));
  QStringList names;
  for (const TCustomField &field : ReadFieldList(*value)) names.append(QStringLiteral("\"%1\"").arg(field.Name));
  if (names.isEmpty()) return TranslateText(QStringLiteral("(no fields)"));
  return Visible(names.join(QStringLiteral(", ")));
}

}  // namespace

std::vector<TConfigRestoreChange> FindRiskyConfigChanges(const TIniFile &current, const TIniFile &restored) {
  TSettingsNames sections;
  sections.Add(restored.ReadSections());
  sections.Add(current.ReadSections());
  QStringList ordered = sections.Names();
  std::stable_sort(ordered.begin(), ordered.end(), [](const QString &a, const QString &b) {
    return RestoreSectionOrder(a) < RestoreSectionOrder(b);
  });
  std::vector<TConfigRestoreChange> changes;
  for (const QString &section : ordered) {
    TSettingsNames keys;
    keys.Add(restored.ReadSection(section));
    keys.Add(current.ReadSection(section));
    TSettingsNames values;  // a field list's pieces stand for one value
    for (const QString &name : keys.Names()) {
      const TRestoreKey key = ClassifyRestoreKey(section, name);
      if (key.Kind == TRestoreKeyKind::Quiet || !values.Add(key.Key)) continue;
      TConfigRestoreChange change{section, key.Key, key.Kind, key.Risk, RestoreValue(current, section, key),
                                  RestoreValue(restored, section, key)};
      if (change.Current != change.Restored) changes.push_back(std::move(change));
    }
  }
  std::stable_sort(changes.begin(), changes.end(),
                   [](const TConfigRestoreChange &a, const TConfigRestoreChange &b) { return a.Risk < b.Risk; });
  return changes;
}

// The file is written anew from what the program reads of it: every other value as the backup has it,
// the listed ones as the current settings have them. One pass over the file: deleting key by key, or
// section by section, takes a time that grows with the square of the file's size.
void KeepCurrentValues(TIniFile &restored, const std::vector<TConfigRestoreChange> &changes) {
  if (changes.empty()) return;
  QHash<QString, QHash<QString, const TConfigRestoreChange *>> listed;  // by folded section and key
  for (const TConfigRestoreChange &change : changes)
    listed[FoldedSettingsName(change.Section)].insert(FoldedSettingsName(change.Key), &change);
  struct TValue {
    QString Section;
    QString Key;
    QByteArray Value;
  };
  std::vector<TValue> values;
  QSet<const TConfigRestoreChange *> met;
  for (const QString &section : restored.ReadSections()) {
    const auto sectionChanges = listed.constFind(FoldedSettingsName(section));
    for (const QString &key : restored.ReadSection(section)) {
      const TConfigRestoreChange *change =
          sectionChanges == listed.cend()
              ? nullptr
              : sectionChanges->value(FoldedSettingsName(ClassifyRestoreKey(section, key).Key));
      if (!change) {
        values.push_back({section, key, restored.ReadString(section, key)});
        continue;
      }
      met.insert(change);
      // A listed field list's pieces give way to the current list's, written below.
      if (change->Kind != TRestoreKeyKind::FieldList && change->Current)
        values.push_back({section, key, *change->Current});
    }
  }
  for (const TConfigRestoreChange &change : changes)
    if (!met.contains(&change) && change.Kind != TRestoreKeyKind::FieldList && change.Current)
      values.push_back({change.Section, change.Key, *change.Current});
  restored.Clear();
  for (const TValue &value : values) restored.WriteString(value.Section, value.Key, value.Value);
  for (const TConfigRestoreChange &change : changes) {
    if (change.Kind != TRestoreKeyKind::FieldList || !change.Current) continue;
    QBuffer buffer;
    buffer.setData(*change.Current);
    buffer.open(QIODevice::ReadOnly);
    IniWriteStream(restored, change.Section, change.Key, buffer);
  }
}

QString ConfigRestoreQuestion() {
  return TranslateText(
      QStringLiteral("The restored settings change programs, commands, the field names given to ExifTool, the "
                     "proxy or service addresses that the program uses. ExifTool arguments and field names can "
                     "run Perl code, a proxy sees all web traffic and a map page runs script. The values are "
                     "listed below.\r\n\r\nYes: restore these values as well.\r\nNo: restore the other "
                     "settings and keep the current values of these.\r\nCancel: return to the selection."));
}

QString ConfigRestoreChangesText(const std::vector<TConfigRestoreChange> &changes) {
  QStringList listed;
  for (const TConfigRestoreChange &change : changes) {
    const QString name = QStringLiteral("[%1] %2").arg(Visible(change.Section), Visible(change.Key));
    if (change.Kind == TRestoreKeyKind::Secret) {
      listed.append(name + QStringLiteral("\n    ") + TranslateText(QStringLiteral("(changed)")));
      continue;
    }
    listed.append(QStringLiteral("%1\n    %2: %3\n    %4: %5")
                      .arg(name, TranslateText(QStringLiteral("current")), Shown(change.Kind, change.Current),
                           TranslateText(QStringLiteral("restored")), Shown(change.Kind, change.Restored)));
  }
  return listed.join(QStringLiteral("\n\n"));
}

}  // namespace quorvel
