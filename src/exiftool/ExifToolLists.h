#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorvel {

struct TExifToolLanguages {
  QStringList Codes;
  QStringList Names;
};

// "-lang": the first line is a heading; each further line is "code - name". Only " - " separates, so
// codes such as "en-ca" and "zh-cn" stay whole.
TExifToolLanguages ParseExifToolLanguages(const QByteArray &output);
// "-listg*": the words after the first line, without "Printing" and "Unknown".
QStringList ParseExifToolGroups(const QByteArray &output);
// "-listg0 -listg1 ..." in one run: the groups of every "Groups in family N:" list (a heading starts
// each; its list lines are indented).
QStringList ParseExifToolGroupFamilies(const QByteArray &output);
// "-list": the words after the first line, up to the word "command-line".
QStringList ParseExifToolTags(const QByteArray &output);

}  // namespace quorvel
