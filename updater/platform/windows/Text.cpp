#include "Text.h"

#include <climits>
#include <string>

#include "Utf8.h"
#include "Handles.h"

namespace platform::windows_detail {
namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

int LengthOf(std::size_t size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

}  // namespace

std::string Utf8Of(std::wstring_view text, bool replaceControls) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t codePoint = static_cast<char16_t>(text[i]);
    if (IsHighSurrogate(codePoint) && i + 1 < text.size() &&
        IsLowSurrogate(static_cast<char16_t>(text[i + 1]))) {
      codePoint =
          0x10000 + ((codePoint - 0xD800) << 10) + (static_cast<char16_t>(text[i + 1]) - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(codePoint) || IsLowSurrogate(codePoint)) {
      codePoint = utf8::kReplacementCharacter;
    }
    if (replaceControls && utf8::IsControl(codePoint)) codePoint = utf8::kReplacementCharacter;
    utf8::Append(out, codePoint);
  }
  return out;
}

std::wstring WideOfUtf8(std::string_view utf8Text) {
  if (utf8Text.empty()) return {};
  const int size = LengthOf(utf8Text.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8Text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8Text.data(), size, wide.data(), length);
  return wide;
}

std::optional<std::string> AnsiOf(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int size = LengthOf(text.size());
  BOOL lossy = FALSE;
  const int length = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr,
                                           0, nullptr, &lossy);
  if (length <= 0 || lossy) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, ansi.data(), length,
                        nullptr, &lossy);
  return ansi;
}

std::wstring OneLine(std::wstring_view text) {
  auto isBlank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  auto isBreak = [](wchar_t c) { return c == L'\r' || c == L'\n'; };
  std::wstring line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (!isBlank(text[i]) && !isBreak(text[i])) {
      line += text[i++];
      continue;
    }
    std::size_t end = i;
    bool hasBreak = false;
    while (end < text.size() && (isBlank(text[end]) || isBreak(text[end]))) {
      hasBreak = hasBreak || isBreak(text[end]);
      ++end;
    }
    if (end == text.size()) break;  // trailing blanks and breaks
    if (hasBreak) {
      line += L' ';
    } else {
      line.append(text.substr(i, end - i));
    }
    i = end;
  }
  return line;
}

namespace {

// The system's text for `error` in `language`; empty when there is none in
// that language.
std::wstring SystemText(DWORD error, DWORD language) {
  LocalMemory<wchar_t> message;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, language, reinterpret_cast<wchar_t*>(message.out()), 0, nullptr);
  if (length == 0 || message.get() == nullptr) return {};
  return OneLine(std::wstring_view(message.get(), length));
}

}  // namespace

// The log is Portuguese: Brazilian Portuguese first, then the language the
// system chooses (the user's, the system's, English) where that text is not
// installed.
std::string ReasonOf(DWORD error) {
  std::wstring text = SystemText(error, MAKELANGID(LANG_PORTUGUESE, SUBLANG_PORTUGUESE_BRAZILIAN));
  if (text.empty()) text = SystemText(error, 0);
  if (text.empty()) return "erro " + std::to_string(error) + " do Windows";
  return Utf8Of(text, true);
}

}  // namespace platform::windows_detail
