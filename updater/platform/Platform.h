// Platform services of the updater.
//
// Everything that the update run does differently on Windows and Linux lives
// behind this header; the rest of the updater is the same code everywhere and
// uses only these calls for files, folders, the profile file, the clock, the
// end of the session and path mapping. The window's own differences, the folder dialog and the
// fonts, are behind src/desktop/Desktop.h, which uses Qt.
//
// The header is cut in sections: Paths, Files, Digest, Replace, FolderCopy,
// Profile, Clock, Session and Instance. Each section is implemented by the file of the same name
// under linux/ and under windows/ (Replace: linux/Replace.cpp, windows/Replace.cpp), each
// platform's private helpers and seams lying beside them in its folder; what both platforms do
// alike is written once under common/ (the folder form and the drive mapping in Paths.cpp, the
// temporary name in TempName.h, the profile text in ProfileText.cpp). A new call is declared in its
// section here, implemented in that section's file in both folders, and tested in the same section
// of tests/platform/PlatformTest.cpp; what only one platform can show goes to the file of the
// section's name under tests/platform/linux/ or tests/platform/windows/.
//
// This layer does not use Qt: the Windows build of it is compiled and tested
// with MinGW also where no Qt for Windows has been built.
//
// Paths are std::filesystem::path in the platform's native form: any bytes
// on Linux, UTF-16 on Windows. A name read from disk is never re-encoded on
// its way to a file operation, so a name that is not valid text still names
// the same file. Texts meant for people (DisplayText) are UTF-8.
//
// Windows resolves names without regard to letter case. On Linux the calls
// marked "case-blind" look for an existing entry that differs only in letter
// case and use it, so that the updater replaces ALPHA.DLL instead of creating
// alpha.dll beside it. An exact match always wins over a case-blind one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Path = std::filesystem::path;

// ---------------------------------------------------------------------------
// Paths: paths and drives

// Maps a Windows path text ("C:\Norvale\GTarvo\", "c:\atu.txt") to a native
// path. On Linux drive X: is <drive mount root>/x (letter in lower case, the
// mount root being /mnt as WSL mounts drives) and backslashes become slashes;
// a trailing backslash stays a trailing separator. On Windows it is the path
// itself. The text is Windows-1252.
Path FromWindowsPath(std::string_view windowsPath);

// For tests: the folder that stands for the drives, so that tests never touch
// the real /mnt or C:. Drive X: is then <mountRoot>/x on both platforms, and
// DriveRootOf gives <mountRoot>/x/ for a file below it. The program itself
// never calls it.
void SetDriveMountRootForTesting(const Path& mountRoot);

// The folder form of a path: the same path, ending with exactly one native
// separator ("/mnt/c/Sistemas" -> "/mnt/c/Sistemas/", "C:\" stays "C:\").
Path AsFolder(const Path& path);

// The full path of the running program's own file, in its plain long form.
// On Windows the system may give it as "\\?\X:\...", "\\?\UNC\server\share\..."
// or with short 8.3 names (a program started through such a path); the
// result is always "X:\..." or "\\server\share\..." with the long names, so
// that the source folder, the profile file and the log's place derived from
// it are paths that every file call and the texts shown take as they are.
Path OwnExecutablePath();

// Whether two names, or two relative paths, name the same entry as the file
// system compares names: on Windows without regard to letter case (ordinal,
// as NTFS compares), on Linux byte for byte.
bool SameName(const Path& a, const Path& b);

// Whether a listed name is the updater's own file name. Windows compares as
// its file system does, without regard to letter case: the running program's
// name is given as it was typed at launch ("pravex" gives "pravex.EXE") while
// the listing gives it as stored ("Pravex.exe"). Linux compares exact bytes.
bool IsOwnFileName(const Path& listedName, const Path& ownFileName);

// The root of the drive or share holding `file`, in folder form: on Windows
// "D:\" for D:\Release\Pravex.exe and "\\server\share\" for a file below
// \\server\share, also when the path has the "\\?\" or "\\?\UNC\" prefix of
// those forms; on Linux "<mount root>/x/" when the file lies under
// "<mount root>/x/", else "/".
Path DriveRootOf(const Path& file);

// The name or path as text for people, UTF-8. Bytes that are not valid UTF-8
// become U+FFFD, and control characters (CR, LF, tab, ...) become U+FFFD too,
// so that a name can never start a new log line.
std::string DisplayText(const Path& path);

// A path from UTF-8 text (for example a folder chosen in a dialog).
Path PathFromUtf8(std::string_view utf8);

// ---------------------------------------------------------------------------
// Files: files and folders

// Case-blind: `folder` / `name` as the file system would resolve it. When an
// entry of `folder` matches `name` exactly, or differs only in letter case,
// the result names that entry; otherwise it is `folder` / `name`. On Windows
// it is always `folder` / `name`.
Path ResolveCaseBlind(const Path& folder, const Path& name);

// True when the path exists and is not a folder. A symbolic link counts as
// what it points to. Not case-blind: callers resolve first.
bool IsFile(const Path& path);

// True when the path exists and is a folder (a link to a folder counts).
bool IsFolder(const Path& path);

struct Outcome {
  bool ok = true;
  std::string reason;  // the system's own text for the failure, UTF-8; empty when ok
};

struct FolderEntry {
  Path name;       // as stored on disk, without the folder
  bool hidden;     // Windows hidden attribute; on Linux a name starting with "."
  bool system;     // Windows system attribute; on Linux anything that is neither
                   // a regular file nor a folder (fifo, socket, device, broken link)
  bool directory;  // a folder; a link counts as what it points to
};

struct FolderListing {
  std::vector<FolderEntry> entries;
  // Not ok when the system could not list the folder (missing, no permission
  // to read it, a share gone mid-way): the entries are then those listed
  // before the failure, if any. An empty folder is ok with no entries.
  Outcome outcome;
};

// Every entry of `folder` except "." and "..", in no particular order.
FolderListing ListFolder(const Path& folder);

// Renames `from` to `to` unless something named `to` exists already,
// judged case-blind. Never replaces a file.
bool RenameNoReplace(const Path& from, const Path& to);

// Creates exactly one folder; a missing parent is not created.
bool CreateSingleFolder(const Path& path);

// Deletes one file (not a folder). A read-only file stays (on Linux: one
// whose owner has no write permission).
bool RemoveFile(const Path& path);

// Reads `file` once from its start to its end, handing each block read (of
// up to 1 MiB) to `block` in order. Others may go on reading and writing the
// file meanwhile (on Windows it is opened with full sharing). Not ok when the
// file could not be opened or read to its end.
using FileBlock = std::function<void(const char* data, std::size_t size)>;
Outcome ReadFileInBlocks(const Path& file, const FileBlock& block);

// ---------------------------------------------------------------------------
// Digest: SHA-256 from the system's own cryptography

// A SHA-256 digest, its 32 bytes in the order the standard gives them.
using Sha256Digest = std::array<unsigned char, 32>;

// The SHA-256 of a stream of bytes fed in parts of any size: OpenSSL's EVP
// digests on Linux, CNG (bcrypt.dll) on Windows. Throws std::runtime_error
// when the system cannot give a SHA-256 at all.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, std::size_t size);
  // The digest of everything fed; called once, last.
  Sha256Digest Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

struct FileDigest {
  Outcome outcome;  // not ok when the file could not be opened or read to its end
  Sha256Digest digest{};
};

// The SHA-256 of the whole content of `file`, read as ReadFileInBlocks reads it.
FileDigest DigestOfFile(const Path& file);

// ---------------------------------------------------------------------------
// Replace: the safe replacement of one file

// Waits `milliseconds` before the next attempt at replacing a destination
// that another program has in use. The window, which makes its copies on a
// helper thread, passes one that has its state panel say so and sleeps;
// without one the calling thread sleeps.
using InUseWait = std::function<void(int milliseconds)>;

// The reason given when a destination stays in use by another program; on
// Windows the names of the programs that hold it follow when known.
inline constexpr std::string_view kInUseReason = "o arquivo está em uso por outro programa";

// The reason given when a copy's content differs from the digest it was to
// have: the release file changed, or was cut short, after it was checked.
inline constexpr std::string_view kDamagedReason = "danificado ou incompleto";

// Copies `from` over `to`, replacing an existing `to`. The copy goes to a
// hidden temporary file in the folder of `to`, is flushed to the disk and is
// renamed over `to` in one step, so that `to` is either the old file or the
// complete new one, also after a power cut; on failure the temporary file is
// removed and `to` is as it was. Temporary files that an earlier, killed copy
// to `to` left beside it are removed first (only those bearing this layer's
// temporary name for `to`). A read-only `to` is not replaced (the reason is
// the system's text for access denied): on Linux a file whose owner has no
// write permission counts as read-only. A `to` that is a symbolic link is
// replaced, never written through. Contents, permission bits and the
// modification time are those of `from`. `to` is used as given: callers
// resolve it case-blind first.
//
// With `expected`, the copy's content is checked against that digest before
// it replaces `to`: the temporary file is read back and hashed once it is
// written (on Windows once it is flushed). A copy that differs is removed and
// `to` stays as it was; the reason is kDamagedReason.
//
// On Windows the copy carries what CopyFile carries (alternate data streams,
// encryption), and a replaced `to` keeps its permissions. An existing `to`
// that is read-only, hidden or a folder is refused at once, as CopyFile
// refuses it (access denied), and so is one whose permissions do not let
// this user delete it. Refusals that end when another program lets go (a
// scanner or reader holding `to` or the temporary file, a running program, a
// loaded DLL) are tried again after each of up to five waits of one second;
// when the last try still fails, the reason is kInUseReason if a handle
// without delete sharing or a running program holds `to`, followed by the
// names of the programs that hold it, as the Restart Manager gives them,
// between parentheses and joined by commas ("... (GTarvo.exe)"), and the
// system's text otherwise. Linux replaces a file in use, so it never waits.
Outcome CopyFileReplacing(const Path& from, const Path& to, const InUseWait& waitWhileInUse = {},
                          const Sha256Digest* expected = nullptr);

// Writes `bytes` as the whole content of `to`, replacing an existing file the
// same safe way as CopyFileReplacing. On Windows a `to` in use is waited for
// as there, with `waitWhileInUse` (without one the calling thread sleeps).
Outcome WriteFileReplacing(const Path& to, std::string_view bytes,
                           const InUseWait& waitWhileInUse = {});

// For the log file only: as WriteFileReplacing, but when no temporary file can
// be made beside an existing `to` that can be written (a standard user on
// Windows may change an existing file in the root of C: but not create one
// there), `to` is written in place. Installed files are never written in
// place: a failure half-way would leave them cut short.
Outcome WriteFileReplacingOrInPlace(const Path& to, std::string_view bytes,
                                    const InUseWait& waitWhileInUse = {});

// ---------------------------------------------------------------------------
// FolderCopy: the copy of a whole folder

// Copies the folder `from`, with everything in it, into the folder `to`:
// `to` is created when it is missing, and when it exists the copy merges into
// it (files replaced, new ones added, subfolders merged, other files kept).
// On Windows this is the shell's folder copy (SHFileOperation, FO_COPY, owned
// by `ownerWindow`) of the contents of `from` (`from`\*); when the shell
// reports a failure or an abort, the result is one failure for the folder
// itself (an empty relative path) with the shell's code. On Linux files are
// replaced the safe way of CopyFileReplacing, read-only ones included, as the
// shell's "yes to all" does. Returns the files that could not be copied, each
// with its path relative to `from` and the reason. A `from` that is missing
// (the system says it is not found) or is not a folder copies nothing,
// creates nothing and returns nothing; on Windows the shell is not called. A
// `from` that exists but cannot be listed (its permissions, a share gone) is
// one failure with `notListed` set, and nothing is copied or created; on
// Linux a subfolder that cannot be listed is one such failure too.
struct CopyFailure {
  Path relativePath;
  std::string reason;
  // The folder at relativePath could not be listed: none of its files was
  // copied. Otherwise the file (or, for an empty path on Windows, the
  // shell's copy as a whole) could not be copied.
  bool notListed = false;
};
std::vector<CopyFailure> ShellCopyFolder(const Path& from, const Path& to, void* ownerWindow);

// ---------------------------------------------------------------------------
// Profile: the profile file

// The value of `key` in `section` of the INI file `iniFile`, with the meaning
// of GetPrivateProfileString: section and key names match without regard to
// case, blanks around names and values are trimmed, one pair of enclosing
// quotes is removed, the first match wins, comment lines are ignored;
// `fallback` when the file, the section or the key is missing. A UTF-8
// byte-order mark at the start of the file is ignored. Bytes as in the file.
std::string ReadProfileString(const Path& iniFile, std::string_view section, std::string_view key,
                              std::string_view fallback);

// ---------------------------------------------------------------------------
// Clock: the clock

struct TimeOfDay {
  int hour;    // 0-23
  int minute;  // 0-59
  int second;  // 0-59
};

// The local wall-clock time of day.
TimeOfDay LocalTimeOfDay();

// The user's time separator (":" on Linux; the locale's on Windows), UTF-8.
std::string LocalTimeSeparator();

// ---------------------------------------------------------------------------
// Session: the end of the user's session (shutdown, restart, logoff)

// While a run refuses the session's end, the reason the system shows for it
// where it shows one: on Windows, the shutdown screen lists `window` (the
// native handle of a top-level window) with `reason` (UTF-8), through
// ShutdownBlockReasonCreate. False when the system refused it. The refusal
// itself is the toolkit's answer to the session's query; Linux shows no
// reason, and this does nothing there.
bool ShowSessionEndBlockReason(void* window, std::string_view reason);

// Withdraws the reason: the session may end as usual.
void ClearSessionEndBlockReason(void* window);

// ---------------------------------------------------------------------------
// Instance: one run at a time on the workstation

// The claim on the workstation's one run, taken when the object is made.
// While it lives, a claim made by any other process of the machine, of any
// user and any session, finds the run taken (OtherRunOn). The claim ends with
// the object or with the process, however that ends (a kill, a crash, a
// power cut): nothing is left that a later claim would take for a run.
//
// On Windows the claim is the mutex Global\NorvalePravexRun, which every user
// may open: one already there, or one that the system refuses to open (made
// by another user's session with other permissions), is a run under way. On
// Linux it is an advisory lock (flock) on /run/lock/norvale-pravex.lock,
// opened without following a link, never truncated, created readable by
// every user, so that any user's claim meets any other's; nothing is written
// into it, and the file stays after the run.
//
// Where the system lets the claim be neither taken nor found (no lock folder,
// a name that something other than a claim has taken), nothing is claimed
// and OtherRunOn() is false: the run goes on as it would without the claim.
class RunClaim {
 public:
  RunClaim();
  ~RunClaim();
  RunClaim(const RunClaim&) = delete;
  RunClaim& operator=(const RunClaim&) = delete;

  // Another process holds the run; this object holds nothing.
  bool OtherRunOn() const { return otherRunOn_; }
  // This object holds the run.
  bool Held() const { return held_; }

 private:
  std::intptr_t handle_ = -1;  // the lock's file descriptor, or the mutex's HANDLE
  bool held_ = false;
  bool otherRunOn_ = false;
};

// For tests: the claims made from now on go by `place` instead of the
// workstation's own, so that a test's claims meet only each other, never a
// real run's or another test's. On Linux `place` is the lock file's path, on
// Windows the mutex's name. Empty: the workstation's own again.
void SetRunClaimPlaceForTesting(const Path& place);

// Brings the window of the run under way to the front, where the system lets
// a program do so: on Windows the visible top-level window of another process
// titled `windowTitle` (UTF-8), or the box or dialog it has open, restored
// first when minimised. Windows lets the foreground process (a program the
// user has just started is one) give the foreground to another window; a
// run in another user's session has no window here. False when no such
// window was found or the system refused. On Linux it does nothing and gives
// false: the system itself has no such call (under X only the window manager
// may choose to honour a request to activate another program's window, and
// the second start has no display connection by then).
bool BringRunningWindowToFront(std::string_view windowTitle);

}  // namespace platform
