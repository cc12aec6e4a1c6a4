// pravex_bench MODE [ARGS]: one measurement per process, printed as
// "name value" lines for run.sh.
//
//   phase FILES [PAUSE]    a real executables phase of FILES small files, PAUSE
//                          hundredths of a second after each (default 100), and
//                          its longest copy step
//   pauses FILES           baseline: FILES bare one-second pauses
//   copy MEGABYTES FOLDER  one file copied by the copy step, by cp and by cp
//                          followed by sync of the copy, to a new file and
//                          over an existing one
//   startup-sandbox FOLDER lays out the release of a start-up run in FOLDER
//   startup FOLDER         the real window on that release: first paint and
//                          peak memory of a run
//   bare-startup           baseline: an empty Qt window
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppTranslations.h"
#include "Delay.h"
#include "Desktop.h"
#include "Prompts.h"
#include "UPrincipal.h"

namespace fs = std::filesystem;

namespace {

class AnswerOk : public Prompts {
 public:
  void ShowMessage(QWidget*, const QString&) override {}
  std::optional<QString> ChooseFolder(QWidget*, const QString&, const QString&) override {
    return std::nullopt;
  }
};

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long long RealtimeNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A release on <mnt>/d and the default back-office target on <mnt>/c, below root.
struct SandboxPaths {
  fs::path root;
  fs::path Release() const { return root / "mnt" / "d" / "Release"; }
  fs::path Target() const { return root / "mnt" / "c" / "Norvale" / "GTarvo"; }
  void LayOut() const {
    fs::create_directories(Release());
    fs::create_directories(Target());
    std::ofstream(Release() / "Pravex") << "updater";
  }
  RunOptions Options(int pauseHundredths) const {
    RunOptions options;
    options.ownExecutable = Release() / "Pravex";
    options.driveMountRoot = root / "mnt";
    options.pauseHundredths = pauseHundredths;
    options.activationFallbackMs = 0;
    return options;
  }
};

// A new sandbox below `parent`, removed with the object.
struct Sandbox : SandboxPaths {
  explicit Sandbox(const fs::path& parent) {
    std::string pattern = (parent / "pravex-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    LayOut();
  }
  ~Sandbox() { fs::remove_all(root); }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;
};

// Runs the window to the end; `onLine` sees each log line.
template <typename OnLine>
void Run(const RunOptions& options, OnLine onLine) {
  AnswerOk prompts;
  TFPrincipal window(prompts, options);
  QEventLoop loop;
  QObject::connect(&window, &TFPrincipal::RunEnded, &loop, &QEventLoop::exit, Qt::QueuedConnection);
  QObject::connect(&window, &TFPrincipal::LogLineAdded, onLine);
  window.show();
  loop.exec();
}

int Phase(int files, int pauseHundredths) {
  Sandbox box(fs::temp_directory_path());
  for (int i = 0; i < files; ++i) {
    std::ofstream(box.Release() / ("file" + std::to_string(i) + ".dll")) << std::string(4096, 'x');
  }
  QElapsedTimer wall, step;
  double processorStart = 0, seconds = 0, processor = 0, longestStep = 0;
  Run(box.Options(pauseHundredths), [&](const QString& line) {
    if (line.startsWith(QStringLiteral("Copiando"))) {
      step.start();
      if (!wall.isValid()) {
        wall.start();
        processorStart = ProcessorSeconds();
      }
    } else if (line.endsWith(QStringLiteral("copiado"))) {
      longestStep = std::max(longestStep, step.nsecsElapsed() / 1e9);
    } else if (line.startsWith(QStringLiteral("Atualização \"EXECUTÁVEIS\""))) {
      seconds = wall.nsecsElapsed() / 1e9;
      processor = ProcessorSeconds() - processorStart;
    }
  });
  std::printf("wall_s %.4f\nprocessor_s %.4f\nlongest_step_s %.4f\n", seconds, processor,
              longestStep);
  return 0;
}

int Pauses(int count) {
  QElapsedTimer wall;
  wall.start();
  const double processorStart = ProcessorSeconds();
  for (int i = 0; i < count; ++i) Delay(100);
  std::printf("wall_s %.4f\nprocessor_s %.4f\n", wall.nsecsElapsed() / 1e9,
              ProcessorSeconds() - processorStart);
  return 0;
}

// cp alone, or cp followed by a sync of the copy (coreutils' sync FILE is an
// fsync of it): the fair baseline for a copy that is on the disk when it ends.
double TimeCp(const fs::path& from, const fs::path& to, bool thenSync) {
  std::string command = "cp '" + from.string() + "' '" + to.string() + "'";
  if (thenSync) command += " && sync '" + to.string() + "'";
  QElapsedTimer wall;
  wall.start();
  if (std::system(command.c_str()) != 0) std::abort();
  return wall.nsecsElapsed() / 1e9;
}

// The copy step on `box`'s release: from its "Copiando" line to its "copiado" line.
double TimeCopyStep(const Sandbox& box) {
  QElapsedTimer wall;
  double seconds = 0;
  Run(box.Options(0), [&](const QString& line) {
    if (line.startsWith(QStringLiteral("Copiando"))) wall.start();
    if (line.endsWith(QStringLiteral("copiado"))) seconds = wall.nsecsElapsed() / 1e9;
  });
  return seconds;
}

void WriteBigFile(const fs::path& path, long megabytes) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
  for (long i = 0; i < megabytes; ++i) {
    block[0] = static_cast<char>(i);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

struct Timings {
  std::vector<double> step, cp, cpSync;
};

// One figure for each side. Each starts after a sync, so that none pays for
// the writeback of the file written before it, and the sides take turns at
// going first.
void TimeEachSide(int round, const Sandbox& box, const fs::path& big, Timings& timings) {
  for (int side = 0; side < 3; ++side) {
    ::sync();
    switch ((side + round) % 3) {
      case 0:
        timings.cp.push_back(TimeCp(big, box.root / "cp-copy.bin", false));
        break;
      case 1:
        timings.cpSync.push_back(TimeCp(big, box.root / "cp-sync-copy.bin", true));
        break;
      default:
        timings.step.push_back(TimeCopyStep(box));
    }
  }
}

double Best(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Print(const char* name, const Timings& timings) {
  const std::pair<const char*, const std::vector<double>*> sides[] = {
      {"step", &timings.step}, {"cp", &timings.cp}, {"cpsync", &timings.cpSync}};
  for (const auto& [side, values] : sides) {
    std::printf("%s_%s_s %.4f\n%s_%s_median_s %.4f\n", name, side, Best(*values), name, side,
                Median(*values));
  }
}

// Each round copies to a new file, then over the file that copy left, as an
// update replaces an installed file.
int Copy(long megabytes, const fs::path& folder) {
  Sandbox box(folder);
  const fs::path big = box.Release() / "big.bin";
  WriteBigFile(big, megabytes);
  Timings fresh, replacing;
  for (int round = 0; round < 3; ++round) {
    fs::remove(box.root / "cp-copy.bin");
    fs::remove(box.root / "cp-sync-copy.bin");
    fs::remove(box.Target() / "big.bin");
    TimeEachSide(round, box, big, fresh);
    TimeEachSide(round, box, big, replacing);
  }
  Print("new", fresh);
  Print("replacing", replacing);
  return 0;
}

// Prints the wall-clock time of the first paint of `window`, for run.sh to
// subtract the moment it started the process.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      std::printf("first_paint_ns %lld\n", RealtimeNanoseconds());
      std::fflush(stdout);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};

// The release of the start-up run, laid out before the clock starts: ten
// files of 64 KiB.
int StartupSandbox(const fs::path& root) {
  const SandboxPaths box{root};
  box.LayOut();
  for (int i = 0; i < 10; ++i) {
    std::ofstream(box.Release() / ("file" + std::to_string(i) + ".dll")) << std::string(65536, 'x');
  }
  return 0;
}

// `sandbox` empty: the bare window, else a whole run on that sandbox.
int Startup(QApplication& application, const fs::path& sandbox) {
  FirstPaint firstPaint;
  application.installEventFilter(&firstPaint);
  if (sandbox.empty()) {
    QWidget window;
    window.resize(241, 380);
    window.show();
    QTimer::singleShot(500, &application, &QApplication::quit);
    application.exec();
  } else {
    Run(SandboxPaths{sandbox}.Options(1), [](const QString&) {});
  }
  std::printf("peak_rss_kb %ld\n", PeakKilobytes());
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  application.setApplicationDisplayName(TFPrincipal::Title());
  application.setQuitOnLastWindowClosed(false);
  InstallWindowFonts();
  LoadQtTranslations(application);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "phase" && argc > 2)
    return Phase(std::atoi(argv[2]), argc > 3 ? std::atoi(argv[3]) : 100);
  if (mode == "pauses" && argc > 2) return Pauses(std::atoi(argv[2]));
  if (mode == "copy" && argc > 3) return Copy(std::atol(argv[2]), argv[3]);
  if (mode == "startup-sandbox" && argc > 2) return StartupSandbox(argv[2]);
  if (mode == "startup" && argc > 2) return Startup(application, argv[2]);
  if (mode == "bare-startup") return Startup(application, {});
  std::fprintf(stderr,
               "usage: pravex_bench phase N | pauses N | copy MEGABYTES FOLDER |\n"
               "       startup-sandbox FOLDER | startup FOLDER | bare-startup\n");
  return 2;
}
