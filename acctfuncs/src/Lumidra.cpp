/*
** Lumidra: SQL functions over dotted chart-of-accounts codes such as 1.01.003.
**
**   PlnCtaFormat(code, mask)  the code written to the level widths of the mask:
**                             PlnCtaFormat('1.2.3', '9.99.999') -> '1.02.003'
**   PlnCtaMain(code)          the parent, all levels but the last:
**                             PlnCtaMain('1.02.003') -> '1.02'
**   PlnCtaRoot(code)          the first level:
**                             PlnCtaRoot('1.02.003') -> '1'
**
** A database server loads this library by name and calls the functions with
** the C calling convention. Each takes pointers to NUL-terminated single-byte
** texts, writes its result into its first argument and returns that pointer,
** or returns a null pointer, which the server reports as SQL NULL. Nothing is
** allocated for a result and nothing is freed; there is no state, no
** configuration and no locale dependence, so any number of threads may call
** the functions at once as long as no two calls share an argument buffer.
**
** Levels. A digit is one of "0".."9", a dot is "."; every other byte is
** another character. PlnCtaFormat reads up to ten dot-separated groups of the
** code and of the mask as numbers (empty groups are skipped, leading zeros do
** not count, other characters are ignored and do not split a group). Level k
** of the mask gives level k of the code its largest value and its width, the
** number of digits of the mask level (at least 1: 999 -> 3, 09 -> 1, 0 -> 1).
**
** PlnCtaFormat(code, mask) returns null, leaving the code's buffer as it was,
** when a code level exceeds the mask level at the same position (any level
** beyond the mask's last one included), when the first code level is 0 (a
** code without digits included), when a group of code or mask exceeds
** 2147483647, or when either pointer is null. Otherwise it writes the levels,
** each left-padded with zeros to its width, up to the first level of 0, and a
** NUL over the start of the code's buffer. The result may be longer than the
** code given, up to 109 characters: THE FIRST ARGUMENT MUST HAVE ROOM FOR 110
** BYTES. The function never reads or writes beyond those 110 bytes, nor
** beyond the NUL of the mask, and never writes the mask.
**
** PlnCtaMain(code) and PlnCtaRoot(code) first filter the code in place: what
** lies before the first digit is dropped, and after it every byte other than
** a digit or a dot. Groups keep their written form, there is no limit to
** their number or length, and the text never becomes longer, so these two
** never write beyond the code's own NUL.
**   PlnCtaMain cuts at the last dot before the last digit; the parent keeps
**   any dot before that one ('1..2' -> '1.'). A code without digits gives the
**   empty text; a code of one level gives null, its buffer now the empty text.
**   PlnCtaRoot clears trailing dots and cuts at the first dot. A code of one
**   level, or without digits, gives null, its buffer holding the filtered code.
** Both rewrite the buffer even when they return null, and a null pointer
** gives null without touching anything. Bytes behind the new end of the text
** keep what they held, apart from the NULs that the cut writes.
**
** Declaring the functions in Firebird 3 (the script is sql/declare.sql):
**
**   DECLARE EXTERNAL FUNCTION PlnCtaFormat
**     CSTRING(110) CHARACTER SET NONE NULL, CSTRING(110) CHARACTER SET NONE NULL
**     RETURNS CSTRING(110) CHARACTER SET NONE
**     ENTRY_POINT 'PlnCtaFormat' MODULE_NAME 'Lumidra';
**
** CHARACTER SET NONE keeps the argument buffer at 110 bytes in any database;
** NULL passes SQL NULL as a null pointer; RETURNS CSTRING(110) without FREE_IT
** takes the returned pointer as it is.
*/
#include "Lumidra.h"

#include "AccountFunctions.h"

// The legacy external-function front end: the server calls these by name.
extern "C" {

char* LUMIDRA_CALL PlnCtaFormat(char* code, const char* mask) {
  return lumidra::FormatCode(code, mask);
}
char* LUMIDRA_CALL PlnCtaMain(char* code) { return lumidra::ParentCode(code); }
char* LUMIDRA_CALL PlnCtaRoot(char* code) { return lumidra::RootCode(code); }

}  // extern "C"
