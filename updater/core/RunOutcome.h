// How a run ends: the files it failed to copy, its closing lines in the log,
// the summary box's text and the program's exit status.
//
// Exit statuses: 0 when the update finished without errors and its log was
// saved; 1 when it finished with errors (a file not copied, the log saved
// nowhere, or a release refused by its SHA256SUMS); 2 when it was cancelled
// in the folder dialog; 3 when another run was already under way on the
// workstation and this start touched nothing.
#pragma once

#include <string>
#include <vector>

#include "Platform.h"

namespace core {

enum ExitStatus : int { kClean = 0, kWithErrors = 1, kCancelled = 2, kOtherRunOn = 3 };

// The outcome of a run that got past its folder dialog.
class RunOutcome {
 public:
  // One file (or one folder that could not be listed) not copied.
  void CountFailedCopy() { ++failedCopies_; }
  int FailedCopies() const { return failedCopies_; }
  // The release was refused by its SHA256SUMS: nothing was copied.
  void RefuseRelease() { refused_ = true; }

  // The log's closing lines, before the times: ATUALIZAÇÃO CONCLUÍDA; or
  // ATUALIZAÇÃO CONCLUÍDA COM ERROS and "Arquivos não copiados: N"; or, for
  // a refused release, ATUALIZAÇÃO NÃO REALIZADA and its advice.
  std::vector<std::string> ClosingLines() const;
  // 0 only when nothing failed and the log was saved: a log saved nowhere
  // is an error of the run, since nobody can read what it did.
  ExitStatus Status(bool logSaved) const;

 private:
  int failedCopies_ = 0;
  bool refused_ = false;
};

// The summary box: the first closing line, the log's failure to be saved
// when it was not, the other closing lines, then the start and end times,
// one per line (UTF-8).
std::string SummaryText(const std::vector<std::string>& closing, bool logSaved,
                        const platform::TimeOfDay& start, const platform::TimeOfDay& end);

}  // namespace core
