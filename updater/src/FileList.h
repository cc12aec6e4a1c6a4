// The file list of one copy phase: the names of the files directly in one
// folder, hidden and system entries and subfolders left out, sorted as a
// sorted list control sorts them (case-blind, in the user's collation).
#pragma once

#include <cstddef>
#include <vector>

#include "Platform.h"

class FileList {
 public:
  // Refills the list from `folder`. When the folder cannot be listed the
  // outcome says why, and the list holds what was listed before the failure.
  platform::Outcome Fill(const platform::Path& folder);

  std::size_t Count() const { return names_.size(); }
  const platform::Path& At(std::size_t index) const { return names_.at(index); }
  const std::vector<platform::Path>& Names() const { return names_; }

  // Case-blind in the user's locale; names that collate equal are ordered by
  // their raw bytes, so the order never depends on the listing's order.
  static void Sort(std::vector<platform::Path>& names);

 private:
  std::vector<platform::Path> names_;
};
