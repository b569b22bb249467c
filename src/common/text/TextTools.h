#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

namespace quorvel {

// Tokenisers: cut the head off the text, which keeps the rest.

// Head = text before the first separator; text = what follows it (with skipRepeats, separators
// directly following are dropped too). Without a separator head = text and text becomes empty.
void SplitFirst(QByteArray &text, char separator, bool skipRepeats, QByteArray &head);
// As SplitFirst with a set of separator characters; repeated separators are always skipped.
void SplitFirstAny(QByteArray &text, const QByteArray &separators, QByteArray &head);
// SplitFirst on wide text, never skipping repeats.
void WideSplitFirst(QString &text, QChar separator, QString &head);
// Cuts n + 1 heads (skipping repeats) and gives the last one; n = -1 cuts until the text is empty.
void SplitNth(QByteArray &text, char separator, int n, QByteArray &token);
// The integer after the last blank, removed with the blank; -1 (text unchanged) when there is none.
qint32 SplitTrailingNumber(QString &text);
QByteArray StringArrayToCommaText(const QByteArrayList &texts);
// Splits at commas; a field in double quotes may hold commas, and "" stands for one quote.
QStringList SplitCommaText(const QString &line);

// Tests and conversions.
bool WideContainsText(const QString &text, const QString &part);
int WideIndexOfText(const QStringList &list, const QString &text);
// Every line of b is among the lines of a (ignoring case); true when b is empty.
bool ContainsAllLines(const QString &a, const QString &b);
// Every run of characters below 32 becomes one replacement character.
QString ReplaceControlChars(const QString &text, QChar replacement);
// A tooltip of outside text (file, place and person names, metadata values, addresses): Qt takes a
// tooltip that looks like markup for rich text, so such a name could bring a heading, a picture or a
// link. This one shows the text as written, line breaks and blanks kept; empty stays empty. A label
// showing such text is made plain itself (QLabel::setTextFormat(Qt::PlainText)).
QString PlainToolTip(const QString &text);
// " * / : < > ? \ | become "_".
QString ReplaceInvalidFileNameChars(const QString &text);
// Converting the text to the code page (0: the system's) and back gives the same text.
bool IsCodePageSafe(const QString &text, quint16 codePage);
int GetDefaultCodePage();
bool IsAsciiText(const QString &text);
QString WideCharCodesToText(const QString &text);
QByteArray CharCodesToText(const QByteArray &text);
QByteArray AddTrailingNull(const QByteArray &text);
// ELF hash over the UTF-16 code units.
quint32 HashWideText(const QString &text);
// URL mode: the UTF-8 bytes, letters, digits and ! , - . : ; ? kept, the rest as %XX (or %%XX
// with doublePercent, for a text that still goes through a format). HTML mode: characters
// outside that set (blank allowed) as &#N;.
QByteArray EncodeForUrlOrHtml(const QString &text, bool utf8Mode, bool doublePercent);
// The HTML mode as a text, to go into markup.
QString EncodeForHtml(const QString &text);
// A link of rich text, its address and text escaped.
QString HtmlLink(const QString &url, const QString &text);

// Most-recently-used lists, newest first.
void AddToMruList(QByteArrayList &list, const QByteArray &text, int maxCount);
void WideAddToMruList(QStringList &list, const QString &text, int maxCount);

// The base name, or base + pattern (one "%d") with 2, 3, ... : the first that is not in list.
QString GetUniqueName(const QString &baseName, const QStringList &list, const QString &pattern,
                      bool caseSensitive);

// A strict decimal integer: optional sign, digits only, within 32 bits.
bool TryParseInt32(QStringView text, qint32 &value);

}  // namespace quorvel
