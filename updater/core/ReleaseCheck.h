// The check of a release folder against its SHA256SUMS, made before a run
// changes anything in the installation, and of the installed dlls folder
// after the shell's copy of it.
//
// The files checked are exactly those the run copies: the files directly in
// the release folder (hidden and system ones, folders and the updater's own
// file left out, as the executables phase leaves them out), every file of the
// "dlls" folder's tree (hidden ones too, as the folder copy takes them;
// special and system files left out) and the files directly in the "NFe"
// folder (as the NF-e phase takes them). SHA256SUMS itself is never checked,
// and PROGRAMA.INI, which each shop edits, and atu.txt, the log a run writes
// beside the updater when it can write it nowhere else, only when they are
// listed. A release
// without SHA256SUMS is not checked at all.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platform.h"

namespace core {

// The copy that takes a file of the release.
enum class ReleasePart { kExecutables, kDlls, kNFe };

struct ReleaseFile {
  platform::Path relative;  // inside the release folder, the names as on disk
  ReleasePart part;
  bool listedOnly;  // PROGRAMA.INI, atu.txt: checked only when the manifest lists it
};

// What makes a release refused; one log line each (ReleaseFaultLine).
struct ReleaseFault {
  enum class Kind {
    kMissing,          // listed, not in the release folder
    kDamaged,          // its SHA-256 differs from the listed one
    kUnlisted,         // copied by the run, not listed
    kUnreadableLine,   // the manifest's line `line` does not parse
    kNotRead,          // the file (or the manifest) could not be read: `reason`
    kFolderNotListed,  // the folder `path` (in full) could not be listed: `reason`
  };
  Kind kind;
  platform::Path path;  // relative to the release folder, but for kFolderNotListed
  int line = 0;
  std::string reason;
};

// The files of the release that the run copies, in the order of the run's
// phases (each folder's names in the order of their bytes), and the folders
// that could not be listed.
struct ReleasePlan {
  std::vector<ReleaseFile> files;
  std::vector<ReleaseFault> faults;
};

// `ownFileName` is the updater's own file name; empty when the updater is
// not in the release folder.
ReleasePlan PlanRelease(const platform::Path& sourceFolder, const platform::Path& ownFileName);

struct ReleaseCheck {
  bool hasManifest = false;
  // Empty: the release may be installed.
  std::vector<ReleaseFault> faults;
  // Every checked file's listed digest, by its path in the release folder
  // (source folder / relative path).
  std::map<platform::Path, platform::Sha256Digest> digests;
  // The checked files of the dlls folder with their digests, for the check
  // after its copy.
  struct CheckedFile {
    ReleaseFile file;
    platform::Sha256Digest digest;
  };
  std::vector<CheckedFile> dllsFiles;

  // The digest the copy of `source` is to have; none for a file unchecked.
  const platform::Sha256Digest* DigestFor(const platform::Path& source) const;
};

// Called when the manifest is found (0 of 0), when the files to read are
// known (0 of their number) and after each file read.
using CheckProgress = std::function<void(std::size_t checked, std::size_t total)>;

// Reads the release's SHA256SUMS, when it has one, and every file the run
// would copy. Without SHA256SUMS: no manifest, no faults, no digests, and
// `progress` is not called.
ReleaseCheck CheckRelease(const platform::Path& sourceFolder, const platform::Path& ownFileName,
                          const CheckProgress& progress);

// After the folder copy: the dlls files of `check` whose installed copy
// below `targetFolder` differs from the listed digest (or is missing), their
// paths relative to the release folder. Those among `failures` (the copy's
// own, their paths as CopyDllsFolder gives them) are passed over: they are
// reported already.
std::vector<platform::Path> DamagedInstalledDlls(
    const ReleaseCheck& check, const platform::Path& targetFolder,
    const std::vector<platform::CopyFailure>& failures);

}  // namespace core
