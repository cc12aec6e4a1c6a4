// In-process runs of the real main window on Qt's offscreen platform (the
// minimal one on Windows), in a sandbox whose drives lie in a temporary folder.
#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "Prompts.h"
#include "RunOptions.h"
#include "TempTree.h"

class TFPrincipal;

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace apptest {

namespace fs = std::filesystem;

// A temporary folder standing for /mnt: drive C: is <mnt>/c. The release
// lies on drive D:, so that the log file's fallback stays in the sandbox.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  fs::path Mnt() const { return root_ / "mnt"; }
  fs::path Release() const { return Mnt() / "d" / "Release"; }
  fs::path BackOffice() const { return Mnt() / "c" / "Norvale" / "GTarvo"; }
  fs::path PointOfSale() const { return Mnt() / "c" / "Norvale" / "Frente de caixa"; }
  fs::path LogFile() const { return Mnt() / "c" / "atu.txt"; }

  // The updater's own file in the release folder.
  fs::path OwnFile(const std::string& name = "Pravex.exe") const;
  RunOptions Options(const std::string& ownName = "Pravex.exe") const;

 private:
  fs::path root_;
};

// The files and trees of the tests' shared support (TempTree.h).
using testing_tree::ReadFile;
using testing_tree::TreeOf;
using testing_tree::WriteFile;

class FakePrompts : public Prompts {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override;
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& prompt,
                                      const QString& root) override;

  std::optional<QString> folderAnswer;  // nothing: the dialog is cancelled
  QStringList messages;
  QStringList dialogRoots;
  QStringList dialogPrompts;
};

// Ends the test program when the run it guards has not ended within its
// limit, with a failure naming the test case that hung: a hung run cannot be
// ended safely, since its worker waits on this thread. The limit lies far
// above what a run takes on a loaded machine, and well below CTest's timeout,
// so that the message comes out before CTest kills the program without one.
class RunWatchdog {
 public:
  static constexpr int kLimitSeconds = 120;
  RunWatchdog();

 private:
  QTimer timer_;
};

struct RunResult {
  int exitStatus = -1;
  QStringList lines;
};

// Shows the window, lets the run go to its end and returns the exit status
// and the log. `onLine` sees every log line as it is added, with the window.
RunResult RunUpdater(Prompts& prompts, const RunOptions& options,
                     const std::function<void(TFPrincipal&, const QString&)>& onLine = {});

// A folder as the window and the prompts show it: with the platform's
// separator at the end.
QString FolderText(const fs::path& folder);

// Replaces the hh:mm:ss of the time lines by "T", for comparing logs.
QStringList WithoutTimes(const QStringList& lines);

}  // namespace apptest
