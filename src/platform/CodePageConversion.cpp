/*
 * Converts text between UTF-16 and numbered code pages with ICU, from a fixed table that links
 * each page number to ICU's converter name and a display name. Both directions open a fresh
 * converter through OpenConverter, which sets '?' as the replacement for whatever can't be
 * converted, and close it when the call ends, so no state passes from one text to the next.
 * Failures aren't reported to the caller: the conversions fall back to Latin-1 or to question
 * marks. Utf8OrAnsiToWide sits on top and picks the encoding from the bytes themselves.
 */
#include "platform/CodePageConversion.h"

#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <memory>

namespace quorvel {

namespace {

// One table row: the page number callers use, the name ICU opens it by, and the name shown in the
// list of installed pages.
struct KnownPage {
  int number;
  const char *icuName;
  const char *systemName;
};

// Names as the system reports them; TCodePage normalises them into name and kind.
constexpr KnownPage kKnownPages[] = {
    {437, "ibm-437", "437   (OEM - United States)"},
    {720, "ibm-720", "720   (Arabic - Transparent ASMO)"},
    {737, "ibm-737", "737   (OEM - Greek 437G)"},
    {775, "ibm-775", "775   (OEM - Baltic)"},
    {850, "ibm-850", "850   (OEM - Multilingual Latin I)"},
    {852, "ibm-852", "852   (OEM - Latin II)"},
    {855, "ibm-855", "855   (OEM - Cyrillic)"},
    {857, "ibm-857", "857   (OEM - Turkish)"},
    {858, "ibm-858", "858   (OEM - Multilingual Latin I + Euro)"},
    {860, "ibm-860", "860   (OEM - Portuguese)"},
    {861, "ibm-861", "861   (OEM - Icelandic)"},
    {862, "ibm-862", "862   (OEM - Hebrew)"},
    {863, "ibm-863", "863   (OEM - Canadian French)"},
    {865, "ibm-865", "865   (OEM - Nordic)"},
    {866, "ibm-866", "866   (OEM - Russian)"},
    {869, "ibm-869", "869   (OEM - Modern Greek)"},
    {874, "windows-874", "874   (ANSI/OEM - Thai)"},
    {932, "windows-932", "932   (ANSI/OEM - Japanese Shift-JIS)"},
    {936, "windows-936", "936   (ANSI/OEM - Simplified Chinese GBK)"},
    {949, "windows-949", "949   (ANSI/OEM - Korean)"},
    {950, "windows-950", "950   (ANSI/OEM - Traditional Chinese Big5)"},
    {1250, "windows-1250", "1250  (ANSI - Central Europe)"},
    {1251, "windows-1251", "1251  (ANSI - Cyrillic)"},
    {1252, "windows-1252", "1252  (ANSI - Latin I)"},
    {1253, "windows-1253", "1253  (ANSI - Greek)"},
    {1254, "windows-1254", "1254  (ANSI - Turkish)"},
    {1255, "windows-1255", "1255  (ANSI - Hebrew)"},
    {1256, "windows-1256", "1256  (ANSI - Arabic)"},
    {1257, "windows-1257", "1257  (ANSI - Baltic)"},
    {1258, "windows-1258", "1258  (ANSI/OEM - Viet Nam)"},
    {10000, "macintosh", "10000 (MAC - Roman)"},
    {10006, "x-mac-greek", "10006 (MAC - Greek I)"},
    {10007, "x-mac-cyrillic", "10007 (MAC - Cyrillic)"},
    {10029, "x-mac-centraleurroman", "10029 (MAC - Latin II)"},
    {10081, "x-mac-turkish", "10081 (MAC - Turkish)"},
    {20127, "US-ASCII", "20127 (US-ASCII)"},
    {20866, "koi8-r", "20866 (Russian - KOI8)"},
    {21866, "koi8-u", "21866 (Ukrainian - KOI8-U)"},
    {28591, "iso-8859-1", "28591 (ISO 8859-1 Latin I)"},
    {28592, "iso-8859-2", "28592 (ISO 8859-2 Central Europe)"},
    {28593, "iso-8859-3", "28593 (ISO 8859-3 Latin 3)"},
    {28594, "iso-8859-4", "28594 (ISO 8859-4 Baltic)"},
    {28595, "iso-8859-5", "28595 (ISO 8859-5 Cyrillic)"},
    {28596, "iso-8859-6", "28596 (ISO 8859-6 Arabic)"},
    {28597, "iso-8859-7", "28597 (ISO 8859-7 Greek)"},
    {28598, "iso-8859-8", "28598 (ISO 8859-8 Hebrew: Visual Ordering)"},
    {28599, "iso-8859-9", "28599 (ISO 8859-9 Latin 5)"},
    {28603, "iso-8859-13", "28603 (ISO 8859-13 Latin 7)"},
    {28605, "iso-8859-15", "28605 (ISO 8859-15 Latin 9)"},
    {38598, "iso-8859-8-i", "38598 (ISO 8859-8 Hebrew: Logical Ordering)"},
    {51949, "euc-kr", "51949 (EUC-Korean)"},
    // IPTC texts written as UTF-8 without declaring it read right only in UTF-8; UTF-7 (65000) is left out.
    {65001, "UTF-8", "65001 (UTF-8)"},
};

// Page 0 stands for the system's ANSI page; a number outside the table gives null.
const KnownPage *FindPage(int codePage) {
  if (codePage == 0) codePage = kSystemAnsiCodePage;
  for (const KnownPage &page : kKnownPages) {
    if (page.number == codePage) return &page;
  }
  return nullptr;
}

struct ConverterCloser {
  void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Called by ICU for bytes that have no mapping or are malformed. It writes one '?' in place of
// ICU's usual replacement character U+FFFD.
void QuestionMarkToUnicode(const void *, UConverterToUnicodeArgs *args, const char *, int32_t,
                           UConverterCallbackReason reason, UErrorCode *error) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close and clone need nothing
  static const UChar kQuestionMark = u'?';
  *error = U_ZERO_ERROR;
  // ICU passes in the failure that led here; unless it is cleared first, this write does nothing
  // and the conversion stops at the bad bytes.
  ucnv_cbToUWriteUChars(args, &kQuestionMark, 1, 0, error);
}

// Opens the converter of a page, or of the ANSI page when the page is not one of ours.
ConverterPtr OpenConverter(int codePage) {
  const KnownPage *page = FindPage(codePage);
  // The result is used without another check, so kSystemAnsiCodePage must stay listed in the
  // table.
  if (page == nullptr) page = FindPage(kSystemAnsiCodePage);
  UErrorCode error = U_ZERO_ERROR;
  ConverterPtr converter(ucnv_open(page->icuName, &error));
  // A page that is listed but that ICU can't open gives null, not the ANSI page; the callers
  // handle that case.
  if (U_FAILURE(error)) return nullptr;
  // Without fallbacks, a character the page lacks becomes '?' and not a merely similar one.
  ucnv_setFallback(converter.get(), false);
  ucnv_setSubstChars(converter.get(), "?", 1, &error);
  // ICU functions return at once when handed a failed code, so it is cleared before each call. A
  // setting that fails is passed over and the converter is still used.
  error = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter.get(), QuestionMarkToUnicode, nullptr, nullptr, nullptr, &error);
  error = U_ZERO_ERROR;
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr,
                        &error);
  return converter;
}

// Tests by opening, since the converters available depend on the ICU data installed; the converter
// is closed again on return.
bool OpensAsConverter(const char *icuName) {
  UErrorCode error = U_ZERO_ERROR;
  ConverterPtr converter(ucnv_open(icuName, &error));
  return U_SUCCESS(error) && converter != nullptr;
}

}  // namespace

// Keeps the table's order and leaves out pages whose converter doesn't open.
std::vector<InstalledCodePage> EnumerateInstalledCodePages() {
  std::vector<InstalledCodePage> result;
  for (const KnownPage &page : kKnownPages) {
    if (OpensAsConverter(page.icuName)) {
      result.push_back({page.number, QString::fromLatin1(page.systemName)});
    }
  }
  return result;
}

// Stricter than the conversions, which replace an unknown number with the ANSI page: here it is
// invalid. 0 is judged as the ANSI page.
bool IsValidCodePage(int codePage) {
  const KnownPage *page = FindPage(codePage);
  return page != nullptr && OpensAsConverter(page->icuName);
}

QByteArray WideToCodePage(const QString &text, int codePage) {
  if (text.isEmpty()) return {};
  ConverterPtr converter = OpenConverter(codePage);
  if (!converter) return text.toLatin1();
  const auto *source = reinterpret_cast<const UChar *>(text.utf16());
  // The macro allows for ten extra characters, as room for shift or escape sequences: 5 UTF-16
  // units in a page of at most 2 bytes per character reserve (5 + 10) * 2 = 30 bytes. The surplus
  // is cut off below.
  QByteArray result(static_cast<qsizetype>(UCNV_GET_MAX_BYTES_FOR_STRING(text.size(),
                                                ucnv_getMaxCharSize(converter.get()))),
                    Qt::Uninitialized);
  UErrorCode error = U_ZERO_ERROR;
  const int32_t length = ucnv_fromUChars(converter.get(), result.data(),
                                         static_cast<int32_t>(result.size()), source,
                                         static_cast<int32_t>(text.size()), &error);
  // A failure of the whole conversion still gives a text of matching length, one '?' per UTF-16
  // unit.
  if (U_FAILURE(error)) return QByteArray(text.size(), '?');
  result.truncate(length);
  return result;
}

QString CodePageToWide(const QByteArray &bytes, int codePage) {
  if (bytes.isEmpty()) return {};
  ConverterPtr converter = OpenConverter(codePage);
  // Latin-1 maps each byte to the character of the same number, so this fallback can't fail.
  if (!converter) return QString::fromLatin1(bytes);
  // Every byte gives at most two UTF-16 units, whatever the page.
  QString result(bytes.size() * 2 + 1, Qt::Uninitialized);
  UErrorCode error = U_ZERO_ERROR;
  const int32_t length =
      ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(result.data()),
                    static_cast<int32_t>(result.size()), bytes.constData(),
                    static_cast<int32_t>(bytes.size()), &error);
  // Unmappable bytes are already replaced by the callback; this covers other errors, with one '?'
  // per byte.
  if (U_FAILURE(error)) return QString(bytes.size(), u'?');
  result.truncate(length);
  return result;
}

// Takes the bytes as UTF-8 only if all of them are valid. C3 A9 gives "é", whereas a lone E9 is an
// error, so the whole text is read again in the ANSI page.
QString Utf8OrAnsiToWide(const QByteArray &bytes) {
  // Stateless makes a sequence cut off at the end count as an error, where a stateful decoder
  // would wait for more bytes.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  // hasError has a meaning only once decode has run, hence the separate variable for the text.
  return utf8.hasError() ? CodePageToWide(bytes, kSystemAnsiCodePage) : text;
}

}  // namespace quorvel
