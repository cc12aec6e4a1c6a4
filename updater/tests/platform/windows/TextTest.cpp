// The system's texts on Windows: messages of several lines on one line, and
// Brazilian Portuguese first.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "Text.h"

namespace {

using platform::windows_detail::ReasonOf;

TEST(WindowsText, SystemMessagesOfSeveralLinesBecomeOneLine) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"Acesso negado.\r\n", L"Acesso negado."},
      {L"Primeira linha.\r\nSegunda linha.\r\n", L"Primeira linha. Segunda linha."},
      {L"Um \r\n\r\n  dois\ntr\u00EAs\r", L"Um dois tr\u00EAs"},
      {L"Sem  quebra, dois espa\u00E7os", L"Sem  quebra, dois espa\u00E7os"},
  };
  for (const auto& [message, line] : cases) {
    EXPECT_EQ(platform::windows_detail::OneLine(message), std::wstring(line));
  }
}

// Asked in Brazilian Portuguese first: Wine has it, where the system's own
// language would give "Access denied.".
TEST(WindowsText, SystemTextsComeInBrazilianPortugueseFirst) {
  EXPECT_EQ(ReasonOf(ERROR_ACCESS_DENIED), "Acesso negado.");
}

}  // namespace
