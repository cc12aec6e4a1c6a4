#include "Edition.h"

namespace core {

Edition EditionFor(std::string_view letter) {
  if (letter == "G") return {true, "C:\\Norvale\\GTarvo\\", "Gerencial Tarvo"};
  return {false, "C:\\Norvale\\Frente de caixa\\", "Comercial Tarvo"};
}

}  // namespace core
