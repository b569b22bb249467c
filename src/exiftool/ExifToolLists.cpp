/*
 * Turns the text ExifTool prints for its list options into string lists. The group and tag parsers
 * drop the first line and split the rest at whitespace; the language parser works line by line.
 * For several group families in one run, the output is cut into one block per heading and each
 * block goes through the single-list parser.
 */
#include "exiftool/ExifToolLists.h"

#include <QRegularExpression>

namespace quorvel {

namespace {

QByteArray AfterFirstLine(const QByteArray &output) {
  const qsizetype lineEnd = output.indexOf('\n');
  // Text without a line break counts as data, not as a heading: "A B" stays "A B", while
  // "Heading:\n A B" gives "A B".
  return lineEnd < 0 ? output.trimmed() : output.mid(lineEnd + 1).trimmed();
}

QStringList Words(const QByteArray &text) {
  static const QRegularExpression separators(QStringLiteral("[\\s]+"));
  return QString::fromUtf8(text).split(separators, Qt::SkipEmptyParts);
}

}  // namespace

TExifToolLanguages ParseExifToolLanguages(const QByteArray &output) {
  TExifToolLanguages result;
  const QList<QByteArray> lines = output.split('\n');
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QString line = QString::fromUtf8(lines[i]).trimmed();
    const qsizetype dash = line.indexOf(QLatin1String(" - "));
    // A line without the separator adds to neither list, so Codes and Names keep matching indexes.
    // In "en-ca - Name" the separator is at 5, so the code is "en-ca" and the name starts at 8.
    if (dash <= 0) continue;
    result.Codes << line.left(dash).trimmed();
    result.Names << line.mid(dash + 3).trimmed();
  }
  return result;
}

QStringList ParseExifToolGroups(const QByteArray &output) {
  QStringList result;
  for (const QString &word : Words(AfterFirstLine(output)))
    if (word != QLatin1String("Printing") && word != QLatin1String("Unknown")) result << word;
  return result;
}

QStringList ParseExifToolGroupFamilies(const QByteArray &output) {
  QStringList result;
  QByteArray list;
  const auto take = [&] {
    if (list.startsWith("Groups in family ")) result << ParseExifToolGroups(list);
    list.clear();
  };
  for (const QByteArray &line : output.split('\n')) {
    // An unindented line closes the block before it and then becomes the first line of the next
    // one.
    if (!line.isEmpty() && line[0] != ' ') take();
    list += line + '\n';
  }
  // No heading follows the last block, so it is taken here.
  take();
  return result;
}

QStringList ParseExifToolTags(const QByteArray &output) {
  QStringList result;
  for (const QString &word : Words(AfterFirstLine(output))) {
    if (word.compare(QLatin1String("command-line"), Qt::CaseInsensitive) == 0) break;
    result << word;
  }
  return result;
}

}  // namespace quorvel
