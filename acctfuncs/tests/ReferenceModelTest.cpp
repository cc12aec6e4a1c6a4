// The plain reference implementation checked against the shared cases, then
// the library checked against the reference implementation over many
// generated codes and masks: results, pointers and every byte of the buffers.
#include "AccountCases.h"
#include "AccountCode.h"
#include "CaseChecks.h"
#include "HeapText.h"
#include "LevelScan.h"
#include "Lumidra.h"
#include "ReferenceModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace lumidra::testing {
namespace {

namespace model = lumidra::reference;

// ---- The reference implementation against the shared cases ---------------

TEST(ReferenceModel, AgreesWithTheFormatCases) {
  for (const auto& table : {std::span<const cases::FormatCase>(cases::kFormatExamples),
                            std::span<const cases::FormatCase>(cases::kFormatEdgeCases)}) {
    for (const auto& c : table) {
      SCOPED_TRACE("PlnCtaFormat('" + Printable(c.code) + "', '" + Printable(c.mask) + "')");
      const HeapText code(c.code, kFormatBufferSize);
      const std::string before(code.bytes());
      const model::Outcome out = model::PlnCtaFormat(before, c.mask);
      if (c.result == nullptr) {
        EXPECT_TRUE(out.null);
        EXPECT_EQ(out.buffer, before);
        continue;
      }
      const std::string_view expected(c.result);
      std::string expectedBuffer = before;
      expectedBuffer.replace(0, expected.size(), expected);
      expectedBuffer[expected.size()] = '\0';
      EXPECT_FALSE(out.null);
      EXPECT_EQ(Printable(out.buffer), Printable(expectedBuffer));
    }
  }
}

void ExpectModelCut(model::Outcome out, std::string_view name, std::string_view input,
                    const char* expected, std::string_view expectedBuffer) {
  SCOPED_TRACE(std::string(name) + "('" + Printable(input) + "')");
  EXPECT_EQ(out.null, expected == nullptr);
  if (expected != nullptr) {
    EXPECT_EQ(model::TextOf(out.buffer), expected);
  }
  EXPECT_EQ(Printable(out.buffer), Printable(expectedBuffer));
}

TEST(ReferenceModel, AgreesWithTheCutCases) {
  for (const auto& table : {std::span<const cases::CutCase>(cases::kCutExamples),
                            std::span<const cases::CutCase>(cases::kCutEdgeCases)}) {
    for (const auto& c : table) {
      const std::string buffer(HeapText(c.code).bytes());
      ExpectModelCut(model::PlnCtaMain(buffer), "PlnCtaMain", c.code, c.main, c.mainBuffer);
      ExpectModelCut(model::PlnCtaRoot(buffer), "PlnCtaRoot", c.code, c.root, c.rootBuffer);
    }
  }
}

// ---- Generated codes and masks ---------------------------------------------

// Codes are drawn mostly from digits and dots, with the other characters that
// change how a text is read (letters, spaces, signs, bytes above 127) and with
// runs around the largest level, so that every rule is reached often.
class CodeGenerator {
 public:
  explicit CodeGenerator(std::uint64_t seed) : random_(seed) {}

  std::string Code() {
    std::string text;
    if (Chance(15)) text += Other();
    const int groups = Chance(30) ? Between(9, 12) : Between(0, 8);
    for (int g = 0; g < groups; ++g) {
      if (g > 0) text += Separator();
      text += Group();
      if (Chance(5)) text += Other();
    }
    if (Chance(15)) text += Separator();
    if (Chance(10)) text += Other();
    return text;
  }

  // A mask that the code often fits: every level widened a little, written
  // in nines or as a plain number; otherwise an unrelated code.
  std::string MaskFor(std::string_view code) {
    if (Chance(20)) return Code();
    const model::Levels levels = model::ParseLevels(code);
    std::string mask;
    int used = 0;
    for (int k = 0; k < model::kLevelCount; ++k) {
      if (levels.values[k] != 0) used = k + 1;
    }
    const int count = Chance(80) ? used + Between(0, 1) : Between(0, 11);
    for (int k = 0; k < count; ++k) {
      if (k > 0) mask += Chance(95) ? "." : "..";
      const std::int64_t level = k < model::kLevelCount ? levels.values[k] : 0;
      const std::size_t width = std::to_string(level).size() + Between(0, 2) - (Chance(3) ? 1 : 0);
      if (Chance(5)) mask += "0";
      mask += Chance(97) ? std::string(width == 0 ? 1 : width, '9') : Group();
    }
    if (Chance(5)) mask += Other();
    return mask;
  }

 private:
  std::string Group() {
    static constexpr std::string_view kNearLargest[] = {
        "2147483647", "2147483648", "02147483647", "2147483646",           "4294967295",
        "4294967296", "9999999999", "10000000000", "00000000002147483647", "99999999999999999999"};
    if (Chance(8)) return std::string(kNearLargest[Between(0, 9)]);
    if (Chance(5)) return std::string(Between(1, 30), '0') + Digits(Between(0, 3));
    if (Chance(5)) return "0";
    return Digits(Between(1, 4));
  }

  std::string Digits(int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + Between(0, 9));
    return digits;
  }

  std::string Separator() {
    if (Chance(85)) return ".";
    if (Chance(50)) return "..";
    return Other() + ".";
  }

  std::string Other() {
    static constexpr std::string_view kOthers = "xXA -+,/:_\t";
    if (Chance(30)) return std::string(1, static_cast<char>(Between(0x80, 0xFF)));
    return std::string(1, kOthers[Between(0, static_cast<int>(kOthers.size()) - 1)]);
  }

  bool Chance(int percent) { return Between(0, 99) < percent; }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::mt19937_64 random_;
};

// A sanitizer makes each case about ten times dearer; fewer cases keep the
// sanitized run short while the exact-size buffers still see every path.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kGeneratedCases = 50000;
#else
constexpr int kGeneratedCases = 200000;
#endif
constexpr std::uint64_t kSeed = 20240611;

// Each comparison returns what differs, or the empty text; the messages are
// built only on a difference, so that many cases stay cheap.
std::string Difference(bool expectedNull, const std::string& expectedBuffer, const char* result,
                       const char* start, std::string_view buffer) {
  if (result != (expectedNull ? nullptr : start)) {
    return expectedNull ? "a result where null was expected" : "null or a foreign pointer";
  }
  if (buffer != expectedBuffer) {
    return "buffer '" + Printable(buffer) + "', expected '" + Printable(expectedBuffer) + "'";
  }
  return "";
}

std::string FormatDifference(std::string_view code, std::string_view mask, bool& nonNull) {
  HeapText codeBuffer(code.substr(0, kFormatBufferSize - 1), kFormatBufferSize);
  HeapText maskBuffer(mask);
  const model::Outcome expected = model::PlnCtaFormat(std::string(codeBuffer.bytes()), mask);
  nonNull = !expected.null;
  char* result = PlnCtaFormat(codeBuffer.data(), maskBuffer.data());
  if (maskBuffer.text() != mask) return "the mask was written";
  return Difference(expected.null, expected.buffer, result, codeBuffer.data(), codeBuffer.bytes());
}

std::string CutDifference(char* (*cut)(char*), model::Outcome (*reference)(std::string),
                          std::string_view code) {
  HeapText buffer(code);
  const model::Outcome expected = reference(std::string(buffer.bytes()));
  char* result = cut(buffer.data());
  return Difference(expected.null, expected.buffer, result, buffer.data(), buffer.bytes());
}

std::string Where(std::string_view code, std::string_view mask) {
  return "code '" + Printable(code) + "', mask '" + Printable(mask) + "': ";
}

TEST(ReferenceModel, LibraryAgreesOnGeneratedCodes) {
  CodeGenerator generator(kSeed);
  int nonNullFormats = 0;
  for (int i = 0; i < kGeneratedCases; ++i) {
    const std::string code = generator.Code();
    const std::string mask = generator.MaskFor(code);
    bool nonNull = false;
    std::string difference = FormatDifference(code, mask, nonNull);
    ASSERT_EQ(difference, "") << "PlnCtaFormat, " << Where(code, mask);
    nonNullFormats += nonNull ? 1 : 0;
    difference = CutDifference(&PlnCtaMain, &model::PlnCtaMain, code);
    ASSERT_EQ(difference, "") << "PlnCtaMain, " << Where(code, mask);
    difference = CutDifference(&PlnCtaRoot, &model::PlnCtaRoot, code);
    ASSERT_EQ(difference, "") << "PlnCtaRoot, " << Where(code, mask);
  }
  // The generator must reach both outcomes often, or the comparison is weak.
  EXPECT_GT(nonNullFormats, kGeneratedCases / 5);
  EXPECT_LT(nonNullFormats, kGeneratedCases * 4 / 5);
}

bool SameLevels(const LevelVector& levels, const model::Levels& expected) {
  for (int k = 0; k < model::kLevelCount; ++k) {
    if (levels[k] != expected.values[k]) return false;
  }
  return true;
}

TEST(ReferenceModel, InternalPiecesAgreeOnGeneratedCodes) {
  CodeGenerator generator(kSeed + 1);
  for (int i = 0; i < kGeneratedCases / 4; ++i) {
    const std::string code = generator.Code();
    const std::string mask = generator.MaskFor(code);

    HeapText filtered(code);
    const std::string expectedFilter = model::KeepDigitsAndDots(std::string(filtered.bytes()));
    ASSERT_EQ(KeepDigitsAndDots(filtered.data()), filtered.data());
    ASSERT_TRUE(filtered.bytes() == expectedFilter) << Printable(code);

    const model::Levels expectedCode = model::ParseLevels(code);
    const model::Levels expectedMask = model::ParseLevels(mask);
    LevelVector codeLevels;
    LevelVector maskLevels;
    ASSERT_EQ(ParseLevels(code.c_str(), codeLevels), expectedCode.fits) << Printable(code);
    ASSERT_EQ(ParseLevels(mask.c_str(), maskLevels), expectedMask.fits) << Printable(mask);
    if (!expectedCode.fits || !expectedMask.fits) continue;
    ASSERT_TRUE(SameLevels(codeLevels, expectedCode)) << Printable(code);
    ASSERT_TRUE(SameLevels(maskLevels, expectedMask)) << Printable(mask);
    // The shipped writer: FitsMask decides, WriteFitting writes.
    scan::Levels codeScan;
    scan::Levels maskScan;
    scan::ReadLevels(code.c_str(), codeScan);
    scan::ReadLevels(mask.c_str(), maskScan);
    char written[kFormatBufferSize] = {};
    if (scan::FitsMask(codeScan, maskScan)) scan::WriteFitting(codeScan, maskScan, written);
    ASSERT_EQ(std::string_view(written), model::FormatLevels(expectedCode, expectedMask))
        << Printable(code) << " with " << Printable(mask);
  }
}

}  // namespace
}  // namespace lumidra::testing
