#pragma once

#include "support/SettingsHome.h"

namespace quorvel::test {

// The settings home the store-writing child lays out in the folder it is given: that folder is every
// user folder, so the data folder is FOLDER/Quorvel_beta.
inline const THomeLayout kStoreChildHome{
    .Documents = QString(), .AppData = QString(), .Pictures = true, .DataInDocuments = true};

}  // namespace quorvel::test
