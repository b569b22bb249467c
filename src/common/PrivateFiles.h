#pragma once

#include <QString>

namespace quorvel {

// The program's data folder holds the user's paths, places and service accounts: what the program
// creates there is the user's alone, folders with mode 0700 and files with mode 0600, from the
// moment they exist.

// Creates the folder and every missing parent, each with mode 0700 (folders that exist keep their
// mode); true when the folder exists afterwards.
bool ForcePrivateDirectories(const QString &path);

// Creates the file empty with mode 0600 when it is missing, else takes every right but the owner's
// away, so that whatever is written into it next is never readable by others; false on failure.
bool MakePrivateFile(const QString &fileName);

}  // namespace quorvel
