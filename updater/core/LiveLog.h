// The log of a run as the disk holds it while the run goes on, and when the
// log on the disk is brought up to date.
//
// Until the run's final log is saved, the log file holds the lines written so
// far closed by lines saying that the run did not end, so that a run cut
// anywhere (a kill, a power cut, a crash, the end of the session) leaves a log
// that lists what was done and says that it was cut, never the previous run's
// log reading as a finished update.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "Platform.h"
#include "StatusLogRtf.h"

namespace core {

class LiveLog {
 public:
  void Add(const std::string& line);
  std::size_t LineCount() const { return lineCount_; }

  // The lines so far, then "ATUALIZAÇÃO INTERROMPIDA", "Início: <start>"
  // and the separator.
  std::string Interrupted(const platform::TimeOfDay& start) const;
  // The lines so far, then "ATUALIZAÇÃO INTERROMPIDA PELO ENCERRAMENTO DA
  // SESSÃO", "Início: <start>" and "Fim   : <end>".
  std::string EndedWithSession(const platform::TimeOfDay& start,
                               const platform::TimeOfDay& end) const;
  // The lines alone: the run's final log, StatusLogRtf of its lines.
  std::string Final() const;

 private:
  StatusLogRtfBuilder document_;
  std::size_t lineCount_ = 0;
};

// When the log on the disk is rewritten during a run. A rewrite writes the
// whole document and flushes it, at a cost that grows with the log; rewriting
// it after every file would make the run's cost grow with the square of its
// length. A file's step is therefore followed by a rewrite only when the last
// rewrite lies `interval` or more behind, while the other steps (a
// housekeeping step, the end of a phase, few in a run) always rewrite it.
// Nothing is rewritten when no line came since the last rewrite.
class LogRewriteSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Step { kFile, kOther };

  explicit LogRewriteSchedule(Clock::duration interval) : interval_(interval) {}

  // Whether the step that closed at `now`, the log then holding `lines`
  // lines, is followed by a rewrite; when it is, the rewrite counts as made.
  bool Due(Step step, std::size_t lines, Clock::time_point now);

 private:
  Clock::duration interval_;
  std::size_t linesWritten_ = 0;
  bool written_ = false;
  Clock::time_point lastWrite_{};
};

}  // namespace core
