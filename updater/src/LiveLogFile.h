// The run's log file, kept current on the disk from the run's header to its
// final log (core/LiveLog.h): rewritten as its schedule says, through the
// same safe replacement and among the same places as the final log, every
// write off the window's thread (WindowLive.h) but the one at the end of the
// session, which cannot wait for an event loop.
//
// The places are tried in order by the first write, which keeps the first
// that takes the log for the rewrites that follow. The rewrites have places
// of their own, since some of the final log's may not take a log before the
// run's end (the release folder, which the run is listing and copying). When no place takes it,
// or a later rewrite fails there, the log is no longer kept current: the run
// goes on as it would, and the final log is saved among every place as
// always; when it lands elsewhere, the log before the end is removed. The end of the session writes
// its log at once, on the window's thread, after the write under way; the rewrites stop then, so
// that none replaces it while the system ends the program.
#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "LiveLog.h"
#include "Platform.h"
#include "WindowLive.h"

class LiveLogFile {
 public:
  using Places = std::function<std::vector<platform::Path>()>;
  using Step = core::LogRewriteSchedule::Step;

  // `places` gives the final log's places in order, `duringRun` those of
  // the log before the end; both make file calls. `stalled` is shown for a
  // write that stalls.
  LiveLogFile(Places places, Places duringRun, std::chrono::milliseconds interval,
              StalledCallNotice stalled);

  void Add(const QString& line);
  // The run has started at `start`, its header written: the first write.
  void Begin(const platform::TimeOfDay& start);
  // A step has written its last line.
  void StepLogged(Step step);
  // The final log, among every place in order; false when none took it.
  bool SaveFinal();
  // The session is ending: the log that says so, at once, on this thread.
  void SaveAtSessionEnd(const platform::TimeOfDay& end);

 private:
  void Rewrite();
  // The first of `places` that takes `document`; the caller holds the lock.
  std::optional<platform::Path> WriteFirstTaking(const std::vector<platform::Path>& places,
                                                 const std::string& document);

  Places places_;
  Places duringRun_;
  core::LiveLog log_;
  core::LogRewriteSchedule schedule_;
  StalledCallNotice stalled_;
  platform::TimeOfDay start_{};
  bool begun_ = false;
  // Where the rewrites go; empty when the log is not kept current.
  std::optional<platform::Path> place_;
  // Where the first write went, if anywhere.
  std::optional<platform::Path> firstPlace_;
  // Held by every write; `sessionEnded_` is read and set under it.
  std::mutex writing_;
  bool sessionEnded_ = false;
};
