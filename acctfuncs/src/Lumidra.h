// The three SQL functions that a database server resolves in Lumidra by name.
// Their contract is told at the top of Lumidra.cpp.
#pragma once

#if defined(_WIN32)
#define LUMIDRA_EXPORT __declspec(dllexport)
#define LUMIDRA_CALL __cdecl
#else
#define LUMIDRA_EXPORT __attribute__((visibility("default")))
#define LUMIDRA_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

LUMIDRA_EXPORT char* LUMIDRA_CALL PlnCtaFormat(char* code, const char* mask);
LUMIDRA_EXPORT char* LUMIDRA_CALL PlnCtaMain(char* code);
LUMIDRA_EXPORT char* LUMIDRA_CALL PlnCtaRoot(char* code);

#ifdef __cplusplus
}
#endif
