/*
 * Turns caption and message values into text in one of three languages. Both tables are indexed by
 * the enum's number and each row holds the languages side by side, so a lookup finds the row first
 * and then the column. The language is passed in on each call; nothing here remembers it, and the
 * environment is read only by UserLanguage.
 */
#include "MenuTexts.h"

#include <cstdlib>

namespace qvshell {

namespace {

struct Texts {
  const char* english;
  const char* german;
  const char* spanish;
};

// English leaves the switch by break and shares the final return, so a value outside the enum gets
// English too rather than no text.
const char* Pick(const Texts& texts, Language language) {
  switch (language) {
    case Language::German: return texts.german;
    case Language::Spanish: return texts.spanish;
    case Language::English: break;
  }
  return texts.english;
}

// Rows stand in the order of the Caption enum, since its number is the index: SetLeftSide is 7 and
// takes the eighth row. A value added or moved in the header needs the same change here, as the
// index is not checked.
const Texts& CaptionTexts(Caption caption) {
  static const Texts table[] = {
      {"Browse...", "Ordner öffnen...", "Examinar..."},
      {"Show Image Positions on Map...", "Bildposition auf Karte anzeigen...", "Mostrar Posición Imagen en Mapa..."},
      {"Show Images Positions on Map...", "Bilderpositionen auf Karte anzeigen...",
       "Mostrar Posiciones Imágenes en Mapa..."},
      {"Edit Meta Data of Image File...", "Bilderdaten bearbeiten...", "Editar Metadatos de Imagen..."},
      {"Edit Meta Data of Image Files...", "Bilderdaten bearbeiten...", "Editar Metadatos de Imágenes..."},
      {"Rename Image File...", "Bilddatei umbenennen...", "Renombrar Archivo Imagen..."},
      {"Rename Image Files...", "Bilddateien umbenennen...", "Renombrar Archivos Imagen..."},
      {"Set as Left Side for Compare", "Als linke Seite für Vergleich", "Definir como Lado Izquierdo para Comparar"},
      {"Set as Left Folder for Compare", "Als linken Ordner für Vergleich", "Definir como Carpeta Izquierda para Comparar"},
      {"Set as Left Folders for Compare", "Als linke Ordner für Vergleich", "Definir como Carpetas Izquierda para Comparar"},
      {"Set as Left Image File for Compare", "Als linkes Bild für Vergleich", "Definir como Imagen Izquierda para Comparar"},
      {"Set as Left Image Files for Compare", "Als linke Bilder für Vergleich",
       "Definir como Imágenes Izquierda para Comparar"},
      {"Compare to Folder \"%s\"...", "Mit Ordner \"%s\" vergleichen...", "Comparar a Carpeta \"%s\"..."},
      {"Compare to Selected Folders...", "Mit gewählten Ordnern vergleichen...", "Comparar a Carpetas Seleccionadas..."},
      {"Compare to Image File \"%s\"...", "Mit Bild \"%s\" vergleichen...", "Comparar a Imagen \"%s\"..."},
      {"Compare to Selected Image Files...", "Mit gewählten Bildern vergleichen...",
       "Comparar a Imágenes Seleccionadas..."},
      {"Compare to Selected Image Files and Folders...", "Mit gewählten Bildern und Ordnern vergleichen...",
       "Comparar a Imágenes Seleccionadas y Carpetas..."},
      {"Compare to Left Side...", "Mit linker Seite vergleichen...", "Comparar con el Lado Izquierdo..."},
  };
  return table[static_cast<int>(caption)];
}

}  // namespace

Language UserLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so the next name is tried.
    if (value == nullptr || *value == '\0') continue;
    const std::string text = value;
    // A one-letter value such as "C" ends here as English, and the later variables are not asked.
    if (text.size() < 2) return Language::English;
    // Setting bit 0x20 lowers ASCII letters, so "DE_at" and "de_DE.UTF-8" both give 'd' and 'e'.
    const char a = static_cast<char>(text[0] | 0x20);
    const char b = static_cast<char>(text[1] | 0x20);
    if (a == 'd' && b == 'e') return Language::German;
    if (a == 'e' && b == 's') return Language::Spanish;
    return Language::English;
  }
  return Language::English;
}

std::string CaptionText(Caption caption, Language language) { return Pick(CaptionTexts(caption), language); }

// The first "%s" is replaced by plain text search and not by printf, so a percent sign in the name
// stays as it is. A caption without the placeholder comes back unchanged.
std::string CaptionText(Caption caption, Language language, const std::string& name) {
  std::string text = CaptionText(caption, language);
  const auto at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

std::string MessageText(Message message, Language language) {
  // In the order of the Message enum, by the same rule as the captions.
  static const Texts table[] = {
      {"No files selected.", "Keine Dateien ausgewählt.", "No hay archivos seleccionados."},
      {"Quorvel was not found:", "Quorvel wurde nicht gefunden:", "No se encontró Quorvel:"},
      {"A path with a line break cannot be handed over:", "Ein Pfad mit Zeilenumbruch kann nicht übergeben werden:",
       "Una ruta con salto de línea no se puede pasar:"},
      {"Quorvel could not be started:", "Quorvel konnte nicht gestartet werden:", "No se pudo iniciar Quorvel:"},
      {"Only a full path can be handed over:", "Nur ein vollständiger Pfad kann übergeben werden:",
       "Solo se puede pasar una ruta completa:"},
  };
  return Pick(table[static_cast<int>(message)], language);
}

}  // namespace qvshell
