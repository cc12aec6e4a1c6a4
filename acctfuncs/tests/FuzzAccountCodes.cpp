// libFuzzer target over the three exported functions. The input is split at
// its first newline into a code and a mask; every argument lies in an
// exact-size heap buffer, so AddressSanitizer catches any byte read or
// written past what a server provides. Besides the properties below, every
// result and every byte of the buffers must equal the reference model's.
#include "HeapText.h"
#include "Lumidra.h"
#include "ReferenceModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using lumidra::testing::HeapText;
using lumidra::testing::kFormatBufferSize;

// A server passes texts: they end at their first NUL.
std::string_view AsText(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

bool OnlyDigitsAndDots(std::string_view text) {
  return text.find_first_not_of("0123456789.") == std::string_view::npos;
}

void Require(bool condition) {
  if (!condition) std::abort();
}

void FuzzFormat(std::string_view code, std::string_view mask) {
  HeapText codeBuffer(code.substr(0, kFormatBufferSize - 1), kFormatBufferSize);
  HeapText maskBuffer(mask);
  const std::string before(codeBuffer.bytes());
  const std::string maskBefore(maskBuffer.bytes());
  const lumidra::reference::Outcome expected = lumidra::reference::PlnCtaFormat(before, mask);

  char* result = PlnCtaFormat(codeBuffer.data(), maskBuffer.data());

  Require(maskBuffer.bytes() == maskBefore);
  Require((result == nullptr) == expected.null && codeBuffer.bytes() == expected.buffer);
  if (result == nullptr) {
    Require(codeBuffer.bytes() == before);
    return;
  }
  Require(result == codeBuffer.data());
  const std::string_view text = codeBuffer.text();
  Require(!text.empty() && OnlyDigitsAndDots(text));
  Require(codeBuffer.bytes().substr(text.size() + 1) ==
          std::string_view(before).substr(text.size() + 1));
}

void FuzzCut(char* (*cut)(char*), lumidra::reference::Outcome (*reference)(std::string),
             std::string_view code) {
  HeapText buffer(code);
  const lumidra::reference::Outcome expected = reference(std::string(buffer.bytes()));
  char* result = cut(buffer.data());
  Require(result == nullptr || result == buffer.data());
  Require((result == nullptr) == expected.null && buffer.bytes() == expected.buffer);
  Require(buffer.text().size() <= code.size() && OnlyDigitsAndDots(buffer.text()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\n');
  const std::string_view code = AsText(input.substr(0, split));
  const std::string_view mask =
      split == std::string_view::npos ? std::string_view() : AsText(input.substr(split + 1));

  FuzzFormat(code, mask);
  FuzzCut(&PlnCtaMain, &lumidra::reference::PlnCtaMain, code);
  FuzzCut(&PlnCtaRoot, &lumidra::reference::PlnCtaRoot, code);
  return 0;
}
