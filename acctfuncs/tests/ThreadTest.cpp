// Many threads calling the three functions at once, each on its own buffers,
// get exactly the results and buffers of the case table.
#include "AccountCases.h"
#include "HeapText.h"
#include "Lumidra.h"

#include <gtest/gtest.h>

#include <latch>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace lumidra::testing {
namespace {

using FormatTable = std::span<const cases::FormatCase>;
using CutTable = std::span<const cases::CutCase>;
const FormatTable kFormatTables[] = {FormatTable(cases::kFormatExamples),
                                     FormatTable(cases::kFormatEdgeCases)};
const CutTable kCutTables[] = {CutTable(cases::kCutExamples), CutTable(cases::kCutEdgeCases)};

std::string Outcome(bool null, std::string_view buffer) {
  return (null ? "null:" : "text:") + std::string(buffer);
}

// What the case table says of every call of one pass: null or not, and the
// whole buffer afterwards.
std::vector<std::string> ExpectedOutcomes() {
  std::vector<std::string> outcomes;
  for (FormatTable table : kFormatTables) {
    for (const auto& c : table) {
      std::string buffer(HeapText(c.code, kFormatBufferSize).bytes());
      if (c.result != nullptr) {
        const std::string_view result(c.result);
        buffer.replace(0, result.size(), result);
        buffer[result.size()] = '\0';
      }
      outcomes.push_back(Outcome(c.result == nullptr, buffer));
    }
  }
  for (CutTable table : kCutTables) {
    for (const auto& c : table) {
      outcomes.push_back(Outcome(c.main == nullptr, c.mainBuffer));
      outcomes.push_back(Outcome(c.root == nullptr, c.rootBuffer));
    }
  }
  return outcomes;
}

// Every call of one pass over the cases, in the order of ExpectedOutcomes.
std::vector<std::string> RunAllCases() {
  std::vector<std::string> outcomes;
  auto record = [&](const char* result, const HeapText& buffer) {
    outcomes.push_back(Outcome(result == nullptr, buffer.bytes()));
  };
  for (FormatTable table : kFormatTables) {
    for (const auto& c : table) {
      HeapText code(c.code, kFormatBufferSize);
      HeapText mask(c.mask);
      record(PlnCtaFormat(code.data(), mask.data()), code);
    }
  }
  for (CutTable table : kCutTables) {
    for (const auto& c : table) {
      HeapText forMain(c.code);
      record(PlnCtaMain(forMain.data()), forMain);
      HeapText forRoot(c.code);
      record(PlnCtaRoot(forRoot.data()), forRoot);
    }
  }
  return outcomes;
}

TEST(Threads, EveryThreadGetsTheCaseTableResults) {
  const std::vector<std::string> expected = ExpectedOutcomes();
  constexpr int kThreads = 8;
  constexpr int kPasses = 1000;

  std::vector<int> mismatches(kThreads, 0);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int pass = 0; pass < kPasses; ++pass) {
        if (RunAllCases() != expected) ++mismatches[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace lumidra::testing
