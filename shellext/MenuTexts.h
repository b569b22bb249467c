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
  CompareFolder,  // "%s" is the left side's name
  CompareFolders,
  CompareImage,  // "%s" is the left side's name
  CompareImages,
  CompareImagesAndFolders,
  CompareLeftSide,  // the file managers' fixed entry, which cannot know the left side
};

std::string CaptionText(Caption caption, Language language, const std::string& name = {});

enum class Message { NoFilesSelected, ProgramNotFound, LineBreakInPath, StartFailed };

std::string MessageText(Message message, Language language);

}  // namespace qvshell
