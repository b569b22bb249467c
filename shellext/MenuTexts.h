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
  SetLeftSide,
  SetLeftFolder,
  SetLeftFolders,
  SetLeftImage,
  SetLeftImages,
  CompareFolder,  // "%s": the left side's one folder
  CompareFolders,
  CompareImage,   // "%s": the left side's one image
  CompareImages,
  CompareImagesAndFolders,
  // The entry of the file managers' static menus, whose captions cannot follow the left side.
  CompareToLeftSide,
};

std::string CaptionText(Caption caption, Language language);
// The caption with its "%s" replaced by the name.
std::string CaptionText(Caption caption, Language language, const std::string& name);

enum class Message { NoFilesSelected, ProgramNotFound, LineBreakInPath, StartFailed, RelativePath };

std::string MessageText(Message message, Language language);

}  // namespace qvshell
