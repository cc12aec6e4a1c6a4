// Test seams of the update run. The program itself always uses the defaults.
#pragma once

#include <functional>

#include "Platform.h"

struct RunOptions {
  // The updater's own file; its folder is the release folder. Empty: the
  // running program's file.
  platform::Path ownExecutable;
  // The pause after each copied file, in hundredths of a second.
  int pauseHundredths = 100;
  // The folder that stands for /mnt, where drive X: is <root>/x. Empty: /mnt.
  platform::Path driveMountRoot;
  // Milliseconds after the window is shown at which the run starts when no
  // activation has come (a bare X server without a window manager may never
  // activate the window).
  int activationFallbackMs = 300;
  // Called once a release with a SHA256SUMS has passed its check, before
  // anything is copied: a test changes a release file there.
  std::function<void()> afterReleaseCheck;
  // The least time between two rewrites of the log on the disk after a
  // file's step, in milliseconds (see core/LiveLog.h); 0: after every file.
  int logRewriteIntervalMs = 5000;
};
