#pragma once

#include "settings/SettingsLists.h"

#include <memory>

namespace quorvel {

// The settings store's lists as the program keeps them (search.xml, custom_objects.xml, the favourites
// file, map_layers.xml): the maker every store is made with.
std::unique_ptr<ISettingsLists> MakeSettingsLists(TFileFormatGroups &searchGroups);

}  // namespace quorvel
