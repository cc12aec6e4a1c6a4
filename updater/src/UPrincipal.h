// The main window FPrincipal and the update run it carries: from the first
// activation through the two copy phases and the housekeeping to the summary.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "CopyHost.h"
#include "FileList.h"
#include "LiveLogFile.h"
#include "Platform.h"
#include "Prompts.h"
#include "ReleaseCheck.h"
#include "RunOptions.h"
#include "RunOutcome.h"
#include "SessionEndGuard.h"

namespace Ui {
class TFPrincipal;
}
class CopyWorker;

class TFPrincipal : public QWidget, public CopyHost {
  Q_OBJECT

 public:
  static QString Title();

  explicit TFPrincipal(Prompts& prompts, RunOptions options = {}, QWidget* parent = nullptr);
  ~TFPrincipal() override;

  // CopyHost
  const platform::Path& SourceFolder() const override { return sourceFolder_; }
  const platform::Path& TargetFolder() const override { return targetFolder_; }
  const platform::Path& SourceNFeFolder() const override { return sourceNFeFolder_; }
  const platform::Path& TargetNFeFolder() const override { return targetNFeFolder_; }
  const FileList& Files() const override { return flbArquivos; }
  GradientProgressBar& Progress() override;
  void AddLogLine(const QString& line) override;
  void StepLogged() override;
  const platform::Path& OwnFileName() const override { return ownFileName_; }
  int PauseHundredths() const override { return options_.pauseHundredths; }
  void CountFailedCopy() override { outcome_.CountFailedCopy(); }
  void ShowWaitingFor(const QString& name) override;
  void EndWaiting() override;
  const platform::Sha256Digest* ListedDigest(const platform::Path& source) const override;

  int LineCounter() const { return lineCounter_; }
  int CharacterTotal() const { return characterTotal_; }
  // Whether the end of the user's session is refused now: from the start of
  // the run until its log is saved.
  bool RefusesSessionEnd() const { return sessionEndGuard_.Holding(); }

 signals:
  // The run has ended (finished or aborted): the program ends with this status.
  void RunEnded(int exitStatus);
  void LogLineAdded(const QString& line);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void FormActivate();
  void FormClose();
  void StartRunOnce();

  bool ConfirmTargetFolder();
  bool CheckRelease();
  void StartLog();
  void RefuseRelease();
  platform::Path PrepareNFeFolders();
  void StartExeWorker();
  void StartNFeWorker();
  void StartWorker(std::unique_ptr<CopyWorker> worker, const platform::Path& folder,
                   void (TFPrincipal::*completion)(CopyWorker*));
  void ExeWorkerDone(CopyWorker* sender);
  void NFeWorkerDone(CopyWorker* sender);
  void CloseRun();

  // Housekeeping
  void DeleteAuthenticationList();
  void MigrateOrderPadFiles();
  void CopyDllsFolder();
  void RemoveBackOfficePrograms();

  // False when the log could be written in none of its places.
  bool SaveLog();
  std::vector<platform::Path> LogPlaces() const;
  // Those of the log before the run's end: all but the release folder.
  std::vector<platform::Path> LogPlacesDuringRun() const;
  // The state panel's "AGUARDANDO <name>" for a file call that stalls.
  StalledCallNotice WaitingFor(const QString& name);
  void EndRun(core::ExitStatus exitStatus);

  std::unique_ptr<Ui::TFPrincipal> ui_;
  Prompts& prompts_;
  RunOptions options_;

  platform::Path ownFileName_;
  platform::Path sourceFolder_;
  // The back office's edition: its installation keeps the back office's programs.
  bool backOffice_ = true;
  platform::Path targetFolder_;
  QString systemDisplayName_;
  platform::Path sourceNFeFolder_;
  platform::Path targetNFeFolder_;
  platform::TimeOfDay startTime_{};
  // The release's check against its SHA256SUMS; empty without one.
  core::ReleaseCheck releaseCheck_;

  FileList flbArquivos;
  CopyWorker* exeWorker_ = nullptr;
  CopyWorker* nfeWorker_ = nullptr;
  // Every worker the run created; a worker object lives until the window goes.
  std::vector<std::unique_ptr<CopyWorker>> workers_;

  int lineCounter_ = 0;
  int characterTotal_ = 0;
  core::RunOutcome outcome_;
  // The state panel's text from before a copy began to wait; empty otherwise.
  QString stateBeforeWait_;

  bool shown_ = false;
  bool formShown_ = false;
  bool runStarted_ = false;
  bool runEnded_ = false;
  SessionEndGuard sessionEndGuard_{*this};
  // The log, on the disk from the header on.
  LiveLogFile liveLog_{[this] { return LogPlaces(); }, [this] { return LogPlacesDuringRun(); },
                       std::chrono::milliseconds(options_.logRewriteIntervalMs),
                       WaitingFor(QStringLiteral("atu.txt"))};
};
