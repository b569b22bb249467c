/*
 * Decides what counts as an image and under which MIME types, from one constant table. The image
 * test goes by extension alone, without opening the file, while the type list for desktop entries
 * is built afresh from the second column on each call. Rows that share a type must spell it the
 * same, as duplicates are found by comparing the text.
 */
#include "ImageTypes.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "PathList.h"

namespace qvshell {

namespace {

// The program's list of image extensions (its "All" format group); a test compares the two.
const ImageType kImageTypes[] = {
    {".jpg", "image/jpeg", nullptr, nullptr},
    {".jpe", "image/jpeg", nullptr, nullptr},
    {".jpeg", "image/jpeg", nullptr, nullptr},
    {".tif", "image/tiff", nullptr, nullptr},
    {".tiff", "image/tiff", nullptr, nullptr},
    {".dng", "image/x-adobe-dng", nullptr, nullptr},
    {".cr2", "image/x-canon-cr2", nullptr, nullptr},
    {".cr3", "image/x-canon-cr3", nullptr, nullptr},
    {".crw", "image/x-canon-crw", nullptr, nullptr},
    {".thm", "image/x-canon-thm", "Canon thumbnail image", "image/jpeg"},
    {".mrw", "image/x-minolta-mrw", nullptr, nullptr},
    {".nef", "image/x-nikon-nef", nullptr, nullptr},
    {".nrw", "image/x-nikon-nrw", nullptr, nullptr},
    {".orf", "image/x-olympus-orf", nullptr, nullptr},
    {".pef", "image/x-pentax-pef", nullptr, nullptr},
    {".raf", "image/x-fuji-raf", nullptr, nullptr},
    {".arw", "image/x-sony-arw", nullptr, nullptr},
    {".sr2", "image/x-sony-sr2", nullptr, nullptr},
    {".srf", "image/x-sony-srf", nullptr, nullptr},
    {".rw2", "image/x-panasonic-rw2", nullptr, nullptr},
    {".raw", "image/x-panasonic-rw", nullptr, nullptr},
    {".rwl", "image/x-leica-rwl", "Leica raw image", "image/x-dcraw"},
    {".erf", "image/x-epson-erf", "Epson raw image", "image/x-dcraw"},
    {".iiq", "image/x-phaseone-iiq", "Phase One raw image", "image/x-dcraw"},
    // The shared database's HEIF type holds *.heic.
    {".heic", "image/heif", nullptr, nullptr},
};

}  // namespace

std::span<const ImageType> ImageTypes() { return kImageTypes; }

// The last dot of the name decides: "trip.2.JPG" gives ".JPG" and matches ".jpg", "trip.jpg.bak"
// gives ".bak" and fails. NameOf cuts the folder off first, so the dot in "/shots.jpg/notes" does
// not count. Nothing is looked up on disk, so a folder named "a.jpg" passes as well.
bool IsImageFile(const std::string& path) {
  const std::string name = NameOf(path);
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = name.substr(dot);
  return std::any_of(std::begin(kImageTypes), std::end(kImageTypes),
                     [&](const ImageType& type) { return strcasecmp(extension.c_str(), type.extension) == 0; });
}

std::string ImageMimeTypes() {
  std::vector<std::string> seen;
  std::string list;
  for (const ImageType& type : kImageTypes) {
    // The three JPEG rows thus give one "image/jpeg;", at the place of the first.
    if (std::find(seen.begin(), seen.end(), type.mimeType) != seen.end()) continue;
    seen.emplace_back(type.mimeType);
    list += std::string(type.mimeType) + ";";
  }
  return list;
}

}  // namespace qvshell
