// Replays the search-text fuzz corpus as a plain test.
#include "ReplayFolders.h"
#include "SearchTextFuzzEntry.h"

int main(int argc, char *argv[]) { return quorvel::fuzz::ReplayFolders(quorvel::fuzz::FuzzSearchText, argv + 1, argc - 1); }
