/*
 * Describes translations, installed or offered, and keeps the sorted list of the installed ones. A
 * TLanguage is filled from a folder or from a server entry, and its code then decides the shown
 * name through the name table. LoadFromFolder rebuilds the list, while UpdateNames looks the names
 * up again without reading the folders.
 */
#include "settings/translations/Languages.h"

#include "common/text/TextCatalog.h"
#include "common/text/Translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quorvel {

namespace {

// Number selects the name in the interface language's catalogue; English is the text looked up in
// the language's own catalogue.
struct TLanguageName {
  const char *Code;
  const char *English;
  quint16 Number;
};

// Codes are compared as written: "DE" is no code of the table. "rs" is Russian, "sr" Serbian.
constexpr TLanguageName kLanguageNames[] = {
    {"bs", "Bosnian", 265},    {"bg", "Bulgarian", 266}, {"cs", "Czech", 267},      {"da", "Danish", 268},
    {"de", "German", 269},     {"nl", "Dutch", 270},     {"el", "Greek", 271},      {"en", "English", 272},
    {"et", "Estonian", 273},   {"fi", "Finnish", 274},   {"fr", "French", 275},     {"hr", "Croatian", 276},
    {"hu", "Hungarian", 277},  {"is", "Icelandic", 278}, {"it", "Italian", 279},    {"lv", "Latvian", 280},
    {"lb", "Luxembourgish", 281}, {"mo", "Moldavian", 282}, {"no", "Norwegian", 283}, {"pl", "Polish", 284},
    {"pt", "Portuguese", 285}, {"ro", "Romanian", 286},  {"sr", "Serbian", 287},    {"sk", "Slovak", 288},
    {"sl", "Slovenian", 289},  {"es", "Spanish", 290},   {"sv", "Swedish", 291},    {"tr", "Turkish", 292},
    {"rs", "Russian", 294},    {"zh", "Chinese", 1244},  {"ja", "Japanese", 1245},
};

// The pointer goes into the constant table and stays valid; null means the code is not listed.
const TLanguageName *FindName(const QString &code) {
  for (const TLanguageName &name : kLanguageNames)
    if (code == QLatin1String(name.Code)) return &name;
  return nullptr;
}

}  // namespace

QImage LoadFlag(const QString &fileName) {
  QImage image(fileName);
  if (image.isNull()) return image;
  // In this format each pixel is one QRgb with an alpha part, which the cast of the scan lines
  // relies on.
  image = image.convertToFormat(QImage::Format_ARGB32);
  // In a picture 16 pixels high this is row 15. Every pixel of this colour becomes clear, also
  // those inside the flag.
  const QRgb transparent = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (line[x] == transparent) line[x] = 0;
  }
  return image;
}

TLanguage::TLanguage(const QString &folder) {
  // Trailing slashes go first: QFileInfo names "locale/de" as "de" but gives an empty file name
  // for "locale/de/".
  QString path = folder;
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  FCode = QFileInfo(path).fileName();
  QFile info(path + QStringLiteral("/info.txt"));
  if (info.open(QIODevice::ReadOnly | QIODevice::Text)) {
    // At most 64 KiB are read. value() gives an empty string for a missing line, so a file of one
    // line leaves the version empty.
    const QStringList lines = QString::fromUtf8(info.read(64 * 1024)).split(QLatin1Char('\n'));
    FDisplayName = lines.value(0).trimmed();
    FVersion = lines.value(1).trimmed();
  }
  FFlag = LoadFlag(path + QStringLiteral("/flag.bmp"));
  UpdateName();
}

std::unique_ptr<TLanguage> TLanguage::CreateFromServerEntry(bool isNew, const QImage &flag, double date,
                                                            const QString &code, const QString &name,
                                                            const QString &version) {
  // Plain new, because make_unique cannot reach the private constructor.
  std::unique_ptr<TLanguage> language(new TLanguage);
  language->FNew = isNew;
  language->FFlag = flag;
  language->FDate = date;
  language->FCode = code;
  language->FDisplayName = name;
  language->FVersion = version;
  // Comes after FCode is set, since the name is looked up by the code.
  language->UpdateName();
  return language;
}

QString TLanguage::GetLocalizedName() const {
  const TLanguageName *name = FindName(FCode);
  return name ? GetCatalogText(name->Number) : QStringLiteral("unknown");
}

QString TLanguage::GetNativeName() const {
  const TLanguageName *name = FindName(FCode);
  if (!name) return QStringLiteral("unknown");
  return TextTranslatorFor(FCode)(QString::fromLatin1(name->English));
}

// Null outside the range. The list keeps ownership, and the pointer dangles after the next
// LoadFromFolder, which destroys the items.
TLanguage *TLanguages::GetItem(int index) const {
  return index >= 0 && index < Count() ? FItems[static_cast<size_t>(index)].get() : nullptr;
}

int TLanguages::IndexOfCode(const QString &code) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)]->Code().compare(code, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TLanguages::LoadFromFolder(const QString &localeFolder) {
  FItems.clear();
  const QStringList folders = QDir(localeFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QString &folder : folders) {
    auto language = std::make_unique<TLanguage>(QDir(localeFolder).filePath(folder));
    if (!language->GetName().isEmpty()) FItems.push_back(std::move(language));
  }
  // The order ignores case as IndexOfCode does. Being stable, the sort leaves codes that differ
  // only in case in the order of the folder listing.
  std::stable_sort(FItems.begin(), FItems.end(), [](const auto &a, const auto &b) {
    return a->Code().compare(b->Code(), Qt::CaseInsensitive) < 0;
  });
  UpdateNames();
}

void TLanguages::UpdateNames() {
  for (auto &language : FItems) language->UpdateName();
}

}  // namespace quorvel
