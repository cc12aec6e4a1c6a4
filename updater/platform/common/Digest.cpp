// The digest of a file, alike on both platforms: its blocks as the
// platform's Files section reads them, hashed by its Digest section.
#include "Platform.h"

namespace platform {

FileDigest DigestOfFile(const Path& file) {
  FileDigest result;
  Sha256 hash;
  result.outcome =
      ReadFileInBlocks(file, [&](const char* data, std::size_t size) { hash.Update(data, size); });
  if (result.outcome.ok) result.digest = hash.Finish();
  return result;
}

}  // namespace platform
