#include "TempTree.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "Platform.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace testing_tree {

TempFolder::TempFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("pravex-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary test folder");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Tests may leave folders without write permission behind.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void WriteFile(const fs::path& file, std::string_view content) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void MakeTree(const fs::path& root, const Tree& tree) {
  for (const auto& [relative, content] : tree) {
    const fs::path path = root / platform::PathFromUtf8(relative);
    if (!relative.empty() && relative.back() == '/') {
      fs::create_directories(path);
    } else {
      WriteFile(path, content);
    }
  }
}

namespace {

// The key of `path` below `root`: UTF-8, with "/" between names.
std::string RelativeKey(const fs::path& path, const fs::path& root) {
  std::string relative = platform::DisplayText(path.lexically_relative(root));
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return relative;
}

}  // namespace

Tree ReadTree(const fs::path& root) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = RelativeKey(entry.path(), root);
    if (entry.is_directory()) {
      tree[relative + "/"] = "";
    } else if (entry.is_regular_file()) {
      tree[relative] = ReadFile(entry.path());
    }
  }
  return tree;
}

std::vector<std::string> TreeOf(const fs::path& root) {
  std::vector<std::string> names;
  if (!fs::is_directory(root)) return names;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    names.push_back(RelativeKey(entry.path(), root) + (entry.is_directory() ? "/" : ""));
  }
  std::sort(names.begin(), names.end());
  return names;
}

void MarkDotFileHidden(const fs::path& file) {
#ifdef _WIN32
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) throw std::runtime_error("no such file to hide");
  ::SetFileAttributesW(file.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
#else
  (void)file;
#endif
}

}  // namespace testing_tree
