// The copy worker: one design shared by ThAtuExe and ThAtuNFe.
//
// The worker thread does no file work. For each entry of the file list it has
// CopyStep run on the GUI thread and waits for it (a blocking queued call), so
// that the file list, the log and the progress bar are only touched there;
// the step's file calls themselves go to a helper thread while the GUI thread
// processes its events (WindowLive.h). When the body ends, Done is emitted through a blocking
// connection: the completion handler runs on the GUI thread while this thread waits.
//
// The phase ends after the step of its list's last entry; the progress bar
// only shows how far it is.
#pragma once

#include <QThread>
#include <cstddef>

#include "CopyHost.h"

class CopyWorker : public QThread {
  Q_OBJECT

 public:
  explicit CopyWorker(CopyHost& host);

 signals:
  void Done(CopyWorker* sender);

 protected:
  // The body: Execute.
  void run() override;

  virtual const platform::Path& FromFolder() const = 0;
  virtual const platform::Path& ToFolder() const = 0;

  CopyHost& host_;

 private:
  void CopyStep();
  void CopyAndLog(const platform::Path& name);
  void LogCopy();
  void AdvanceProgress();
  bool CopyFile(const platform::Path& name);

  std::size_t positionCounter_ = 0;
  bool copied_ = false;
  // Set by the step of the list's last entry (or of an empty list): the body
  // ends after it. Written on the GUI thread by the step, read by the body
  // once the blocking call of that step has returned.
  bool listDone_ = false;
};
