// Writes the shared cases as Firebird SQL, so that the server is checked
// against the same table as the library itself.
//
//   lumidra_cases_sql setup           tables FORMAT_CASES and CUT_CASES, filled
//   lumidra_cases_sql check [REPEATS] one query printing "ALL CASES HOLD" when
//                                     every case, each called REPEATS times
//                                     (default 1), gives its expected result,
//                                     and the failing cases otherwise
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
  for (const char* c = text; *c != '\0'; ++c) out += *c == '\'' ? std::string("''") : std::string(1, *c);
  return out + "'";
}

std::string Literal(std::string_view text) { return Literal(std::string(text).c_str()); }

void PrintSetup() {
  std::puts("CREATE TABLE FORMAT_CASES (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(110) CHARACTER SET NONE,"
            " MASK VARCHAR(110) CHARACTER SET NONE, EXPECTED VARCHAR(110) CHARACTER SET NONE);");
  std::puts("CREATE TABLE CUT_CASES (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(110) CHARACTER SET NONE,"
            " EXPECTED_MAIN VARCHAR(110) CHARACTER SET NONE, EXPECTED_ROOT VARCHAR(110) CHARACTER SET NONE);");
  std::puts("COMMIT;");
  int id = 0;
  for (std::span<const FormatCase> table : {std::span<const FormatCase>(kFormatExamples), std::span<const FormatCase>(kFormatEdgeCases)}) {
    for (const auto& c : table) {
      std::printf("INSERT INTO FORMAT_CASES VALUES (%d, %s, %s, %s);\n", ++id, Literal(c.code).c_str(),
                  Literal(c.mask).c_str(), Literal(c.result).c_str());
    }
  }
  for (std::span<const CutCase> table : {std::span<const CutCase>(kCutExamples), std::span<const CutCase>(kCutEdgeCases)}) {
    for (const auto& c : table) {
      std::printf("INSERT INTO CUT_CASES VALUES (%d, %s, %s, %s);\n", ++id, Literal(c.code).c_str(),
                  Literal(c.main).c_str(), Literal(c.root).c_str());
    }
  }
  std::puts("COMMIT;");
}

void PrintCheck(long repeats) {
  const std::size_t formatCases = std::size(kFormatExamples) + std::size(kFormatEdgeCases);
  const std::size_t cutCases = std::size(kCutExamples) + std::size(kCutEdgeCases);
  // A recursive query stands in for a table of REPEATS rows.
  const std::string repeated =
      "(WITH RECURSIVE R(N) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM R WHERE N < " +
      std::to_string(repeats) + ") SELECT N FROM R)";
  std::printf(
      "SELECT CASE WHEN\n"
      "  (SELECT COUNT(*) FROM FORMAT_CASES CROSS JOIN %s AS REPEATS\n"
      "    WHERE PlnCtaFormat(CODE, MASK) IS NOT DISTINCT FROM EXPECTED) = %zu\n"
      "  AND (SELECT COUNT(*) FROM CUT_CASES CROSS JOIN %s AS REPEATS\n"
      "    WHERE PlnCtaMain(CODE) IS NOT DISTINCT FROM EXPECTED_MAIN\n"
      "      AND PlnCtaRoot(CODE) IS NOT DISTINCT FROM EXPECTED_ROOT) = %zu\n"
      "  THEN 'ALL CASES HOLD' ELSE 'SOME CASES FAIL' END AS VERDICT FROM RDB$DATABASE;\n",
      repeated.c_str(), formatCases * repeats, repeated.c_str(), cutCases * repeats);
  std::puts(
      "SELECT ID, CODE, MASK, EXPECTED, PlnCtaFormat(CODE, MASK) AS GOT FROM FORMAT_CASES\n"
      "  WHERE PlnCtaFormat(CODE, MASK) IS DISTINCT FROM EXPECTED;\n"
      "SELECT ID, CODE, EXPECTED_MAIN, PlnCtaMain(CODE) AS GOT_MAIN, EXPECTED_ROOT, PlnCtaRoot(CODE) AS GOT_ROOT\n"
      "  FROM CUT_CASES WHERE PlnCtaMain(CODE) IS DISTINCT FROM EXPECTED_MAIN\n"
      "    OR PlnCtaRoot(CODE) IS DISTINCT FROM EXPECTED_ROOT;");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "setup") == 0) {
    PrintSetup();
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
  std::fputs("usage: lumidra_cases_sql setup | check [REPEATS]\n", stderr);
  return 2;
}
