// The three account-code functions, written once and called by both front
// ends: the legacy external functions (Lumidra.cpp) and the UDR routines
// (LumidraUdr.cpp). Each works in place on NUL-terminated texts as the
// contract at the top of Lumidra.cpp says; a null pointer in gives null out.
#pragma once

namespace lumidra {

// code must offer kFormatBufferSize bytes; mask is only read.
char* FormatCode(char* code, const char* mask);
char* ParentCode(char* code);
char* RootCode(char* code);

}  // namespace lumidra
