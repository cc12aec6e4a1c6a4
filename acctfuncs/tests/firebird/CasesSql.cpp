// Writes the shared cases as Firebird SQL, so that the server is checked
// against the same table as the library itself, and compares the legacy
// functions (PlnCtaFormat...) with the UDR routines declared beside them
// (PlnCtaFormatUdr...) over generated codes.
//
//   lumidra_cases_sql setup [CHARSET] tables FORMAT_CASES and CUT_CASES, filled,
//                                     their texts of CHARSET (default NONE)
//   lumidra_cases_sql check [REPEATS] one query printing "ALL CASES HOLD" when
//                                     every case, each called REPEATS times
//                                     (default 1), gives its expected result
//                                     in both forms, and the failing cases
//                                     otherwise
//   lumidra_cases_sql generate COUNT  table GENERATED_CODES of COUNT random
//                                     codes and masks, NULLs among them
//   lumidra_cases_sql compare PART PARTS
//                                     prints "THE FORMS AGREE" when both forms
//                                     give the same result for every generated
//                                     row whose ID is PART modulo PARTS, and
//                                     the rows where they differ otherwise
#include "AccountCases.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

namespace {

using namespace lumidra::cases;

std::string Literal(const char* text) {
  if (text == nullptr) return "NULL";
  std::string out = "'";
  for (const char* c = text; *c != '\0'; ++c)
    out += *c == '\'' ? std::string("''") : std::string(1, *c);
  return out + "'";
}

std::string Literal(std::string_view text) { return Literal(std::string(text).c_str()); }

void PrintSetup(const char* charset) {
  const std::string text = std::string("VARCHAR(110) CHARACTER SET ") + charset;
  std::printf(
      "CREATE TABLE FORMAT_CASES (ID INTEGER NOT NULL PRIMARY KEY, CODE %s, MASK %s, EXPECTED "
      "%s);\n",
      text.c_str(), text.c_str(), text.c_str());
  std::printf(
      "CREATE TABLE CUT_CASES (ID INTEGER NOT NULL PRIMARY KEY, CODE %s, EXPECTED_MAIN %s,"
      " EXPECTED_ROOT %s);\n",
      text.c_str(), text.c_str(), text.c_str());
  std::puts("COMMIT;");
  int id = 0;
  for (std::span<const FormatCase> table : {std::span<const FormatCase>(kFormatExamples),
                                            std::span<const FormatCase>(kFormatEdgeCases)}) {
    for (const auto& c : table) {
      std::printf("INSERT INTO FORMAT_CASES VALUES (%d, %s, %s, %s);\n", ++id,
                  Literal(c.code).c_str(), Literal(c.mask).c_str(), Literal(c.result).c_str());
    }
  }
  for (std::span<const CutCase> table :
       {std::span<const CutCase>(kCutExamples), std::span<const CutCase>(kCutEdgeCases)}) {
    for (const auto& c : table) {
      std::printf("INSERT INTO CUT_CASES VALUES (%d, %s, %s, %s);\n", ++id, Literal(c.code).c_str(),
                  Literal(c.main).c_str(), Literal(c.root).c_str());
    }
  }
  std::puts("COMMIT;");
}

// The SQL names of the two forms of the functions.
constexpr const char* kForms[] = {"", "Udr"};

void PrintCheck(long repeats) {
  const std::size_t formatCases = std::size(kFormatExamples) + std::size(kFormatEdgeCases);
  const std::size_t cutCases = std::size(kCutExamples) + std::size(kCutEdgeCases);
  // A recursive query stands in for a table of REPEATS rows.
  const std::string repeated =
      "(WITH RECURSIVE R(N) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM R WHERE N "
      "< " +
      std::to_string(repeats) + ") SELECT N FROM R)";
  std::printf("SELECT CASE WHEN 1 = 1\n");
  for (const char* form : kForms) {
    std::printf(
        "  AND (SELECT COUNT(*) FROM FORMAT_CASES CROSS JOIN %s AS REPEATS\n"
        "    WHERE PlnCtaFormat%s(CODE, MASK) IS NOT DISTINCT FROM EXPECTED) = %zu\n"
        "  AND (SELECT COUNT(*) FROM CUT_CASES CROSS JOIN %s AS REPEATS\n"
        "    WHERE PlnCtaMain%s(CODE) IS NOT DISTINCT FROM EXPECTED_MAIN\n"
        "      AND PlnCtaRoot%s(CODE) IS NOT DISTINCT FROM EXPECTED_ROOT) = %zu\n",
        repeated.c_str(), form, formatCases * repeats, repeated.c_str(), form, form,
        cutCases * repeats);
  }
  std::puts("  THEN 'ALL CASES HOLD' ELSE 'SOME CASES FAIL' END AS VERDICT FROM RDB$DATABASE;");
  for (const char* form : kForms) {
    std::printf(
        "SELECT '%s' AS FORM, ID, CODE, MASK, EXPECTED, PlnCtaFormat%s(CODE, MASK) AS GOT FROM "
        "FORMAT_CASES\n"
        "  WHERE PlnCtaFormat%s(CODE, MASK) IS DISTINCT FROM EXPECTED;\n"
        "SELECT '%s' AS FORM, ID, CODE, EXPECTED_MAIN, PlnCtaMain%s(CODE) AS GOT_MAIN, "
        "EXPECTED_ROOT,\n"
        "  PlnCtaRoot%s(CODE) AS GOT_ROOT FROM CUT_CASES WHERE PlnCtaMain%s(CODE) IS DISTINCT FROM "
        "EXPECTED_MAIN\n"
        "    OR PlnCtaRoot%s(CODE) IS DISTINCT FROM EXPECTED_ROOT;\n",
        form, form, form, form, form, form, form, form);
  }
}

// Codes of 0 to 12 groups: mostly short numbers and dots, with empty groups,
// doubled dots, other characters (a letter, a blank, a byte above 127),
// leading zeros and groups around the largest level; masks of nines, so that
// about half the codes fit. Each of code and mask is NULL in 1 row of 50.
void PrintGenerate(long count) {
  std::puts(
      "CREATE TABLE GENERATED_CODES (ID INTEGER NOT NULL PRIMARY KEY,\n"
      "  CODE VARCHAR(110) CHARACTER SET NONE, MASK VARCHAR(110) CHARACTER SET NONE);\n"
      "COMMIT;\n"
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS\n"
      "  DECLARE I INTEGER = 0;\n"
      "  DECLARE G INTEGER;\n"
      "  DECLARE GROUPS INTEGER;\n"
      "  DECLARE R DOUBLE PRECISION;\n"
      "  DECLARE CODE VARCHAR(400) CHARACTER SET NONE;\n"
      "  DECLARE MASK VARCHAR(400) CHARACTER SET NONE;\n"
      "BEGIN");
  std::printf("  WHILE (I < %ld) DO\n", count);
  std::puts(
      "  BEGIN\n"
      "    CODE = '';\n"
      "    MASK = '';\n"
      "    GROUPS = TRUNC(RAND() * 13);\n"
      "    G = 0;\n"
      "    WHILE (G < GROUPS) DO\n"
      "    BEGIN\n"
      "      R = RAND();\n"
      // Literals of different lengths would make a blank-padded CHAR.
      "      IF (G > 0) THEN CODE = CODE || CASE WHEN R < 0.85 THEN CAST('.' AS VARCHAR(2))\n"
      "        WHEN R < 0.91 THEN CAST('..' AS VARCHAR(2)) WHEN R < 0.95 THEN CAST('x.' AS "
      "VARCHAR(2))\n"
      "        WHEN R < 0.98 THEN CAST(' ' AS VARCHAR(2)) ELSE CAST(ASCII_CHAR(233) AS VARCHAR(2)) "
      "END;\n"
      "      R = RAND();\n"
      "      CODE = CODE || CASE WHEN R < 0.04 THEN '' WHEN R < 0.07 THEN '2147483647'\n"
      "        WHEN R < 0.09 THEN '2147483648' WHEN R < 0.12 THEN '0'\n"
      "        WHEN R < 0.15 THEN '000' || CAST(TRUNC(RAND() * 100) AS INTEGER)\n"
      "        ELSE CAST(TRUNC(RAND() * POWER(10, 1 + TRUNC(RAND() * 4))) AS INTEGER) END;\n"
      "      R = RAND();\n"
      "      IF (G > 0 AND R < 0.95) THEN MASK = MASK || '.';\n"
      "      MASK = MASK || CASE WHEN R < 0.70 THEN '9999' WHEN R < 0.80 THEN '99' WHEN R < 0.85 "
      "THEN '9'\n"
      "        WHEN R < 0.90 THEN '0999' WHEN R < 0.93 THEN '2147483647'\n"
      "        ELSE CAST(TRUNC(RAND() * 100000) AS INTEGER) END;\n"
      "      G = G + 1;\n"
      "    END\n"
      "    R = RAND();\n"
      "    IF (R < 0.08) THEN CODE = 'A' || CODE;\n"
      "    ELSE IF (R < 0.16) THEN CODE = CODE || '.';\n"
      "    ELSE IF (R < 0.20) THEN CODE = '.' || CODE || 'x';\n"
      "    INSERT INTO GENERATED_CODES VALUES (:I,\n"
      "      IIF(RAND() < 0.02, NULL, SUBSTRING(:CODE FROM 1 FOR 110)),\n"
      "      IIF(RAND() < 0.02, NULL, SUBSTRING(:MASK FROM 1 FOR 110)));\n"
      "    I = I + 1;\n"
      "  END\n"
      "END^\n"
      "SET TERM ;^\n"
      "COMMIT;");
}

void PrintCompare(long part, long parts) {
  const std::string differs =
      "PlnCtaFormat(CODE, MASK) IS DISTINCT FROM PlnCtaFormatUdr(CODE, MASK)\n"
      "  OR PlnCtaMain(CODE) IS DISTINCT FROM PlnCtaMainUdr(CODE)\n"
      "  OR PlnCtaRoot(CODE) IS DISTINCT FROM PlnCtaRootUdr(CODE)";
  const std::string rows =
      "FROM GENERATED_CODES WHERE MOD(ID, " + std::to_string(parts) + ") = " + std::to_string(part);
  std::printf(
      "SELECT CASE WHEN COUNT(*) = 0 THEN 'THE FORMS AGREE' ELSE 'THE FORMS DIFFER' END AS "
      "VERDICT\n"
      "  %s AND (%s);\n",
      rows.c_str(), differs.c_str());
  std::printf(
      "SELECT FIRST 20 ID, CODE, MASK, PlnCtaFormat(CODE, MASK), PlnCtaFormatUdr(CODE, MASK),\n"
      "  PlnCtaMain(CODE), PlnCtaMainUdr(CODE), PlnCtaRoot(CODE), PlnCtaRootUdr(CODE)\n"
      "  %s AND (%s);\n",
      rows.c_str(), differs.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "setup") == 0) {
    PrintSetup(argc >= 3 ? argv[2] : "NONE");
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "check") == 0) {
    const long repeats = argc >= 3 ? std::strtol(argv[2], nullptr, 10) : 1;
    if (repeats < 1 || repeats > 1000) {
      std::fputs("lumidra_cases_sql: REPEATS must lie between 1 and 1000\n", stderr);
      return 2;
    }
    PrintCheck(repeats);
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "generate") == 0) {
    PrintGenerate(std::strtol(argv[2], nullptr, 10));
    return 0;
  }
  if (argc >= 4 && std::strcmp(argv[1], "compare") == 0) {
    const long part = std::strtol(argv[2], nullptr, 10);
    const long parts = std::strtol(argv[3], nullptr, 10);
    if (parts < 1 || part < 0 || part >= parts) {
      std::fputs("lumidra_cases_sql: PART must lie between 0 and PARTS - 1\n", stderr);
      return 2;
    }
    PrintCompare(part, parts);
    return 0;
  }
  std::fputs(
      "usage: lumidra_cases_sql setup [CHARSET] | check [REPEATS] | generate COUNT | compare PART "
      "PARTS\n",
      stderr);
  return 2;
}
