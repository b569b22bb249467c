// The files that carry a selection to the program, and the program's start.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qvshell {

class HandOverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The private folder of the hand-over files: "$XDG_RUNTIME_DIR/quorvel", else "/tmp/quorvel-<uid>";
// made 0700 when missing, refused when it is a symlink, not ours or open to others.
std::string HandOverFolder();

// Lines joined with CR LF after each one.
std::string JoinLines(const std::vector<std::string>& lines);

// The line of a parameter file between the left and the right side of a comparison. Every other line
// is one absolute path, and only root can make "/COMPARE"; the program reads no other word from the file.
constexpr const char* kCompareLine = "/COMPARE";

// A new "QuorvelParams-XXXXXX.txt" in the folder, never an existing name; gives its path.
std::string WriteParameterFile(const std::string& folder, const std::string& content);

// Removes parameter files older than an hour.
void RemoveOldParameterFiles(const std::string& folder);

// The left side of a comparison: "QuorvelLeftSide.txt" in the hand-over folder, replaced as a whole
// by the next one and otherwise kept.
void SaveLeftSide(const std::string& content);
// The saved left side's text; none when nothing is saved or the folder is not safe to read.
std::optional<std::string> ReadLeftSide();

// Starts the program in its own session; throws when it cannot start.
void StartProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace qvshell
