/*
 * Converts 8-bit text to wide text and back by code-page number. Both directions first turn 0 into
 * the system's page, then take one of three routes: Qt for UTF-8, a table for Windows-1252, and
 * for other pages an ICU converter opened for that one call. The ICU route runs twice, once to
 * measure and once to fill a buffer of that size. Nothing is kept between calls.
 */
#include "platform/CodePages.h"

#include <unicode/ucnv.h>

#include <array>
#include <memory>

#include "common/Errors.h"

namespace quorvel {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the unassigned ones keep their C1 control code.
constexpr std::array<char16_t, 32> k1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString Windows1252ToWide(const QByteArray &bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar *out = text.data();
  for (const char c : bytes) {
    // Plain char may be signed, so the byte is made unsigned before the range test and the table
    // index. Byte 0x99 takes entry 0x19, U+2122; 0xE9 lies outside the table and is its own code
    // point.
    const auto b = quint8(c);
    *out++ = QChar(b >= 0x80 && b < 0xA0 ? k1252High[b - 0x80] : char16_t(b));
  }
  return text;
}

// Works by UTF-16 unit, so a character outside the BMP, being a surrogate pair, becomes two
// question marks.
QByteArray WideToWindows1252(const QString &text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (const QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      bytes += char(u);
      continue;
    }
    char out = '?';
    // The position in the table gives the byte: U+20AC is entry 0 and becomes 0x80.
    for (std::size_t i = 0; i < k1252High.size(); ++i)
      if (k1252High[i] == u) out = char(0x80 + i);
    bytes += out;
  }
  return bytes;
}

struct ConverterCloser {
  void operator()(UConverter *c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Tries ICU's "windows-" name first and then "ibm-", as for page 437; null means that neither
// opened.
Converter OpenConverter(int codePage) {
  UErrorCode status = U_ZERO_ERROR;
  const QByteArray name = "windows-" + QByteArray::number(codePage);
  Converter converter(ucnv_open(name.constData(), &status));
  if (U_FAILURE(status) || !converter) {
    // ICU functions do nothing when handed a failed status, so it is cleared before the second
    // try.
    status = U_ZERO_ERROR;
    const QByteArray ibm = "ibm-" + QByteArray::number(codePage);
    converter.reset(ucnv_open(ibm.constData(), &status));
    if (U_FAILURE(status)) converter.reset();
  }
  return converter;
}

int Resolve(int codePage) { return codePage == kCodePageSystem ? SystemAnsiCodePage() : codePage; }

Converter Required(int codePage) {
  Converter converter = OpenConverter(codePage);
  if (!converter) throw Error(QStringLiteral("Code page %1 is not available").arg(codePage));
  return converter;
}

}  // namespace

int SystemAnsiCodePage() { return kCodePageUtf8; }

bool IsCodePageSupported(int codePage) {
  const int cp = Resolve(codePage);
  return cp == kCodePageUtf8 || cp == kCodePageWindows1252 || OpenConverter(cp) != nullptr;
}

QString CodePageToWide(const QByteArray &bytes, int codePage) {
  const int cp = Resolve(codePage);
  if (cp == kCodePageUtf8) return QString::fromUtf8(bytes);
  if (cp == kCodePageWindows1252) return Windows1252ToWide(bytes);
  // Opened before the test for empty input, so an unknown page raises Error even with no text.
  Converter converter = Required(cp);
  if (bytes.isEmpty()) return QString();
  UErrorCode status = U_ZERO_ERROR;
  const int32_t needed =
      ucnv_toUChars(converter.get(), nullptr, 0, bytes.constData(), int32_t(bytes.size()), &status);
  // Measuring with no buffer normally reports an overflow, which ICU counts as a failure, so that
  // status is let through.
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
    throw Error(QStringLiteral("Text cannot be read in code page %1").arg(cp));
  QString text(needed, Qt::Uninitialized);
  status = U_ZERO_ERROR;
  // The extra unit is for ICU's terminating zero, which falls on the one QString keeps behind its
  // text.
  ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(text.data()), needed + 1, bytes.constData(),
                int32_t(bytes.size()), &status);
  if (U_FAILURE(status)) throw Error(QStringLiteral("Text cannot be read in code page %1").arg(cp));
  return text;
}

QByteArray WideToCodePage(const QString &text, int codePage) {
  const int cp = Resolve(codePage);
  if (cp == kCodePageUtf8) return text.toUtf8();
  if (cp == kCodePageWindows1252) return WideToWindows1252(text);
  Converter converter = Required(cp);
  if (text.isEmpty()) return QByteArray();
  UErrorCode status = U_ZERO_ERROR;
  const auto *source = reinterpret_cast<const UChar *>(text.utf16());
  const int32_t needed = ucnv_fromUChars(converter.get(), nullptr, 0, source, int32_t(text.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
    throw Error(QStringLiteral("Text cannot be written in code page %1").arg(cp));
  // One byte more than the text for ICU's terminating zero, cut off again by the resize below.
  QByteArray bytes(needed + 1, Qt::Uninitialized);
  status = U_ZERO_ERROR;
  ucnv_fromUChars(converter.get(), bytes.data(), needed + 1, source, int32_t(text.size()), &status);
  if (U_FAILURE(status)) throw Error(QStringLiteral("Text cannot be written in code page %1").arg(cp));
  bytes.resize(needed);
  return bytes;
}

}  // namespace quorvel
