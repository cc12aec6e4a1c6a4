/*
** LumidraUdr: the account-code functions of Lumidra as Firebird external
** routines of the UDR engine (Firebird 3 and later), declared by
** sql/declare-udr.sql:
**
**   CREATE OR ALTER FUNCTION PlnCtaFormat (
**       CODE VARCHAR(110) CHARACTER SET NONE, MASK VARCHAR(110) CHARACTER SET NONE)
**     RETURNS VARCHAR(110) CHARACTER SET NONE
**     EXTERNAL NAME 'LumidraUdr!PlnCtaFormat' ENGINE UDR;
**
** and the same for PlnCtaMain and PlnCtaRoot with CODE alone. The module
** exports only firebird_udr_plugin, through which the engine registers the
** three routines by these names.
**
** Each call hands every argument to the same functions the legacy library
** exports, the way the legacy declaration does: the value up to its first NUL,
** followed by a NUL, in a buffer of its own with room for 110 bytes and the
** NUL, which the function then rewrites. The result is the text at the
** returned pointer up to its NUL; a null pointer, or an SQL NULL argument, is
** SQL NULL. So both forms give the same result for every input.
*/
#define FB_UDR_STATUS_TYPE ::Firebird::ThrowStatusWrapper
#include <firebird/UdrCppEngine.h>

#include "AccountCode.h"
#include "AccountFunctions.h"

#include <cstring>

namespace {

// Firebird's character set number of NONE: the bytes pass unchanged.
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kTextBytes = lumidra::kFormatBufferSize;
using Text = ::Firebird::FbVarChar<kTextBytes>;

// One argument as a NUL-terminated text in memory of the call's own.
class ArgumentBuffer {
 public:
  explicit ArgumentBuffer(const Text& value) {
    // The engine never passes more than the declared 110 bytes.
    const std::size_t given = value.length < kTextBytes ? value.length : kTextBytes;
    const void* nul = std::memchr(value.str, '\0', given);
    const std::size_t length =
        nul == nullptr ? given
                       : static_cast<std::size_t>(static_cast<const char*>(nul) - value.str);
    std::memcpy(chars_, value.str, length);
    chars_[length] = '\0';
  }
  char* data() { return chars_; }

 private:
  char chars_[kTextBytes + 1];
};

void SetResult(const char* result, Text& out, ISC_SHORT& outNull) {
  if (result == nullptr) {
    outNull = FB_TRUE;
    return;
  }
  outNull = FB_FALSE;
  out.length = static_cast<ISC_USHORT>(std::strlen(result));
  std::memcpy(out.str, result, out.length);
}

// A cut of the one argument CODE, for the messages of PlnCtaMain and PlnCtaRoot.
template <typename In, typename Out>
void RunCut(char* (*cut)(char*), const In& in, Out& out) {
  if (in.codeNull) {
    out.resultNull = FB_TRUE;
    return;
  }
  ArgumentBuffer code(in.code);
  SetResult(cut(code.data()), out.result, out.resultNull);
}

}  // namespace

// FB_UDR_EXECUTE_FUNCTION names the call's status and context, which these
// routines never need.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// The parameters are taken as VARCHAR(110) CHARACTER SET NONE whatever the
// declaration says; the engine converts to them, or refuses a longer value.
FB_UDR_BEGIN_FUNCTION(PlnCtaFormat)
FB_UDR_MESSAGE(InMessage, (FB_INTL_VARCHAR(kTextBytes, kCharsetNone),
                           code)(FB_INTL_VARCHAR(kTextBytes, kCharsetNone), mask));
FB_UDR_MESSAGE(OutMessage, (FB_INTL_VARCHAR(kTextBytes, kCharsetNone), result));

FB_UDR_EXECUTE_FUNCTION {
  if (in->codeNull || in->maskNull) {
    out->resultNull = FB_TRUE;
    return;
  }
  ArgumentBuffer code(in->code);
  ArgumentBuffer mask(in->mask);
  SetResult(lumidra::FormatCode(code.data(), mask.data()), out->result, out->resultNull);
}
FB_UDR_END_FUNCTION

FB_UDR_BEGIN_FUNCTION(PlnCtaMain)
FB_UDR_MESSAGE(InMessage, (FB_INTL_VARCHAR(kTextBytes, kCharsetNone), code));
FB_UDR_MESSAGE(OutMessage, (FB_INTL_VARCHAR(kTextBytes, kCharsetNone), result));

FB_UDR_EXECUTE_FUNCTION { RunCut(lumidra::ParentCode, *in, *out); }
FB_UDR_END_FUNCTION

FB_UDR_BEGIN_FUNCTION(PlnCtaRoot)
FB_UDR_MESSAGE(InMessage, (FB_INTL_VARCHAR(kTextBytes, kCharsetNone), code));
FB_UDR_MESSAGE(OutMessage, (FB_INTL_VARCHAR(kTextBytes, kCharsetNone), result));

FB_UDR_EXECUTE_FUNCTION { RunCut(lumidra::RootCode, *in, *out); }
FB_UDR_END_FUNCTION

#pragma GCC diagnostic pop

FB_UDR_IMPLEMENT_ENTRY_POINT
