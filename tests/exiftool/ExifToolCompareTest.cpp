// The metadata panel's read of every fixture, in each grouping, against exiftool's own JSON.
#include "common/files/Process.h"
#include "../support/SharedFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <future>
#include <map>

namespace {

using quorvel::RunAndCapture;
using quorvel::TRunResult;

using test::kImages;
const QString kQvinfo = QStringLiteral(QUORVEL_BIN_DIR "/qvinfo");

// The text form of a JSON value as exiftool's text output prints it: lists joined with ", ", control
// characters as ".", no surrounding blanks (the text lines are trimmed).
QString Text(const QJsonValue &value) {
  if (value.isArray()) {
    QStringList parts;
    for (const QJsonValue &part : value.toArray()) parts << Text(part);
    return parts.join(QStringLiteral(", "));
  }
  QString text = value.isString() ? value.toString() : value.toVariant().toString();
  for (QChar &c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QLatin1Char('.');
  return text.trimmed();
}

// Tags whose values differ between two runs by nature.
bool Unstable(const QString &tag) {
  return tag == QLatin1String("FileAccessDate") || tag == QLatin1String("FileInodeChangeDate");
}

struct TEntry {
  QString Group, Tag, Value;
  int Id;
};

std::map<QString, std::vector<TEntry>> ExifToolReference(const QStringList &files) {
  std::map<QString, std::vector<TEntry>> result;
  const TRunResult run = RunAndCapture("exiftool", QStringList{"-j", "-a", "-s", "-G1", "-D"} + files, 300000);
  for (const QJsonValue &fileValue : QJsonDocument::fromJson(run.Output).array()) {
    const QJsonObject object = fileValue.toObject();
    auto &entries = result[object.value("SourceFile").toString()];
    for (auto it = object.begin(); it != object.end(); ++it) {
      const qsizetype colon = it.key().indexOf(':');
      if (colon < 0) continue;  // SourceFile
      const QString tag = it.key().mid(colon + 1);
      // "--exiftoolversion" leaves it out of the panel's read on purpose.
      if (tag == QLatin1String("ExifToolVersion") || Unstable(tag)) continue;
      const QJsonObject tagObject = it.value().toObject();
      const QJsonValue id = tagObject.value("id");
      entries.push_back({it.key().left(colon), tag, Text(tagObject.value("val")), id.isDouble() ? id.toInt() : -1});
    }
  }
  return result;
}

std::vector<TEntry> PanelRead(const QString &file, int grouping) {
  const TRunResult run = RunAndCapture(
      // The image alone: a fixture's sidecar (XMP.jpg has XMP.xmp) is not in the reference.
      kQvinfo, {"exiftool-read", file, "--tag-names", "--dms", "--source", "1", "--grouping", QString::number(grouping)},
      120000);
  std::vector<TEntry> entries;
  for (const QByteArray &line : run.Output.split('\n')) {
    if (line.isEmpty()) continue;
    const QJsonObject item = QJsonDocument::fromJson(line).object();
    if (Unstable(item.value("name").toString())) continue;
    entries.push_back({item.value("group").toString(), item.value("name").toString(),
                       item.value("value").toString(), item.value("id").toInt()});
  }
  return entries;
}

// JSON writes numbers as numbers and True/False as booleans ("14.0" becomes 14, "0.000064" 6.4e-05): numbers compare by value.
QString Canonical(const QString &value) {
  if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return QStringLiteral("true");
  if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return QStringLiteral("false");
  bool isNumber = false;
  const double number = value.toDouble(&isNumber);
  return isNumber ? QString::number(number, 'g', 12) : value;
}

QString Key(const TEntry &entry, bool withGroup) {
  return (withGroup ? entry.Group + QLatin1Char(':') : QString()) + entry.Tag + QLatin1Char('=') +
         Canonical(entry.Value);
}

TEST(PanelReadAgainstExifTool, EveryFixtureInEveryGrouping) {
  QStringList files;
  for (const QFileInfo &info : QDir(kImages).entryInfoList(QDir::Files, QDir::Name)) files << info.absoluteFilePath();
  ASSERT_GT(files.size(), 20);
  const auto reference = ExifToolReference(files);
  // The panel reads run four at a time; each is one ExifTool start.
  std::map<std::pair<QString, int>, std::vector<TEntry>> reads;
  std::vector<std::pair<std::pair<QString, int>, std::future<std::vector<TEntry>>>> running;
  for (const QString &file : files)
    for (int grouping = 0; grouping <= 3; ++grouping) {
      running.emplace_back(std::make_pair(file, grouping), std::async(std::launch::async, PanelRead, file, grouping));
      if (running.size() == 4) {
        for (auto &[key, read] : running) reads[key] = read.get();
        running.clear();
      }
    }
  for (auto &[key, read] : running) reads[key] = read.get();

  for (const QString &file : files) {
    const auto found = reference.find(file);
    ASSERT_NE(found, reference.end()) << file.toStdString();
    // Where "-a" gives a tag twice in one group, exiftool's JSON keeps only the last value: the other
    // values of such a tag are not in the reference.
    QSet<QString> duplicatedTags, seen;
    for (const TEntry &entry : reads[{file, 2}]) {
      const QString key = entry.Group + QLatin1Char(':') + entry.Tag;
      if (seen.contains(key)) duplicatedTags.insert(entry.Tag);
      seen.insert(key);
    }
    for (int grouping = 0; grouping <= 3; ++grouping) {
      // Family 1 groups are the JSON's; in other groupings only tags and values can be compared.
      const bool withGroup = grouping == 2;
      QSet<QString> expected, actual;
      for (const TEntry &entry : found->second) expected.insert(Key(entry, withGroup));
      const std::vector<TEntry> &read = reads[{file, grouping}];
      QSet<QString> duplicatedValues;
      for (const TEntry &entry : read) {
        actual.insert(Key(entry, withGroup));
        if (duplicatedTags.contains(entry.Tag)) duplicatedValues.insert(Key(entry, withGroup));
        if (grouping == 0) {
          EXPECT_TRUE(entry.Group.isEmpty());
        }
      }
      const QSet<QString> missing = expected - actual;
      const QSet<QString> extra = actual - expected - duplicatedValues;
      EXPECT_TRUE(missing.isEmpty()) << QFileInfo(file).fileName().toStdString() << " grouping " << grouping
                                     << " missing: " << QStringList(missing.values()).join(" | ").left(2000).toStdString();
      EXPECT_TRUE(extra.isEmpty()) << QFileInfo(file).fileName().toStdString() << " grouping " << grouping
                                   << " extra: " << QStringList(extra.values()).join(" | ").left(2000).toStdString();
    }
  }
}

}  // namespace
