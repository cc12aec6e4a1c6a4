// A text in a heap allocation of an exact size, so that AddressSanitizer
// reports a read or write even one byte past what the host would provide.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace lumidra::testing {

// The room a server gives the first argument of PlnCtaFormat.
inline constexpr std::size_t kFormatBufferSize = 110;
// Fills the bytes behind a text's NUL, so that changes to them show.
inline constexpr char kFiller = '#';

class HeapText {
 public:
  // The text and its NUL, then filler up to size bytes (at least strlen + 1).
  HeapText(std::string_view text, std::size_t size)
      : size_(size < text.size() + 1 ? text.size() + 1 : size), bytes_(new char[size_]) {
    std::memset(bytes_.get(), kFiller, size_);
    if (!text.empty()) std::memcpy(bytes_.get(), text.data(), text.size());
    bytes_[text.size()] = '\0';
  }
  explicit HeapText(std::string_view text) : HeapText(text, text.size() + 1) {}

  char* data() { return bytes_.get(); }
  std::string_view bytes() const { return {bytes_.get(), size_}; }
  std::string_view text() const { return bytes_.get(); }

 private:
  std::size_t size_;
  std::unique_ptr<char[]> bytes_;
};

}  // namespace lumidra::testing
