// The edition of the installed system, from the letter PROGRAMA.INI gives
// under [PROGRAMA] Nome: "G" is the back office (Gerencial Tarvo, installed
// in C:\Norvale\GTarvo\); every other letter is the shop front (Comercial
// Tarvo, in C:\Norvale\Frente de caixa\), whose installation holds none of
// the back office's programs.
#pragma once

#include <string_view>

namespace core {

struct Edition {
  bool backOffice;
  // The installation's usual folder, as a Windows path text.
  std::string_view defaultFolder;
  // The system's name in the log and the prompts, UTF-8.
  std::string_view displayName;
};

// The letter is compared exactly: "g" is not the back office.
Edition EditionFor(std::string_view letter);

}  // namespace core
