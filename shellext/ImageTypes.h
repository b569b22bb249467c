// The image files the library offers the image commands for, with their MIME types: one table from
// which the menu's choice and every registered type list come, so they cannot differ.
#pragma once

#include <span>
#include <string>

namespace qvshell {

struct ImageType {
  const char* extension;  // with its dot
  const char* mimeType;
  // Set for a type the shared MIME database lacks: our package declares it with this comment, as a kind
  // of parentType.
  const char* comment;
  const char* parentType;
};

// Every extension the program opens, in the order of its format list.
std::span<const ImageType> ImageTypes();

// Whether the name ends in one of the image extensions, ignoring case.
bool IsImageFile(const std::string& path);

// The MIME types of the images, each once, each followed by ";" as a desktop entry lists them.
std::string ImageMimeTypes();

}  // namespace qvshell
