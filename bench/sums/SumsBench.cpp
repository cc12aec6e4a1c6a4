// The release check's benchmark program; run.sh times the baselines.
//   layout FOLDER MEGABYTES FILES  a release of FILES files of MEGABYTES in
//                                  all (in the folder, dlls/ and NFe/), with
//                                  its SHA256SUMS
//   check FOLDER                   the check as a run makes it: wall_s, faults
//   copy FROM TO                   the copy step with its check, without it,
//                                  and the hashing of FROM alone, each
//                                  best_s of 3 rounds: checked_s, plain_s,
//                                  hash_s
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Manifest.h"
#include "Platform.h"
#include "ReleaseCheck.h"

namespace {

using platform::Path;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Content that no file system compresses or deduplicates: xorshift bytes.
std::string Bytes(std::size_t size, std::uint64_t seed) {
  std::string bytes(size, '\0');
  std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    for (int b = 0; b < 8; ++b) bytes[i + b] = static_cast<char>(x >> (8 * b));
  }
  return bytes;
}

int Layout(const Path& folder, std::size_t megabytes, std::size_t files) {
  const char* parts[] = {"", "dlls/", "NFe/"};
  std::string manifest;
  for (std::size_t i = 0; i < files; ++i) {
    const Path relative =
        platform::PathFromUtf8(std::string(parts[i % 3]) + "file" + std::to_string(i) + ".bin");
    std::filesystem::create_directories((folder / relative).parent_path());
    const std::string content = Bytes((megabytes << 20) / files, i);
    if (!platform::WriteFileReplacing(folder / relative, content).ok) return 1;
    platform::Sha256 hash;
    hash.Update(content.data(), content.size());
    manifest += core::ManifestLine(hash.Finish(), relative);
  }
  return platform::WriteFileReplacing(folder / "SHA256SUMS", manifest).ok ? 0 : 1;
}

int Check(const Path& folder) {
  const Clock::time_point start = Clock::now();
  const core::ReleaseCheck check = core::CheckRelease(folder, Path(), nullptr);
  const double wall = Since(start);
  std::printf("wall_s %.6f\nfaults %zu\nchecked %zu\n", wall, check.faults.size(),
              check.digests.size());
  return check.faults.empty() ? 0 : 1;
}

int Copy(const Path& from, const Path& to) {
  const platform::FileDigest digest = platform::DigestOfFile(from);
  if (!digest.outcome.ok) return 1;
  double checked = 1e9, plain = 1e9, hash = 1e9;
  for (int round = 0; round < 3; ++round) {
    Clock::time_point start = Clock::now();
    if (!platform::CopyFileReplacing(from, to, {}, &digest.digest).ok) return 1;
    checked = std::min(checked, Since(start));
    start = Clock::now();
    if (!platform::CopyFileReplacing(from, to).ok) return 1;
    plain = std::min(plain, Since(start));
    start = Clock::now();
    if (!platform::DigestOfFile(from).outcome.ok) return 1;
    hash = std::min(hash, Since(start));
  }
  std::printf("checked_s %.6f\nplain_s %.6f\nhash_s %.6f\n", checked, plain, hash);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "layout")
    return Layout(args[1], std::stoul(args[2]), std::stoul(args[3]));
  if (args.size() == 2 && args[0] == "check") return Check(args[1]);
  if (args.size() == 3 && args[0] == "copy") return Copy(args[1], args[2]);
  std::fprintf(stderr, "usage: sums_bench layout|check|copy ...\n");
  return 2;
}
