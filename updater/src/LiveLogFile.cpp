#include "LiveLogFile.h"

LiveLogFile::LiveLogFile(Places places, Places duringRun, std::chrono::milliseconds interval,
                         StalledCallNotice stalled)
    : places_(std::move(places)),
      duringRun_(std::move(duringRun)),
      schedule_(interval),
      stalled_(std::move(stalled)) {}

void LiveLogFile::Add(const QString& line) { log_.Add(line.toStdString()); }

void LiveLogFile::Begin(const platform::TimeOfDay& start) {
  start_ = start;
  begun_ = true;
  const std::string document = log_.Interrupted(start_);
  schedule_.Due(Step::kOther, log_.LineCount(), core::LogRewriteSchedule::Clock::now());
  place_ = WhileWindowLive(
      [&] {
        const std::vector<platform::Path> places = duringRun_();
        const std::lock_guard<std::mutex> lock(writing_);
        return WriteFirstTaking(places, document);
      },
      stalled_);
  firstPlace_ = place_;
}

void LiveLogFile::StepLogged(Step step) {
  if (!place_) return;
  if (!schedule_.Due(step, log_.LineCount(), core::LogRewriteSchedule::Clock::now())) return;
  Rewrite();
}

void LiveLogFile::Rewrite() {
  const std::string document = log_.Interrupted(start_);
  const platform::Path place = *place_;
  const bool written = WhileWindowLive(
      [&] {
        const std::lock_guard<std::mutex> lock(writing_);
        if (sessionEnded_) return false;
        return platform::WriteFileReplacingOrInPlace(place, document).ok;
      },
      stalled_);
  if (!written) place_.reset();
}

bool LiveLogFile::SaveFinal() {
  place_.reset();
  const std::string document = log_.Final();
  return WhileWindowLive(
      [&] {
        const std::vector<platform::Path> places = places_();
        const std::lock_guard<std::mutex> lock(writing_);
        const std::optional<platform::Path> saved = WriteFirstTaking(places, document);
        // The log before the end, left in another place than the final
        // one, would read as this run cut short.
        if (saved && firstPlace_ && *firstPlace_ != *saved) platform::RemoveFile(*firstPlace_);
        return saved.has_value();
      },
      stalled_);
}

void LiveLogFile::SaveAtSessionEnd(const platform::TimeOfDay& end) {
  if (!begun_) return;
  const std::string document = log_.EndedWithSession(start_, end);
  const std::vector<platform::Path> places = places_();
  // After the write under way, if any; none after this one.
  const std::lock_guard<std::mutex> lock(writing_);
  WriteFirstTaking(places, document);
  sessionEnded_ = true;
}

std::optional<platform::Path> LiveLogFile::WriteFirstTaking(
    const std::vector<platform::Path>& places, const std::string& document) {
  for (const platform::Path& place : places) {
    if (platform::WriteFileReplacingOrInPlace(place, document).ok) return place;
  }
  return std::nullopt;
}
