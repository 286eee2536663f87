#pragma once
// The index of a saved ensemble: a small INI file that names its members' network files.
//
//   [ENSEMBLE]
//   Members=3
//   Member1=run-1.ini
//   Member2=run-2.ini
//   Member3=run-3.ini
//
// The members are saved beside the index, NAME-1.ini ... NAME-K.ini for the index NAME.ini, and
// named without a folder; a name read from an index is found in the index's folder.
#include <optional>
#include <string>
#include <vector>

// NAME-m.ini for the index NAME.ini (or NAME, whatever its extension).
std::string MemberFileName(const std::string& indexPath, int member);

// Writes the index of `members` files (file-system paths; their names only are kept); 0 or the
// errno value of the failure.
int WriteEnsembleIndex(const std::string& indexPath, const std::vector<std::string>& members);

// The members' files (file-system paths) when `path` is an ensemble's index, nothing when it is
// not one (a network file, a missing file). An index that names no member, or fewer than it
// counts, is none either.
std::optional<std::vector<std::string>> ReadEnsembleIndex(const std::string& path);
