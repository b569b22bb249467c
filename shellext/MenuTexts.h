// Captions and messages in English, German and Spanish.
#pragma once

#include <string>

namespace qvshell {

enum class Language { English, German, Spanish };

// From LC_ALL, LC_MESSAGES and LANG, the first one set: "de" German, "es" Spanish, else English.
Language UserLanguage();

enum class Caption {
  Browse,
  ShowOnMapOne,
  ShowOnMapSeveral,
  EditOne,
  EditSeveral,
  RenameOne,
  RenameSeveral,
};

std::string CaptionText(Caption caption, Language language);

enum class Message { NoFilesSelected, ProgramNotFound, LineBreakInPath, StartFailed };

std::string MessageText(Message message, Language language);

}  // namespace qvshell
