// Safe file replacement on Linux: the new content goes to a temporary file
// beside the destination, is flushed to the disk and is renamed over it in
// one step, so that an installed file is either the old one or the complete
// new one, after a kill or a power cut alike.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "Errors.h"
#include "KernelCalls.h"
#include "Platform.h"
#include "ReadOnly.h"
#include "Replace.h"
#include "TempName.h"

namespace platform {
namespace {

using linux_detail::Failed;
using linux_detail::ReadOnlyDestination;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now; the error of close() matters for the last writes.
  int Close() {
    const int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// A new file beside `to`, hidden, named after it (TempName.h) and created
// exclusively.
struct TempFile {
  FileDescriptor fd;
  Path path;
};

// A run that was killed while it copied leaves its temporary file behind.
// Before `to` is written anew, the regular files beside it that bear this
// updater's temporary name for `to` go; nothing else is touched.
void RemoveLeftoverTemps(const Path& to) {
  const Path folder = to.parent_path();
  const std::string prefix = temp_name::PrefixForFile(to);
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(dir)) {
    if (!temp_name::IsTempName(std::string_view(entry->d_name), std::string_view(prefix))) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode)) {
      leftovers.emplace_back(entry->d_name);
    }
  }
  for (const std::string& name : leftovers) ::unlinkat(::dirfd(dir), name.c_str(), 0);
  ::closedir(dir);
}

int CreateTempBeside(const Path& to, TempFile& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp.path = temp_name::NewPathBeside(to);
    const int fd = ::open(temp.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temp.fd.Reset(fd);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Through the kernel-call seam, so that a test can see what is flushed when.
int Flush(int fd) { return linux_detail::KernelCallsInUse().fsync(fd); }

int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

// An in-kernel copy goes in slices of this size at most, so that one call
// does not stay in the kernel for the whole of a large file. On a local disk
// the extra calls cost nothing measurable.
constexpr std::size_t kSlice = std::size_t{4} << 20;

int CopyByReadWrite(int in, int out) {
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (const int err = WriteAll(out, buffer.data(), static_cast<std::size_t>(got))) return err;
  }
}

// What CheckWritten returns for a copy whose content differs from the digest
// it was to have; never an errno value.
constexpr int kDigestDiffers = -2;

// The temporary file read back from its start through its own descriptor
// once the copy is written, and hashed: what is checked is what the file
// holds. The copy itself stays in the kernel, which on this path costs much
// less than passing every block through this process.
int CheckWritten(int out, const Sha256Digest& expected) {
  Sha256 hash;
  std::vector<char> buffer(1 << 20);
  off_t at = 0;
  for (;;) {
    const ssize_t got = ::pread(out, buffer.data(), buffer.size(), at);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    hash.Update(buffer.data(), static_cast<std::size_t>(got));
    at += got;
  }
  return hash.Finish() == expected ? 0 : kDigestDiffers;
}

bool KernelCopyUnsupported(int err) {
  return err == EXDEV || err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == EBADF;
}

// One kind of in-kernel copy, a slice per call, to the end of the file: 0
// when the file is copied, an errno when the copy failed, kTryNext when this
// kind of copy does not work here and nothing has been copied yet.
constexpr int kTryNext = -1;
template <typename CopySlice>
int CopyInSlices(CopySlice copySlice, bool& anyCopied) {
  for (;;) {
    const ssize_t copied = copySlice();
    if (copied == 0) return 0;
    if (copied > 0) {
      anyCopied = true;
      continue;
    }
    if (errno == EINTR) continue;
    if (anyCopied || !KernelCopyUnsupported(errno)) return errno;
    return kTryNext;
  }
}

// In-kernel copies first (reflinks where the file system has them); plain
// reads and writes where neither copy_file_range nor sendfile works. Every
// call copies one slice at most.
int CopyContents(int in, int out) {
  const linux_detail::KernelCalls& kernel = linux_detail::KernelCallsInUse();
  bool anyCopied = false;
  int result = CopyInSlices(
      [&] { return kernel.copyFileRange(in, nullptr, out, nullptr, kSlice, 0); }, anyCopied);
  if (result != kTryNext) return result;
  result = CopyInSlices([&] { return kernel.sendFile(out, in, nullptr, kSlice); }, anyCopied);
  if (result != kTryNext) return result;
  return CopyByReadWrite(in, out);
}

// Opens a regular file for reading without blocking on a fifo.
int OpenSource(const Path& from, FileDescriptor& fd, struct stat& st) {
  fd.Reset(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return errno;
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  return 0;
}

// Lets go of the cached pages of the file about to be replaced, as cp's
// truncation does: the copy then writes into the memory just freed rather than
// growing the cache by a second copy of the file, which on a large file costs
// more than the copy itself. Only the cache is touched, never the file; links
// and special files are left alone.
void ReleaseCachedPages(const Path& to) {
  struct stat st;
  if (::lstat(to.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  FileDescriptor fd(::open(to.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (fd.valid() && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) {
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_DONTNEED);
  }
}

// A read-only file (ReadOnly.h) is not replaced.
bool IsReadOnlyFile(const Path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && linux_detail::IsReadOnlyMode(st);
}

// Makes the rename itself durable. A failure here is not reported: the file
// has been replaced already, and most file systems that refuse to flush a
// folder commit their renames in order anyway.
void FlushFolderOf(const Path& file) {
  const Path folder = file.parent_path();
  FileDescriptor fd(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) Flush(fd.get());
}

// Writes the temporary file with `fill`, flushes it to the disk and renames
// it over `to`, then flushes the folder: after a power cut `to` is the old
// file or the whole new one, never a name without its data. On any failure
// the temporary file is removed and `to` is left alone.
template <typename Fill>
Outcome ReplaceThroughTemp(const Path& to, ReadOnlyDestination readOnly, Fill fill) {
  if (to.filename().empty()) return Failed(EISDIR);
  if (readOnly == ReadOnlyDestination::kRefuse && IsReadOnlyFile(to)) return Failed(EACCES);
  RemoveLeftoverTemps(to);
  TempFile temp;
  if (const int err = CreateTempBeside(to, temp)) return Failed(err);
  int err = fill(temp.fd.get());
  if (err == 0 && Flush(temp.fd.get()) != 0) err = errno;
  if (temp.fd.Close() != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.path.c_str(), to.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.path.c_str());
    if (err == kDigestDiffers) return {false, std::string(kDamagedReason)};
    return Failed(err);
  }
  FlushFolderOf(to);
  return {};
}

// The mode of an installed copy: the release file's, with the owner's write
// permission always. A release file without it (copied from a CD, or
// protected on the server) would otherwise be installed read-only, and every
// later update of it refused (ReadOnly.h).
mode_t InstalledMode(const struct stat& source) { return (source.st_mode & 0777) | S_IWUSR; }

}  // namespace

Outcome linux_detail::CopyReplacing(const Path& from, const Path& to, ReadOnlyDestination readOnly,
                                    const Sha256Digest* expected) {
  FileDescriptor in;
  struct stat st;
  if (const int err = OpenSource(from, in, st)) return Failed(err);
  ReleaseCachedPages(to);
  return ReplaceThroughTemp(to, readOnly, [&](int out) {
    if (const int err = CopyContents(in.get(), out)) return err;
    if (expected != nullptr) {
      if (const int err = CheckWritten(out, *expected)) return err;
    }
    if (::fchmod(out, InstalledMode(st)) != 0) return errno;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out, times) != 0) return errno;
    return 0;
  });
}

// A file in use is replaced like any other on Linux: nothing to wait for.
Outcome CopyFileReplacing(const Path& from, const Path& to, const InUseWait& /*waitWhileInUse*/,
                          const Sha256Digest* expected) {
  return linux_detail::CopyReplacing(from, to, ReadOnlyDestination::kRefuse, expected);
}

Outcome WriteFileReplacing(const Path& to, std::string_view bytes,
                           const InUseWait& /*waitWhileInUse*/) {
  return ReplaceThroughTemp(to, ReadOnlyDestination::kRefuse,
                            [&](int out) { return WriteAll(out, bytes.data(), bytes.size()); });
}

namespace {

bool IsRegularFileItself(const Path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool TempFileCanBeMadeBeside(const Path& to) {
  TempFile temp;
  if (CreateTempBeside(to, temp) != 0) return false;
  ::unlink(temp.path.c_str());
  return true;
}

}  // namespace

Outcome WriteFileReplacingOrInPlace(const Path& to, std::string_view bytes,
                                    const InUseWait& /*waitWhileInUse*/) {
  const Outcome replaced = WriteFileReplacing(to, bytes);
  if (replaced.ok || !IsRegularFileItself(to) || IsReadOnlyFile(to) ||
      TempFileCanBeMadeBeside(to)) {
    return replaced;
  }
  FileDescriptor out(::open(to.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!out.valid()) return Failed(errno);
  int err = WriteAll(out.get(), bytes.data(), bytes.size());
  if (err == 0 && Flush(out.get()) != 0) err = errno;
  if (out.Close() != 0 && err == 0) err = errno;
  return err == 0 ? Outcome{} : Failed(err);
}

}  // namespace platform
