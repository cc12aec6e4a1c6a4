// The name of the temporary file that a safe replacement writes beside its
// destination NAME: "." + NAME + ".pravex-" + six letters or digits, NAME cut
// so that the whole stays within the file system's limit of 255 name units.
// Both platforms use it, so that a later run knows its own leftovers for NAME
// and removes them, and nothing else.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <string_view>

namespace platform::temp_name {

constexpr std::size_t kMaxNameUnits = 255;
constexpr std::size_t kRandomChars = 6;
constexpr std::string_view kMarker = ".pravex-";

// "." + the name (cut to fit) + ".pravex-".
template <typename Char>
std::basic_string<Char> PrefixFor(std::basic_string_view<Char> name) {
  const std::size_t room = kMaxNameUnits - 1 - kMarker.size() - kRandomChars;
  std::basic_string<Char> prefix(1, Char('.'));
  prefix.append(name.substr(0, room));
  for (const char c : kMarker) prefix.push_back(Char(c));
  return prefix;
}

template <typename Char>
bool IsLetterOrDigit(Char c) {
  return (c >= Char('a') && c <= Char('z')) || (c >= Char('A') && c <= Char('Z')) ||
         (c >= Char('0') && c <= Char('9'));
}

// Whether `entry` is a temporary name made from `prefix`, the prefix compared
// by `samePrefix`: Windows passes a comparison without regard to letter case,
// since its file systems find a name in any case, so that the leftovers of a
// name whose case a release has changed are still recognised.
template <typename Char, typename SamePrefix>
bool IsTempName(std::basic_string_view<Char> entry, std::basic_string_view<Char> prefix,
                SamePrefix samePrefix) {
  return entry.size() == prefix.size() + kRandomChars &&
         samePrefix(entry.substr(0, prefix.size()), prefix) &&
         std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                     IsLetterOrDigit<Char>);
}

// The same with the prefix compared exactly.
template <typename Char>
bool IsTempName(std::basic_string_view<Char> entry, std::basic_string_view<Char> prefix) {
  return IsTempName(entry, prefix, std::equal_to<std::basic_string_view<Char>>());
}

template <typename Char>
std::basic_string<Char> RandomSuffix() {
  static constexpr std::string_view kAlphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 generator{
      std::random_device{}() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::basic_string<Char> suffix;
  for (std::size_t i = 0; i < kRandomChars; ++i) suffix.push_back(Char(kAlphabet[pick(generator)]));
  return suffix;
}

// The prefix for the destination `to`, in the platform's own characters.
inline std::filesystem::path::string_type PrefixForFile(const std::filesystem::path& to) {
  return PrefixFor(
      std::basic_string_view<std::filesystem::path::value_type>(to.filename().native()));
}

// A new temporary name beside `to`.
inline std::filesystem::path NewPathBeside(const std::filesystem::path& to) {
  return to.parent_path() / (PrefixForFile(to) + RandomSuffix<std::filesystem::path::value_type>());
}

}  // namespace platform::temp_name
