// Writes check.sql, the script with which a DBA checks Lumidra in a database:
// every case of the project's case table (tests/AccountCases.h) called
// through PlnCtaFormat, PlnCtaMain and PlnCtaRoot as the database declares
// them, legacy or UDR. It lists each call whose result differs from the
// expected one and ends with the line
//   LUMIDRA CHECK: <cases> CASES, <differing> DIFFER
// The build writes it from the table, so the script cannot drift from it.
//
//   lumidra_check_sql > check.sql
#include "AccountCases.h"

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace lumidra::cases;

// The largest result the declarations take.
constexpr std::size_t kResultBytes = 110;

std::string Quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

bool Printable(char c) { return c >= 0x20 && c <= 0x7E; }

// The value as an SQL expression of CHARACTER SET NONE that is pure ASCII,
// so that the script runs from a connection of any character set: a byte
// outside printable ASCII is written as ASCII_CHAR, which gives that byte
// unchanged.
std::string Argument(std::string_view text) {
  bool plain = true;
  for (char c : text) plain = plain && Printable(c);
  if (plain) return Quoted(text);
  std::string parts;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!parts.empty()) parts += " || ";
    if (Printable(text[i])) {
      std::size_t end = i;
      while (end < text.size() && Printable(text[end])) ++end;
      parts += "CAST(" + Quoted(text.substr(i, end - i)) + " AS VARCHAR(110) CHARACTER SET NONE)";
      i = end;
    } else {
      parts += "ASCII_CHAR(" + std::to_string(static_cast<unsigned char>(text[i])) + ")";
      ++i;
    }
  }
  return "CAST(" + parts + " AS VARCHAR(110) CHARACTER SET NONE)";
}

std::string Expected(const char* result) {
  return result == nullptr ? std::string("NULL") : Quoted(result);
}

// How a call is shown in the list of differences: its arguments quoted, a
// byte outside printable ASCII as <XX>, its value in hexadecimal.
std::string Shown(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "'";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\'') {
      out += "''";
    } else if (Printable(c)) {
      out += c;
    } else {
      out += std::string("<") + kHex[byte >> 4] + kHex[byte & 15] + ">";
    }
  }
  return out + "'";
}

struct Call {
  std::string sql;    // the call as the script makes it
  std::string shown;  // the call as a difference shows it
  const char* expected;
};

std::vector<Call> Calls() {
  std::vector<Call> calls;
  for (std::span<const FormatCase> table : {std::span<const FormatCase>(kFormatExamples),
                                            std::span<const FormatCase>(kFormatEdgeCases)}) {
    for (const auto& c : table) {
      calls.push_back({"PlnCtaFormat(" + Argument(c.code) + ", " + Argument(c.mask) + ")",
                       "PlnCtaFormat(" + Shown(c.code) + ", " + Shown(c.mask) + ")", c.result});
    }
  }
  for (std::span<const CutCase> table :
       {std::span<const CutCase>(kCutExamples), std::span<const CutCase>(kCutEdgeCases)}) {
    for (const auto& c : table) {
      calls.push_back(
          {"PlnCtaMain(" + Argument(c.code) + ")", "PlnCtaMain(" + Shown(c.code) + ")", c.main});
      calls.push_back(
          {"PlnCtaRoot(" + Argument(c.code) + ")", "PlnCtaRoot(" + Shown(c.code) + ")", c.root});
    }
  }
  return calls;
}

void PrintCall(const Call& call) {
  std::printf(
      "  CALL = %s;\n"
      "  GOT = %s;\n"
      "  EXPECTED = %s;\n"
      "  CASES = CASES + 1;\n"
      "  IF (GOT IS DISTINCT FROM EXPECTED OR OCTET_LENGTH(GOT) <> OCTET_LENGTH(EXPECTED)) THEN\n"
      "  BEGIN\n"
      "    DIFFER = DIFFER + 1;\n"
      "    LINE = 'DIFFERS: ' || CALL || ' GAVE ' || COALESCE('''' || GOT || '''', 'NULL')\n"
      "      || ', EXPECTED ' || COALESCE('''' || EXPECTED || '''', 'NULL');\n"
      "    SUSPEND;\n"
      "  END\n",
      Quoted(call.shown).c_str(), call.sql.c_str(), Expected(call.expected).c_str());
}

}  // namespace

int main() {
  const std::vector<Call> calls = Calls();
  // isql shows every line of the list as wide as its longest can be: a
  // call, a result of up to 110 bytes quoted, and the expected one.
  std::size_t widest = 0;
  for (const Call& call : calls) {
    const std::size_t line = std::string_view("DIFFERS: ").size() + call.shown.size() +
                             std::string_view(" GAVE ").size() + kResultBytes + 2 +
                             std::string_view(", EXPECTED ").size() +
                             Expected(call.expected).size();
    if (line > widest) widest = line;
  }
  std::puts(
      "-- Lumidra's check: every case of the project's case table called through\n"
      "-- PlnCtaFormat, PlnCtaMain and PlnCtaRoot as this database declares them\n"
      "-- (sql/declare.sql or sql/declare-udr.sql). Each call whose result differs\n"
      "-- from the expected one is listed with its arguments, the result it gave\n"
      "-- and the one expected (a byte outside printable ASCII shown as <XX>, in\n"
      "-- hexadecimal); the last line counts the calls and the differences:\n"
      "--\n"
      "--   LUMIDRA CHECK: <cases> CASES, 0 DIFFER\n"
      "--\n"
      "-- Run it after installing or upgrading the module, in a database that\n"
      "-- declares the functions, from a connection of any character set:\n"
      "--\n"
      "--   isql-fb -user SYSDBA -password ... server:/path/to/database.fdb -i check.sql\n"
      "--\n"
      "-- It changes nothing in the database. Written by the build from the case\n"
      "-- table; do not edit.\n"
      "SET HEADING OFF;\n"
      "SET TERM ^;");
  std::printf("EXECUTE BLOCK RETURNS (LINE VARCHAR(%zu) CHARACTER SET NONE) AS\n", widest);
  std::puts(
      "  DECLARE CASES INTEGER = 0;\n"
      "  DECLARE DIFFER INTEGER = 0;\n"
      "  DECLARE CALL VARCHAR(400) CHARACTER SET NONE;\n"
      "  DECLARE GOT VARCHAR(110) CHARACTER SET NONE;\n"
      "  DECLARE EXPECTED VARCHAR(110) CHARACTER SET NONE;\n"
      "  DECLARE KEPT INTEGER;\n"
      "BEGIN\n"
      "  -- A run that fails half-way leaves no count of an earlier run.\n"
      "  KEPT = RDB$SET_CONTEXT('USER_SESSION', 'LUMIDRA_CHECK', NULL);");
  for (const Call& call : calls) PrintCall(call);
  // The count is shown by a query of its own, so that the last line is no
  // wider than itself.
  std::puts(
      "  KEPT = RDB$SET_CONTEXT('USER_SESSION', 'LUMIDRA_CHECK',\n"
      "    'LUMIDRA CHECK: ' || CASES || ' CASES, ' || DIFFER || ' DIFFER');\n"
      "END^\n"
      "SET TERM ;^\n"
      "SELECT CAST(COALESCE(RDB$GET_CONTEXT('USER_SESSION', 'LUMIDRA_CHECK'),\n"
      "  'LUMIDRA CHECK: NOT COMPLETED') AS VARCHAR(40)) FROM RDB$DATABASE;");
  return 0;
}
