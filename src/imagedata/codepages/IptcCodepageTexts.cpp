/*
 * Builds the caption, file-type names and selector entries of the code-page dialogs from the
 * code-page list and the format options, without touching a widget.
 */
#include "imagedata/codepages/IptcCodepageTexts.h"

#include "common/text/TextCatalog.h"
#include "imagedata/codepages/CodePages.h"

namespace quorvel {

QString IptcCodepageInfoCaption(const TCodePages &codePages, int codePage) {
  // A page that is not in the list has an empty name, so the number alone identifies it.
  return QStringLiteral("%1 (%2, CP%3)").arg(GetCatalogText2(219), codePages.GetName(codePage)).arg(codePage);
}

QStringList CodepageFileTypes(const TFileFormatOptionsList &options) {
  QStringList captions;
  for (const auto &option : options) {
    // Empty entries of the list are skipped.
    if (option && !option->GetOption(TFileFormatOption::WriteIPTCCharactersAsUnicode)) captions.append(option->GetCaption());
  }
  return captions;
}

QList<QPair<QString, int>> CodepageSelectorEntries(const TCodePages &codePages) {
  QList<QPair<QString, int>> entries;
  for (int i = 0; i < codePages.GetCount(); ++i) {
    const TCodePage *page = codePages.GetItem(i);
    // The number travels beside the text so that a selector can store it as item data and need not
    // parse the label.
    entries.append({QStringLiteral("%1 (CP%2)").arg(page->Name()).arg(page->Number()), page->Number()});
  }
  return entries;
}

}  // namespace quorvel
