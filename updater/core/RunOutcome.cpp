#include "RunOutcome.h"

#include "LogLines.h"

namespace core {

std::vector<std::string> RunOutcome::ClosingLines() const {
  if (refused_) return {NotRealizedLine(), RefusedReleaseAdviceLine()};
  if (failedCopies_ == 0) return {OutcomeLine(0)};
  return {OutcomeLine(failedCopies_), FailedCopiesLine(failedCopies_)};
}

ExitStatus RunOutcome::Status(bool logSaved) const {
  return logSaved && !refused_ && failedCopies_ == 0 ? kClean : kWithErrors;
}

std::string SummaryText(const std::vector<std::string>& closing, bool logSaved,
                        const platform::TimeOfDay& start, const platform::TimeOfDay& end) {
  std::string summary = closing.empty() ? std::string() : closing.front();
  if (!logSaved) summary += "\nNão foi possível salvar o registro da atualização.";
  for (std::size_t i = 1; i < closing.size(); ++i) summary += '\n' + closing[i];
  summary += '\n' + StartTimeLine(start);
  summary += '\n' + EndTimeLine(end);
  return summary;
}

}  // namespace core
