// Many threads calling the three functions at once, each on its own buffers,
// get exactly what one thread gets.
#include "AccountCases.h"
#include "HeapText.h"
#include "Lumidra.h"

#include <gtest/gtest.h>

#include <latch>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace lumidra::testing {
namespace {

// Every result of one pass over the cases: null or not, and the whole buffer.
std::vector<std::string> RunAllCases() {
  std::vector<std::string> outcomes;
  auto record = [&](const char* result, const HeapText& buffer) {
    outcomes.push_back((result == nullptr ? "null:" : "text:") + std::string(buffer.bytes()));
  };
  using FormatTable = std::span<const cases::FormatCase>;
  using CutTable = std::span<const cases::CutCase>;
  for (FormatTable table : {FormatTable(cases::kFormatExamples), FormatTable(cases::kFormatEdgeCases)}) {
    for (const auto& c : table) {
      HeapText code(c.code, kFormatBufferSize);
      HeapText mask(c.mask);
      record(PlnCtaFormat(code.data(), mask.data()), code);
    }
  }
  for (CutTable table : {CutTable(cases::kCutExamples), CutTable(cases::kCutEdgeCases)}) {
    for (const auto& c : table) {
      HeapText forMain(c.code);
      record(PlnCtaMain(forMain.data()), forMain);
      HeapText forRoot(c.code);
      record(PlnCtaRoot(forRoot.data()), forRoot);
    }
  }
  return outcomes;
}

TEST(Threads, EveryThreadGetsTheSingleThreadedResults) {
  const std::vector<std::string> expected = RunAllCases();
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
