// SHA-256 on Windows: CNG, the system's own cryptography (bcrypt.dll, in
// every Windows since Vista), with the algorithm provider opened once per
// process.
#include <windows.h>

#include <bcrypt.h>

#include <stdexcept>

#include "Platform.h"

namespace platform {

namespace {

[[noreturn]] void Unavailable() { throw std::runtime_error("SHA-256 indisponível (CNG)"); }

BCRYPT_ALG_HANDLE Provider() {
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE opened = nullptr;
    if (!BCRYPT_SUCCESS(
            ::BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
      return BCRYPT_ALG_HANDLE{};
    return opened;
  }();
  if (provider == nullptr) Unavailable();
  return provider;
}

// BCryptHashData takes a ULONG count: larger parts go in pieces of 1 GiB.
constexpr std::size_t kLargestPart = std::size_t{1} << 30;

}  // namespace

struct Sha256::State {
  BCRYPT_HASH_HANDLE hash = nullptr;
  ~State() {
    if (hash != nullptr) ::BCryptDestroyHash(hash);
  }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  // The hash object's memory is CNG's own (Windows 7 and later).
  if (!BCRYPT_SUCCESS(::BCryptCreateHash(Provider(), &state_->hash, nullptr, 0, nullptr, 0, 0)))
    Unavailable();
}

Sha256::~Sha256() = default;

void Sha256::Update(const void* data, std::size_t size) {
  auto* bytes = static_cast<UCHAR*>(const_cast<void*>(data));
  while (size > 0) {
    const std::size_t part = size < kLargestPart ? size : kLargestPart;
    if (!BCRYPT_SUCCESS(::BCryptHashData(state_->hash, bytes, static_cast<ULONG>(part), 0)))
      Unavailable();
    bytes += part;
    size -= part;
  }
}

Sha256Digest Sha256::Finish() {
  Sha256Digest digest{};
  if (!BCRYPT_SUCCESS(
          ::BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0)))
    Unavailable();
  return digest;
}

}  // namespace platform
