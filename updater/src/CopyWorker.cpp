#include "CopyWorker.h"

#include <chrono>
#include <exception>
#include <thread>

#include "Delay.h"
#include "DisplayName.h"
#include "LogLines.h"
#include "WindowLive.h"

CopyWorker::CopyWorker(CopyHost& host) : host_(host) {}

void CopyWorker::run() {
  positionCounter_ = 0;
  while (!listDone_) {
    QMetaObject::invokeMethod(
        this, [this] { CopyStep(); }, Qt::BlockingQueuedConnection);
    ++positionCounter_;
  }
  emit Done(this);
}

// The phase ends with the step of its list's last entry, whatever that step
// did; an empty list ends it at the first step, which copies nothing.
void CopyWorker::CopyStep() {
  const FileList& files = host_.Files();
  listDone_ = positionCounter_ + 1 >= files.Count();
  if (positionCounter_ >= files.Count()) return;
  if (platform::IsOwnFileName(files.At(positionCounter_), host_.OwnFileName())) return;
  CopyAndLog(files.At(positionCounter_));
  // Its conclude line or error line is on the disk before the next step.
  host_.StepLogged();
}

void CopyWorker::CopyAndLog(const platform::Path& name) {
  copied_ = false;
  LogCopy();
  try {
    if (!CopyFile(name)) {
      // The error line stands in for the conclude line; the progress still
      // advances so that the phase ends where it would have.
      AdvanceProgress();
      return;
    }
    Delay(host_.PauseHundredths());
  } catch (const std::exception& error) {
    host_.AddLogLine(QString::fromStdString(core::ErrorLine(error.what())));
  }
  copied_ = true;
  LogCopy();
}

bool CopyWorker::CopyFile(const platform::Path& name) {
  platform::Outcome outcome;
  try {
    // The copy runs off the window's thread, which stays live throughout. A
    // wait for a destination in use has the state panel say so, from the
    // window's thread, and sleeps where the copy runs; a copy that has
    // stalled (a share that stopped answering) has the panel say so too.
    const QString shownName = DisplayName(name);
    const platform::InUseWait waitWhileInUse = [this, shownName](int milliseconds) {
      QMetaObject::invokeMethod(
          this, [this, shownName] { host_.ShowWaitingFor(shownName); }, Qt::QueuedConnection);
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    };
    const platform::Path from = FromFolder() / name;
    const platform::Path& toFolder = ToFolder();
    // With a SHA256SUMS, the copy replaces the installed file only when its
    // content is the one checked at the start.
    const platform::Sha256Digest* listed = host_.ListedDigest(from);
    outcome = WhileWindowLive(
        [&] {
          return platform::CopyFileReplacing(from, platform::ResolveCaseBlind(toFolder, name),
                                             waitWhileInUse, listed);
        },
        StalledCallNotice{[this, shownName] { host_.ShowWaitingFor(shownName); }, {}});
  } catch (const std::exception& error) {
    outcome = {false, error.what()};
  }
  host_.EndWaiting();
  if (outcome.ok) return true;
  host_.AddLogLine(QString::fromStdString(core::CopyFailedLine(name, outcome.reason)));
  host_.CountFailedCopy();
  return false;
}

void CopyWorker::LogCopy() {
  const platform::Path& name = host_.Files().At(positionCounter_);
  if (!copied_) {
    host_.AddLogLine(QString::fromStdString(core::CopyingLine(name)));
    return;
  }
  host_.AddLogLine(QString::fromStdString(core::CopiedLine(name)));
  AdvanceProgress();
}

// The bar only shows how far the phase is; it never ends it.
void CopyWorker::AdvanceProgress() {
  GradientProgressBar& progress = host_.Progress();
  progress.setPosition(progress.position() + 1);
}
