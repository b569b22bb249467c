/*
 * Shows numbered hints through a window callback and remembers in a settings file which ones the
 * user no longer wants. One shared object and one section name serve the free functions;
 * InitTipsAndHints sets them up, and until then or after DoneTipsAndHints the functions that need
 * them do nothing. A request goes from the number to its translated text, then to ShowHint, which
 * checks the stored answer, opens the window and writes the new answer. The hint's number is also
 * its key in the file, so changing a number would attach stored answers to another hint.
 */
#include "settings/hints/TipsAndHints.h"

#include "common/base/SafeFormat.h"
#include "common/files/Logger.h"
#include "common/storage/IniFile.h"
#include "common/text/TextCatalog.h"
#include "common/text/Translation.h"

#include <memory>

namespace quorvel {

namespace {

std::unique_ptr<TQelTipOfTheDay> gTips;
QString gSection;

}  // namespace

TQelTipOfTheDay::TQelTipOfTheDay(const QString &settingsFile, THintWindow window)
    : FSettingsFile(settingsFile), FWindow(std::move(window)) {}

// Returns true only if the window was opened, whether or not the answer could be saved.
bool TQelTipOfTheDay::ShowHint(QObject *owner, const QString &section, const QString &text, int number) {
  FText = text;
  FNumber = number;
  const QString key = QString::number(number);
  // Without a file or section nothing can be remembered, so the hint is shown each time, and the
  // file is not opened. A hint with no stored answer defaults to being shown.
  const bool showAgain = FSettingsFile.isEmpty() || section.isEmpty() ||
                         TIniFile(FSettingsFile).ReadBool(section, key, true);
  if (!showAgain) return false;
  if (!FWindow) return false;
  const THintAnswer answer = FWindow(owner, Texts, text, true);
  // An answer counts only if the window was closed by its button; closed in another way, the
  // stored value stays as it was.
  if (answer.ClosedByButton && !FSettingsFile.isEmpty() && !section.isEmpty()) {
    // Read afresh: the program may have saved its settings while the window was open.
    TIniFile ini(FSettingsFile);
    ini.WriteBool(section, key, answer.ShowAgain);
    try {
      ini.UpdateFile();
    } catch (const Error &error) {
      // The hint was shown; only remembering the answer failed.
      GLog(lcError, QStringLiteral("Hint answer not saved"), &error);
    }
  }
  return true;
}

void InitTipsAndHints(const QString &settingsFile, const QString &section, THintWindow window) {
  // The object has to exist before SetHintTexts, which returns at once without it. A repeated call
  // replaces the earlier object.
  gTips = std::make_unique<TQelTipOfTheDay>(settingsFile, std::move(window));
  gSection = section;
  SetHintTexts();
}

void DoneTipsAndHints() {
  gTips.reset();
  gSection.clear();
}

// The translations are fetched here and kept in Texts, so they stay the same until this is called
// again.
void SetHintTexts() {
  if (!gTips) return;
  gTips->Texts = {TranslateText(QStringLiteral("Hint")), TranslateText(QStringLiteral("Please Note...")),
                  TranslateText(QStringLiteral("Show again next time")), TranslateText(QStringLiteral("Close"))};
}

// Numbers without a case give an empty string, which ShowNumberedHint takes as "no such hint". The
// text parameter is used by hint 5 alone, as the camera model.
QString NumberedHintText(int number, const QString &text) {
  switch (number) {
    case 0:
      return TranslateText(QStringLiteral("The image direction and focal point can be changed on the map by moving "
                                          "the circular target marker with the mouse."));
    case 2: {
      const QString hint = TranslateText(QStringLiteral("According to current application settings, only the image direction will "
                                          "be saved to image data, but not the position of the focal point itself. "
                                          "You can change this in apllication settings by activating the option "
                                          "\"%s | %s\"."));
      // The template is translated with its placeholders still in it and filled afterwards,
      // because the lookup goes by the fixed English text. The values replace the "%s" marks in
      // order.
      return SafeWideFormat(hint, {GetCatalogText(301), GetCatalogText2(343)});
    }
    case 3:
      return TranslateText(QStringLiteral(
          "The direction markers will only be visible for images visible on the map as blue markers."));
    case 4: {
      const QString hint = TranslateText(QStringLiteral("The angle of the image direction is locked, therefore only the distance "
                                          "of focal point has been adjusted. To enable also changing the angle, you "
                                          "have to disable the option \"%s | %s\"."));
      // The menu's caption as the user reads it, without its key mark.
      return SafeWideFormat(hint, {GetCatalogText(98).remove(u'&'), GetCatalogText2(350)});
    }
    case 5: {
      const QString hint = TranslateText(QStringLiteral(
          "The focused image taken by camera model \"%s\" does not include a 35mm equivalent focal length value. "
          "This value will be needed to show the image direction on the map with its correct view angle.\r\n\r\n"
          "You can specify the crop factor for this camera in application settings (%s | %s) which will be used then to "
          "calculate the view angle."));
      // Three values for three marks: the model comes first, then the two parts of the settings
      // path. A translation has to keep this order.
      return SafeWideFormat(hint, {text, GetCatalogText(15), GetCatalogText2(355)});
    }
    case 7:
      return TranslateText(QStringLiteral(
          "Quorvel reads and writes metadata from and to several file types (JPEG, DNG, TIFF etc.). For all these "
          "standard file types you can select if the data will be written into the file itself or if it will be "
          "written to an external XMP sidecar file or both.\r\n\r\nBy adding custom file types, these file types "
          "(e.g. AVI, PDF etc.) can be handled also in Quorvel. You can then assign metadata to these files, but the "
          "data will only be saved in external XMP sidecar files."));
    case 8:
      return TranslateText(QStringLiteral("By pressing the ALT key simultaneously when moving the focal point on map "
                                          "by using the mouse, the angle will be locked and only the distance of the "
                                          "point of view will be changed."));
    case 10:
      return TranslateText(
          QStringLiteral("You can zoom to a geometry always by holding down ctrl key and clicking on its menu entry."));
    case 11:
      return TranslateText(QStringLiteral(
          "Track files can be edited by deleting not needed points and can be saved then as a new GPX file."));
    default:
      return QString();
  }
}

bool ShowNumberedHint(QObject *owner, int number, const QString &text) {
  const QString hint = NumberedHintText(number, text);
  // An unknown number and a call before InitTipsAndHints both give false, the same result as a
  // hint the user has switched off.
  if (hint.isEmpty() || !gTips) return false;
  return gTips->ShowHint(owner, gSection, hint, number);
}

void ResetTipsAndHints() {
  if (!gTips || gTips->SettingsFile().isEmpty() || gSection.isEmpty()) return;
  TIniFile ini(gTips->SettingsFile());
  // With the section gone, ReadBool in ShowHint falls back to true for every number, so all hints
  // appear again.
  ini.EraseSection(gSection);
  // Unlike in ShowHint, a failure to write is not caught here and reaches the caller.
  ini.UpdateFile();
}

}  // namespace quorvel
