// Nanoseconds per call of PlnCtaFormat, PlnCtaMain and PlnCtaRoot on
// representative codes, beside a baseline that only touches the same bytes:
// strlen of the code and a copy of it into the buffer, which every measured
// call needs as well since the functions rewrite their argument, and for
// PlnCtaFormat the strlen of the mask. Prints each
// function's ratio to its baseline at the end, and "library-ns NAME NS" lines
// for run.sh: the figures of the 4-level workload, whose codes are shaped like
// the rows of run.sh's SQL benchmark.
#include "Lumidra.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Workload {
  const char* name;
  const char* code;
  const char* mask;  // only for PlnCtaFormat
};

// Short, typical and long codes of a chart of accounts; the 4-level ones are
// shaped like the SQL benchmark's rows.
constexpr std::string_view kSqlWorkload = "4-level";
const Workload kFormat[] = {
    {"short", "1.2.3", "9.99.999"},
    {"4-level", "5.23.456.7890", "9.99.999.9999"},
    {"long", "1.2.3.4.5.6.7.8.9.10", "9.99.999.9999.99999.9.99.999.9999.99999"},
};
const Workload kCut[] = {
    {"short", "1.02.003", nullptr},
    {"4-level", "5.23.456.7890", nullptr},
    {"long", "1.02.003.0004.00005.6.07.008.0009.00010", nullptr},
};

inline void CopyIn(char* buffer, const char* code) {
  const std::size_t length = std::strlen(code);
  benchmark::DoNotOptimize(length);
  std::memcpy(buffer, code, length + 1);
}

void Baseline(benchmark::State& state, const char* code) {
  char buffer[110];
  for (auto _ : state) {
    benchmark::DoNotOptimize(code);
    CopyIn(buffer, code);
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
  }
}

// PlnCtaFormat also reads its mask: the baseline measures its length too.
void FormatBaseline(benchmark::State& state, const char* code, const char* mask) {
  char buffer[110];
  for (auto _ : state) {
    benchmark::DoNotOptimize(code);
    benchmark::DoNotOptimize(mask);
    CopyIn(buffer, code);
    const std::size_t maskLength = std::strlen(mask);
    benchmark::DoNotOptimize(maskLength);
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
  }
}

void Format(benchmark::State& state, const char* code, const char* mask) {
  char buffer[110];
  for (auto _ : state) {
    benchmark::DoNotOptimize(code);
    CopyIn(buffer, code);
    benchmark::DoNotOptimize(PlnCtaFormat(buffer, mask));
    benchmark::ClobberMemory();
  }
}

void Cut(benchmark::State& state, char* (*cut)(char*), const char* code) {
  char buffer[110];
  for (auto _ : state) {
    benchmark::DoNotOptimize(code);
    CopyIn(buffer, code);
    benchmark::DoNotOptimize(cut(buffer));
    benchmark::ClobberMemory();
  }
}

// Collects the time per iteration of every run to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        nanoseconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-28s %10s %10s %7s\n", "function/workload", "ns/call", "baseline", "ratio");
    std::map<std::string, double> libraryNs;
    for (const auto& [name, ns] : nanoseconds_) {
      const auto slash = name.find('/');
      const std::string function = name.substr(0, slash);
      if (function == "Baseline") continue;
      const std::string workload = name.substr(slash + 1);
      const auto baseline = nanoseconds_.find(
          "Baseline/" + std::string(function == "PlnCtaFormat" ? "format-" : "cut-") + workload);
      if (baseline == nanoseconds_.end()) continue;
      std::printf("%-28s %10.1f %10.1f %6.2fx\n", name.c_str(), ns, baseline->second,
                  ns / baseline->second);
      if (workload == kSqlWorkload) libraryNs[function] = ns;
    }
    std::printf("\n");
    for (const auto& [function, ns] : libraryNs)
      std::printf("library-ns %s %.1f\n", function.c_str(), ns);
  }

 private:
  std::map<std::string, double> nanoseconds_;
};

void RegisterAll() {
  for (const Workload& w : kFormat) {
    benchmark::RegisterBenchmark(("Baseline/format-" + std::string(w.name)).c_str(), FormatBaseline,
                                 w.code, w.mask);
    benchmark::RegisterBenchmark(("PlnCtaFormat/" + std::string(w.name)).c_str(), Format, w.code,
                                 w.mask);
  }
  for (const Workload& w : kCut) {
    benchmark::RegisterBenchmark(("Baseline/cut-" + std::string(w.name)).c_str(), Baseline, w.code);
    benchmark::RegisterBenchmark(("PlnCtaMain/" + std::string(w.name)).c_str(), Cut, &PlnCtaMain,
                                 w.code);
    benchmark::RegisterBenchmark(("PlnCtaRoot/" + std::string(w.name)).c_str(), Cut, &PlnCtaRoot,
                                 w.code);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RegisterAll();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
