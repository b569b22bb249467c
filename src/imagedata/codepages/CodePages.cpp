/*
 * Turns the system's code-page names into short labels and keeps them in one sorted list. Each
 * name loses its number and brackets and gets a kind from the marker found in it. Fill sorts pages
 * of the same kind next to each other, and Kinds depends on that because it compares neighbours
 * only. The pointers handed out point into the list itself, so they must not be kept across a call
 * to Remove.
 */
#include "imagedata/codepages/CodePages.h"

#include "platform/CodePageConversion.h"

#include <algorithm>

namespace quorvel {

namespace {

// "Name (Marker)" when the name holds "MARKER - "; false when it does not.
bool SplitAtMarker(QString &name, QString &kind, const QString &marker) {
  const QString prefix = marker + QStringLiteral(" - ");
  // The search is case-sensitive, and text in front of the marker is dropped: "OEM - United
  // States" becomes "United States (OEM)" with the kind "OEM".
  const qsizetype at = name.indexOf(prefix);
  if (at < 0) return false;
  name = QStringLiteral("%1 (%2)").arg(name.mid(at + prefix.size()), marker);
  kind = marker;
  return true;
}

}  // namespace

// Works in steps: "1252  (ANSI - Latin I)" loses the number and blanks to give "(ANSI - Latin I)",
// then the brackets, and the marker loop turns "ANSI - Latin I" into the final name. A name with
// no marker keeps an empty kind.
TCodePage::TCodePage(int number, const QString &systemName) : FNumber(number), FName(systemName) {
  const QString numberText = QString::number(number);
  const qsizetype numberAt = FName.indexOf(numberText);
  if (numberAt >= 0) FName = FName.mid(numberAt + numberText.size()).trimmed();
  if (FName.startsWith(u'(')) FName.remove(0, 1);
  if (FName.endsWith(u')')) FName.chop(1);

  const qsizetype isoAt = FName.indexOf(QStringLiteral("ISO"));
  if (isoAt >= 0) {
    // The search starts behind "ISO" and the character after it, so the blank in "ISO 8859-1" does
    // not end the standard's name. For "ISO 8859-1 Latin I" the blank at 10 is found, which gives
    // "Latin I (ISO 8859-1)".
    const qsizetype blank = FName.indexOf(u' ', isoAt + 4);
    const QString before = blank < 0 ? FName : FName.left(blank);
    const QString after = blank < 0 ? QString() : FName.mid(blank + 1);
    FName = QStringLiteral("%1 (%2)").arg(after, before);
    FKind = QStringLiteral("ISO");
    return;
  }
  for (const char *marker : {"ANSI", "OEM", "MAC"}) {
    if (SplitAtMarker(FName, FKind, QString::fromLatin1(marker))) return;
  }
}

TCodePages::TCodePages() {
  std::vector<std::pair<int, QString>> pages;
  for (const InstalledCodePage &page : EnumerateInstalledCodePages()) {
    pages.emplace_back(page.number, page.systemName);
  }
  Fill(pages);
}

TCodePages::TCodePages(const std::vector<std::pair<int, QString>> &pages) { Fill(pages); }

void TCodePages::Fill(const std::vector<std::pair<int, QString>> &pages) {
  for (const auto &[number, systemName] : pages) {
    // A name of blanks only counts as empty too.
    if (systemName.trimmed().isEmpty()) continue;
    FItems.emplace_back(number, systemName);
  }
  std::stable_sort(FItems.begin(), FItems.end(), [](const TCodePage &a, const TCodePage &b) {
    // An empty kind would compare as smallest and come first, so this test puts those pages last
    // before the kinds are compared.
    if (a.Kind().isEmpty() != b.Kind().isEmpty()) return !a.Kind().isEmpty();
    const int byKind = QString::compare(a.Kind(), b.Kind(), Qt::CaseInsensitive);
    if (byKind != 0) return byKind < 0;
    return QString::compare(a.Name(), b.Name(), Qt::CaseInsensitive) < 0;
  });
}

// An index out of range gives nullptr.
const TCodePage *TCodePages::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &FItems[static_cast<size_t>(index)];
}

std::vector<QString> TCodePages::Kinds() const {
  std::vector<QString> kinds;
  for (size_t i = 0; i < FItems.size(); ++i) {
    // One kind forms one unbroken run after the sort, so a new kind starts where it differs from
    // its neighbour. ANSI, ANSI, ISO and an empty kind give three entries, the empty one last.
    if (i == 0 || FItems[i].Kind() != FItems[i - 1].Kind()) kinds.push_back(FItems[i].Kind());
  }
  return kinds;
}

int TCodePages::GetKindCount() const { return static_cast<int>(Kinds().size()); }

// An empty result can mean the group without a kind as well as an index out of range; GetKindCount
// tells them apart.
QString TCodePages::GetKind(int n) const {
  const std::vector<QString> kinds = Kinds();
  if (n < 0 || n >= static_cast<int>(kinds.size())) return {};
  return kinds[static_cast<size_t>(n)];
}

int TCodePages::GetCodePageCount(const QString &kind) const {
  return static_cast<int>(std::count_if(FItems.begin(), FItems.end(),
                                        [&](const TCodePage &page) { return page.Kind() == kind; }));
}

// Counts n down over the pages of this kind, so 1 returns its second page. A negative or too large
// n runs off the end and gives nullptr.
const TCodePage *TCodePages::GetCodePage(const QString &kind, int n) const {
  for (const TCodePage &page : FItems) {
    if (page.Kind() != kind) continue;
    if (n == 0) return &page;
    --n;
  }
  return nullptr;
}

QString TCodePages::GetName(int number) const {
  for (const TCodePage &page : FItems) {
    if (page.Number() == number) return page.Name();
  }
  return {};
}

void TCodePages::Remove(int number) {
  // Erasing keeps the order of the remaining pages, so the grouping Kinds needs still holds.
  std::erase_if(FItems, [number](const TCodePage &page) { return page.Number() == number; });
}

// Callers share one changeable list, so a page removed through it is gone for all of them.
TCodePages &GCodePages() {
  static TCodePages codePages;
  return codePages;
}

}  // namespace quorvel
