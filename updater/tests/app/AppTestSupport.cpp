#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "Platform.h"
#include "UPrincipal.h"

namespace apptest {

namespace {

// A new folder under the temporary folder, never one that exists already.
fs::path NewTemporaryFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = fs::temp_directory_path() / ("pravex-app-" + std::to_string(random()));
    std::error_code error;
    if (fs::create_directory(folder, error)) return folder;
  }
  std::abort();
}

}  // namespace

Sandbox::Sandbox() : root_(NewTemporaryFolder()) { fs::create_directories(Release()); }

Sandbox::~Sandbox() {
  std::error_code ignored;
  // Windows refuses to delete read-only files.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_, ignored)) {
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
  }
  fs::remove_all(root_, ignored);
}

fs::path Sandbox::OwnFile(const std::string& name) const { return Release() / name; }

RunOptions Sandbox::Options(const std::string& ownName) const {
  RunOptions options;
  options.ownExecutable = OwnFile(ownName);
  if (!fs::exists(options.ownExecutable)) WriteFile(options.ownExecutable, "updater");
  options.pauseHundredths = 0;
  options.driveMountRoot = Mnt();
  options.activationFallbackMs = 20;
  return options;
}

void FakePrompts::ShowMessage(QWidget*, const QString& text) { messages << text; }

std::optional<QString> FakePrompts::ChooseFolder(QWidget*, const QString& prompt,
                                                 const QString& root) {
  dialogPrompts << prompt;
  dialogRoots << root;
  return folderAnswer;
}

RunWatchdog::RunWatchdog() {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [] {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        test == nullptr ? "?" : std::string(test->test_suite_name()) + "." + test->name();
    ADD_FAILURE() << name << ": the run did not end within " << kLimitSeconds << " s";
    std::fprintf(stderr, "%s: the run did not end within %d s; the tests stop here\n", name.c_str(),
                 kLimitSeconds);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(3);
  });
  timer_.start(kLimitSeconds * 1000);
}

RunResult RunUpdater(Prompts& prompts, const RunOptions& options,
                     const std::function<void(TFPrincipal&, const QString&)>& onLine) {
  RunResult result;
  TFPrincipal window(prompts, options);
  QEventLoop loop;
  QObject::connect(&window, &TFPrincipal::RunEnded, &loop, &QEventLoop::exit, Qt::QueuedConnection);
  QObject::connect(&window, &TFPrincipal::LogLineAdded, [&](const QString& line) {
    result.lines << line;
    if (onLine) onLine(window, line);
  });
  const RunWatchdog watchdog;
  window.show();
  result.exitStatus = loop.exec();
  return result;
}

QString FolderText(const fs::path& folder) {
  return QString::fromStdString(platform::DisplayText(platform::AsFolder(folder)));
}

namespace {

// Whether `line` ends with a time of day, "hh:mm:ss".
bool EndsWithTime(QStringView line) {
  if (line.size() < 8) return false;
  const QStringView time = line.right(8);
  for (const qsizetype digit : {0, 1, 3, 4, 6, 7})
    if (!time[digit].isDigit()) return false;
  return time[2] == u':' && time[5] == u':';
}

}  // namespace

QStringList WithoutTimes(const QStringList& lines) {
  QStringList plain;
  for (const QString& line : lines)
    plain << (EndsWithTime(line) ? line.first(line.size() - 8) + u'T' : line);
  return plain;
}

}  // namespace apptest
