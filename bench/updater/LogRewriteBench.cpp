// log_rewrite_bench FILES ROUNDS FOLDER: what keeping the log current on the
// disk costs a run of FILES files, beside the same run without it, built for
// Linux and for Windows (run under Wine there). Each file's step is the copy
// step's own file call (a safe replacement of a 4 KiB file) and its two log
// lines; the one-second pause is left out, and the schedule is given a clock
// that moves one second per file, as the pause moves it. Three sides, taking
// turns at going first, ROUNDS times each (the median is printed):
//   none       no rewrite: the run as it was
//   every      the whole log rewritten after every file
//   scheduled  the rewrites the run makes (core/LiveLog.h, its interval of
//              5 s), plus one at the phase's end
// Prints what the rewrites cost per file beside the run without them, and
// against the one-second pause.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "LiveLog.h"
#include "LogLines.h"
#include "Platform.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

enum class Side { kNone, kEvery, kScheduled };

std::size_t logBytes = 0;

double RunPhase(int files, Side side, const fs::path& folder) {
  const fs::path release = folder / "release";
  const fs::path target = folder / "target";
  const fs::path logFile = folder / "atu.txt";
  core::LiveLog log;
  const platform::TimeOfDay start{9, 0, 0};
  for (const char* line : {"************", "SISTEMA GERENCIAL TARVO", "************",
                           "Iniciando atualização \"EXECUTÁVEIS\"", "************"})
    log.Add(line);
  const auto rewrite = [&] {
    const std::string document = log.Interrupted(start);
    logBytes = document.size();
    if (!platform::WriteFileReplacingOrInPlace(platform::PathFromUtf8(logFile.string()), document)
             .ok)
      std::abort();
  };
  core::LogRewriteSchedule schedule(side == Side::kEvery ? std::chrono::seconds(0)
                                                         : std::chrono::seconds(5));
  const auto simulatedStart = Clock::time_point{} + std::chrono::hours(1);
  const auto began = Clock::now();
  if (side != Side::kNone) {
    schedule.Due(core::LogRewriteSchedule::Step::kOther, log.LineCount(), simulatedStart);
    rewrite();
  }
  for (int i = 0; i < files; ++i) {
    const std::string name = "file" + std::to_string(i) + "_of_a_release_with_a_long_name.dll";
    const platform::Path path = platform::PathFromUtf8(name);
    log.Add(core::CopyingLine(path));
    if (!platform::CopyFileReplacing(platform::PathFromUtf8((release / name).string()),
                                     platform::PathFromUtf8((target / name).string()))
             .ok)
      std::abort();
    log.Add(core::CopiedLine(path));
    if (side != Side::kNone && schedule.Due(core::LogRewriteSchedule::Step::kFile, log.LineCount(),
                                            simulatedStart + std::chrono::seconds(i + 1)))
      rewrite();
  }
  log.Add(core::PhaseFinishedLine(core::Phase::kExecutables));
  log.Add(core::SeparatorLine());
  if (side != Side::kNone) rewrite();
  return std::chrono::duration<double>(Clock::now() - began).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: log_rewrite_bench FILES ROUNDS FOLDER\n");
    return 2;
  }
  const int files = std::atoi(argv[1]);
  const int rounds = std::atoi(argv[2]);
  const fs::path folder = argv[3];
  fs::create_directories(folder / "release");
  fs::create_directories(folder / "target");
  for (int i = 0; i < files; ++i) {
    std::ofstream(folder / "release" /
                  ("file" + std::to_string(i) + "_of_a_release_with_a_long_name.dll"))
        << std::string(4096, 'x');
  }
  const Side sides[] = {Side::kNone, Side::kEvery, Side::kScheduled};
  std::vector<double> seconds[3];
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < 3; ++turn) {
      const int side = (turn + round) % 3;
      seconds[side].push_back(RunPhase(files, sides[side], folder));
    }
  }
  const double none = Median(seconds[0]);
  std::printf(
      "   %d files (median of %d): without rewrites %.3f s (%.2f ms per file); log %.0f KB "
      "at the end\n",
      files, rounds, none, none * 1000 / files, logBytes / 1000.0);
  const std::pair<const char*, double> figures[] = {
      {"a rewrite after every file", Median(seconds[1])},
      {"as the run schedules them (at most one per 5 s of files)", Median(seconds[2])}};
  for (const auto& [what, total] : figures) {
    const double perFile = (total - none) / files;
    std::printf("      %s: %+.2f ms per file = %.2f%% of the pause\n", what, perFile * 1000,
                perFile * 100);
  }
  fs::remove_all(folder);
  return 0;
}
