#pragma once

#include <QString>

namespace quorvel {

// The program's data folder holds the user's paths, places and service accounts: what the program
// creates there is the user's alone, folders with mode 0700 and files with mode 0600, from the
// moment they exist.

// Creates the folder and every missing parent, each with mode 0700 (folders that exist keep their
// mode); true when the folder exists afterwards.
bool ForcePrivateDirectories(const QString &path);

}  // namespace quorvel
