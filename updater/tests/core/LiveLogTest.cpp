// The log of a run while it goes on: the documents the disk holds before the
// end and at it, and when the schedule has the log rewritten.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "LiveLog.h"
#include "StatusLogRtf.h"

namespace {

using namespace std::chrono_literals;
using Step = core::LogRewriteSchedule::Step;

const std::vector<std::string> kLines = {"************", "Copiando \"{a}\\b.dll\"",
                                         "\"{a}\\b.dll\" copiado", "Copiando \"c.dll\""};

std::string Time(const char* hhnnss) {
  std::string text = hhnnss;
  const std::string separator = platform::LocalTimeSeparator();
  return text.substr(0, 2) + separator + text.substr(3, 2) + separator + text.substr(6, 2);
}

core::LiveLog LogOf(const std::vector<std::string>& lines) {
  core::LiveLog log;
  for (const std::string& line : lines) log.Add(line);
  return log;
}

std::vector<std::string> Then(std::vector<std::string> lines,
                              const std::vector<std::string>& closing) {
  lines.insert(lines.end(), closing.begin(), closing.end());
  return lines;
}

TEST(LiveLog, EachDocumentIsTheLinesSoFarWithItsClosingLines) {
  for (std::size_t count = 0; count <= kLines.size(); ++count) {
    const std::vector<std::string> lines(kLines.begin(), kLines.begin() + count);
    const core::LiveLog log = LogOf(lines);
    SCOPED_TRACE(count);
    EXPECT_EQ(log.LineCount(), count);
    // The final log is byte for byte the document of the run's lines.
    EXPECT_EQ(log.Final(), core::StatusLogRtf(lines));
    EXPECT_EQ(log.Interrupted({9, 5, 7}),
              core::StatusLogRtf(Then(lines, {"ATUALIZAÇÃO INTERROMPIDA",
                                              "Início: " + Time("09:05:07"), "************"})));
    EXPECT_EQ(log.EndedWithSession({9, 5, 7}, {18, 0, 59}),
              core::StatusLogRtf(
                  Then(lines, {"ATUALIZAÇÃO INTERROMPIDA PELO ENCERRAMENTO DA SESSÃO",
                               "Início: " + Time("09:05:07"), "Fim   : " + Time("18:00:59")})));
  }
}

struct Call {
  Step step;
  std::size_t lines;
  std::chrono::milliseconds at;
  bool due;
};

struct ScheduleCase {
  const char* what;
  std::chrono::milliseconds interval;
  std::vector<Call> calls;
};

TEST(LogRewriteSchedule, FilesAtMostOncePerIntervalOtherStepsAlwaysNothingWithoutNewLines) {
  const ScheduleCase cases[] = {
      {"the first step is written whatever its kind", 5000ms, {{Step::kFile, 5, 0ms, true}}},
      {"files within the interval wait, the first one past it is written",
       5000ms,
       {{Step::kFile, 5, 0ms, true},
        {Step::kFile, 7, 1000ms, false},
        {Step::kFile, 9, 4999ms, false},
        {Step::kFile, 11, 5000ms, true},
        {Step::kFile, 13, 6000ms, false}}},
      {"the interval runs from the last rewrite of any kind",
       5000ms,
       {{Step::kFile, 5, 0ms, true},
        {Step::kOther, 6, 3000ms, true},
        {Step::kFile, 8, 6000ms, false},
        {Step::kFile, 10, 8000ms, true}}},
      {"other steps are always written",
       5000ms,
       {{Step::kOther, 5, 0ms, true}, {Step::kOther, 6, 1ms, true}, {Step::kOther, 7, 2ms, true}}},
      {"nothing new, nothing written",
       5000ms,
       {{Step::kOther, 5, 0ms, true},
        {Step::kOther, 5, 1ms, false},
        {Step::kFile, 5, 9000ms, false},
        {Step::kFile, 6, 9001ms, true}}},
      {"no interval: every file",
       0ms,
       {{Step::kFile, 5, 0ms, true}, {Step::kFile, 7, 0ms, true}, {Step::kFile, 7, 0ms, false}}},
  };
  for (const ScheduleCase& c : cases) {
    core::LogRewriteSchedule schedule(c.interval);
    const auto start = core::LogRewriteSchedule::Clock::time_point{} + 1h;
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      const Call& call = c.calls[i];
      EXPECT_EQ(schedule.Due(call.step, call.lines, start + call.at), call.due)
          << c.what << ", call " << i;
    }
  }
}

}  // namespace
