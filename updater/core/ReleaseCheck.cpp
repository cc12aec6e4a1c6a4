#include "ReleaseCheck.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <string_view>

#include "Manifest.h"

namespace core {
namespace {

using platform::Path;

// Deeper than any real dlls folder: a link that leads back up the tree ends
// the walk there.
constexpr int kDeepestFolder = 32;

// Whether `name`, an entry of `folder`, is the file the run finds for the
// fixed name `fixed` (case-blind, as the run resolves it).
bool IsNamed(const Path& folder, const Path& name, std::string_view fixed) {
  return platform::SameName(name, platform::ResolveCaseBlind(folder, Path(fixed)).filename());
}

void SortByBytes(std::vector<platform::FolderEntry>& entries) {
  std::sort(entries.begin(), entries.end(),
            [](const platform::FolderEntry& a, const platform::FolderEntry& b) {
              return a.name.native() < b.name.native();
            });
}

// The folder's entries, sorted; a folder that cannot be listed is a fault.
std::vector<platform::FolderEntry> Listed(const Path& folder, ReleasePlan& plan) {
  platform::FolderListing listing = platform::ListFolder(folder);
  if (!listing.outcome.ok) {
    plan.faults.push_back({ReleaseFault::Kind::kFolderNotListed, platform::AsFolder(folder), 0,
                           listing.outcome.reason});
  }
  SortByBytes(listing.entries);
  return std::move(listing.entries);
}

void PlanTree(const Path& folder, const Path& relative, int depth, ReleasePlan& plan) {
  for (const platform::FolderEntry& entry : Listed(folder, plan)) {
    if (entry.directory) {
      if (depth < kDeepestFolder)
        PlanTree(folder / entry.name, relative / entry.name, depth + 1, plan);
    } else if (!entry.system) {
      plan.files.push_back({relative / entry.name, ReleasePart::kDlls, false});
    }
  }
}

// The file's digest; a system without SHA-256 at all fails the file as one
// that cannot be read, rather than the run.
platform::FileDigest DigestOf(const Path& file) {
  try {
    return platform::DigestOfFile(file);
  } catch (const std::exception& error) {
    return {{false, error.what()}, {}};
  }
}

// Whether `path` is `folder` or lies below it.
bool IsWithin(const Path& path, const Path& folder) {
  auto p = path.begin();
  for (const Path& name : folder) {
    if (p == path.end() || !platform::SameName(*p, name)) return false;
    ++p;
  }
  return true;
}

}  // namespace

ReleasePlan PlanRelease(const Path& sourceFolder, const Path& ownFileName) {
  ReleasePlan plan;
  for (const platform::FolderEntry& entry : Listed(sourceFolder, plan)) {
    if (entry.hidden || entry.system || entry.directory) continue;
    if (!ownFileName.empty() && platform::IsOwnFileName(entry.name, ownFileName)) continue;
    if (IsNamed(sourceFolder, entry.name, kManifestName)) continue;
    // The log lands beside the updater when it can be written nowhere else:
    // a release must not be refused for the log of its own earlier run.
    const bool listedOnly = IsNamed(sourceFolder, entry.name, "PROGRAMA.INI") ||
                            IsNamed(sourceFolder, entry.name, "atu.txt");
    plan.files.push_back({entry.name, ReleasePart::kExecutables, listedOnly});
  }
  const Path dlls = platform::ResolveCaseBlind(sourceFolder, Path("dlls"));
  if (platform::IsFolder(dlls)) PlanTree(dlls, dlls.filename(), 1, plan);
  const Path nfe = platform::ResolveCaseBlind(sourceFolder, Path("NFe"));
  if (platform::IsFolder(nfe)) {
    for (const platform::FolderEntry& entry : Listed(nfe, plan)) {
      if (entry.hidden || entry.system || entry.directory) continue;
      plan.files.push_back({nfe.filename() / entry.name, ReleasePart::kNFe, false});
    }
  }
  return plan;
}

const platform::Sha256Digest* ReleaseCheck::DigestFor(const Path& source) const {
  const auto found = digests.find(source);
  return found == digests.end() ? nullptr : &found->second;
}

ReleaseCheck CheckRelease(const Path& sourceFolder, const Path& ownFileName,
                          const CheckProgress& progress) {
  using Kind = ReleaseFault::Kind;
  ReleaseCheck check;
  const Path manifestFile = platform::ResolveCaseBlind(sourceFolder, Path(kManifestName));
  if (!platform::IsFile(manifestFile)) return check;
  check.hasManifest = true;
  if (progress) progress(0, 0);
  std::string text;
  const platform::Outcome read = platform::ReadFileInBlocks(
      manifestFile, [&](const char* data, std::size_t size) { text.append(data, size); });
  if (!read.ok) {
    check.faults.push_back({Kind::kNotRead, manifestFile.filename(), 0, read.reason});
    return check;
  }
  const Manifest manifest = ParseManifest(text);
  if (manifest.unreadableLine != 0) {
    check.faults.push_back({Kind::kUnreadableLine, Path(), manifest.unreadableLine, {}});
    return check;
  }

  ReleasePlan plan = PlanRelease(sourceFolder, ownFileName);
  check.faults = std::move(plan.faults);
  std::vector<bool> matched(manifest.entries.size(), false);
  std::vector<const ManifestEntry*> listing(plan.files.size(), nullptr);
  std::size_t total = 0;
  for (std::size_t f = 0; f < plan.files.size(); ++f) {
    for (std::size_t e = 0; e < manifest.entries.size(); ++e) {
      if (!matched[e] && platform::SameName(manifest.entries[e].path, plan.files[f].relative)) {
        matched[e] = true;
        listing[f] = &manifest.entries[e];
        ++total;
        break;
      }
    }
  }

  std::size_t checked = 0;
  if (progress) progress(0, total);
  for (std::size_t f = 0; f < plan.files.size(); ++f) {
    const ReleaseFile& file = plan.files[f];
    if (listing[f] == nullptr) {
      if (!file.listedOnly) check.faults.push_back({Kind::kUnlisted, file.relative, 0, {}});
      continue;
    }
    const Path source = sourceFolder / file.relative;
    const platform::FileDigest digest = DigestOf(source);
    if (!digest.outcome.ok) {
      check.faults.push_back({Kind::kNotRead, file.relative, 0, digest.outcome.reason});
    } else if (digest.digest != listing[f]->digest) {
      check.faults.push_back({Kind::kDamaged, file.relative, 0, {}});
    } else {
      check.digests.emplace(source, digest.digest);
      if (file.part == ReleasePart::kDlls) check.dllsFiles.push_back({file, digest.digest});
    }
    if (progress) progress(++checked, total);
  }
  for (std::size_t e = 0; e < manifest.entries.size(); ++e) {
    if (!matched[e] && !platform::IsFile(sourceFolder / manifest.entries[e].path))
      check.faults.push_back({Kind::kMissing, manifest.entries[e].path, 0, {}});
  }
  return check;
}

std::vector<Path> DamagedInstalledDlls(const ReleaseCheck& check, const Path& targetFolder,
                                       const std::vector<platform::CopyFailure>& failures) {
  std::vector<Path> damaged;
  for (const ReleaseCheck::CheckedFile& checked : check.dllsFiles) {
    const Path& relative = checked.file.relative;
    const bool reported = std::any_of(failures.begin(), failures.end(), [&](const auto& failure) {
      return IsWithin(relative, failure.relativePath);
    });
    if (reported) continue;
    // The installed copy as the folder copy names it: "dlls", then every
    // name below it, each resolved case-blind.
    Path installed = platform::ResolveCaseBlind(targetFolder, Path("dlls"));
    for (auto name = std::next(relative.begin()); name != relative.end(); ++name)
      installed = platform::ResolveCaseBlind(installed, *name);
    const platform::FileDigest digest = DigestOf(installed);
    if (!digest.outcome.ok || digest.digest != checked.digest) damaged.push_back(relative);
  }
  return damaged;
}

}  // namespace core
