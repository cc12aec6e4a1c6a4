#include "LiveLog.h"

#include "LogLines.h"

namespace core {

void LiveLog::Add(const std::string& line) {
  document_.Add(line);
  ++lineCount_;
}

std::string LiveLog::Interrupted(const platform::TimeOfDay& start) const {
  return document_.Document({InterruptedLine(), StartTimeLine(start), SeparatorLine()});
}

std::string LiveLog::EndedWithSession(const platform::TimeOfDay& start,
                                      const platform::TimeOfDay& end) const {
  return document_.Document({SessionEndInterruptedLine(), StartTimeLine(start), EndTimeLine(end)});
}

std::string LiveLog::Final() const { return document_.Document(); }

bool LogRewriteSchedule::Due(Step step, std::size_t lines, Clock::time_point now) {
  if (written_ && lines == linesWritten_) return false;
  if (step == Step::kFile && written_ && now - lastWrite_ < interval_) return false;
  written_ = true;
  linesWritten_ = lines;
  lastWrite_ = now;
  return true;
}

}  // namespace core
