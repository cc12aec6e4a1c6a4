// What a copy step uses of the main window. The main window implements it;
// the copy workers read it anew at every step.
#pragma once

#include <QString>

#include "FileList.h"
#include "GradientProgressBar.h"
#include "Platform.h"

class CopyHost {
 public:
  virtual ~CopyHost() = default;

  virtual const platform::Path& SourceFolder() const = 0;
  virtual const platform::Path& TargetFolder() const = 0;
  virtual const platform::Path& SourceNFeFolder() const = 0;
  virtual const platform::Path& TargetNFeFolder() const = 0;

  virtual const FileList& Files() const = 0;
  virtual GradientProgressBar& Progress() = 0;
  virtual void AddLogLine(const QString& line) = 0;
  // A file's step has written its last line: the log on the disk is brought
  // up to date when its schedule says so.
  virtual void StepLogged() = 0;

  // The updater's own file name, passed over by every copy phase.
  virtual const platform::Path& OwnFileName() const = 0;
  // The pause after each copied file, in hundredths of a second.
  virtual int PauseHundredths() const = 0;
  // Called once for every file that could not be copied.
  virtual void CountFailedCopy() = 0;
  // While a copy waits for `name`, which another program has in use or
  // whose call has stalled, the state panel says so; EndWaiting puts its
  // text back.
  virtual void ShowWaitingFor(const QString& name) = 0;
  virtual void EndWaiting() = 0;
  // The digest that the copy of the release file `source` is to have, from
  // the release's SHA256SUMS; none when the file is copied unchecked.
  virtual const platform::Sha256Digest* ListedDigest(const platform::Path& source) const = 0;
};
