// SHA-256 on Linux: OpenSSL's EVP digests (libcrypto), which use the
// processor's SHA instructions where it has them.
#include <openssl/evp.h>

#include <stdexcept>

#include "Platform.h"

namespace platform {

struct Sha256::State {
  EVP_MD_CTX* context = nullptr;
  ~State() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  state_->context = EVP_MD_CTX_new();
  if (state_->context == nullptr || EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 indisponível (OpenSSL)");
}

Sha256::~Sha256() = default;

void Sha256::Update(const void* data, std::size_t size) {
  if (size > 0 && EVP_DigestUpdate(state_->context, data, size) != 1)
    throw std::runtime_error("SHA-256 indisponível (OpenSSL)");
}

Sha256Digest Sha256::Finish() {
  Sha256Digest digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(state_->context, digest.data(), &length) != 1 || length != digest.size())
    throw std::runtime_error("SHA-256 indisponível (OpenSSL)");
  return digest;
}

}  // namespace platform
