// Test folders on disk, for every test folder: a fresh folder per test, and
// whole trees written and read back as a map from relative path to content,
// so that a test can state a folder's contents before and after in one
// literal.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testing_tree {

namespace fs = std::filesystem;

// Keys are UTF-8 paths with "/" between names; "sub/" stands for a folder,
// any other key for a file with that content.
using Tree = std::map<std::string, std::string>;

// A new, empty folder under the system's temporary folder, removed with
// everything in it at the end of its life.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const fs::path& relative) const { return path_ / relative; }

 private:
  fs::path path_;
};

// Writes `content` as the whole file, creating the folders it needs.
void WriteFile(const fs::path& file, std::string_view content);
std::string ReadFile(const fs::path& file);

// Creates the folders and files of `tree` below `root`.
void MakeTree(const fs::path& root, const Tree& tree);

// Gives a file whose name starts with "." the hidden attribute on Windows,
// where hidden is an attribute and not a name (Wine marks such names hidden by
// default in some versions only); on Linux such a name is hidden already.
void MarkDotFileHidden(const fs::path& file);

// The folders and regular files below `root`, with their contents.
Tree ReadTree(const fs::path& root);

// The names of every entry below `root` (links and special files too),
// relative, sorted, folders with a trailing "/"; none when `root` is not a
// folder.
std::vector<std::string> TreeOf(const fs::path& root);

}  // namespace testing_tree
