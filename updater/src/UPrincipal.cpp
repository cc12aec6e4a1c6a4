#include "UPrincipal.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QtMath>
#include <QTimer>

#include "CaseBlindFolder.h"
#include "Delay.h"
#include "DisplayName.h"
#include "Edition.h"
#include "Housekeeping.h"
#include "LogLines.h"
#include "LogPlaces.h"
#include "NFeFolders.h"
#include "ReleaseCheck.h"
#include "StatusLogRtf.h"
#include "UThAtuExe.h"
#include "UThAtuNFe.h"
#include "WindowColours.h"
#include "WindowLive.h"
#include "ui_UPrincipal.h"

namespace {

const QString kSeparatorLine = QString::fromStdString(core::SeparatorLine());

QFont PixelFont(const QString& family, int pixels, bool bold = false) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// The caret sits at the start of a line that may wrap onto several rows;
// scrolling to the caret alone shows only its first row. Scroll on until its
// last row is at the bottom of the panel when it reaches below it.
void ScrollToShowWholeBlock(QTextEdit& panel, const QTextBlock& block) {
  const QRectF extent = panel.document()->documentLayout()->blockBoundingRect(block);
  QScrollBar& bar = *panel.verticalScrollBar();
  const int lastRowAtBottom = qCeil(extent.bottom()) - panel.viewport()->height();
  if (bar.value() < lastRowAtBottom) bar.setValue(lastRowAtBottom);
}

}  // namespace

QString TFPrincipal::Title() {
  return QStringLiteral("Atualização dos Sistemas Norvale Tecnologia");
}

TFPrincipal::TFPrincipal(Prompts& prompts, RunOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ui_(std::make_unique<Ui::TFPrincipal>()),
      prompts_(prompts),
      options_(std::move(options)) {
  if (!options_.driveMountRoot.empty()) {
    platform::SetDriveMountRootForTesting(options_.driveMountRoot);
  }
  ui_->setupUi(this);
  setObjectName(QStringLiteral("FPrincipal"));
  setFixedSize(241, 380);

  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, Qt::white);
  setPalette(windowPalette);
  setFont(PixelFont(QStringLiteral("Tahoma"), 11));

  for (QWidget* box : {ui_->rbExe, ui_->rbDll, ui_->rbNFe}) {
    box->setFont(PixelFont(QStringLiteral("Tahoma"), 13, true));
  }

  QTextEdit& log = *ui_->reStatus;
  log.setFont(PixelFont(QStringLiteral("Courier New"), 11));
  QPalette logPalette = log.palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    logPalette.setColor(group, QPalette::Base, Qt::black);
    logPalette.setColor(group, QPalette::Text, kLogTextColour);
  }
  // The selection shows only while the panel has the keyboard focus.
  logPalette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::black);
  logPalette.setColor(QPalette::Inactive, QPalette::HighlightedText, kLogTextColour);
  log.setPalette(logPalette);
  log.setLineWrapMode(QTextEdit::WidgetWidth);
  log.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  log.document()->setDefaultTextOption([] {
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
  }());

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  // Written at once, whatever the run is doing: the system ends the program
  // soon after.
  sessionEndGuard_.OnForcedEnd([this] { liveLog_.SaveAtSessionEnd(platform::LocalTimeOfDay()); });
  FormCreate();
}

TFPrincipal::~TFPrincipal() {
  // Every worker has ended its body by now, or is returning from its
  // completion handler; none is left running when the window goes.
  for (const std::unique_ptr<CopyWorker>& worker : workers_) worker->wait();
}

GradientProgressBar& TFPrincipal::Progress() { return *ui_->pbUnico; }

void TFPrincipal::FormCreate() {
  const platform::Path ownExecutable =
      options_.ownExecutable.empty() ? platform::OwnExecutablePath() : options_.ownExecutable;
  ownFileName_ = ownExecutable.filename();
  sourceFolder_ = platform::AsFolder(ownExecutable.parent_path());
  const core::Edition edition = core::EditionFor(platform::ReadProfileString(
      platform::ResolveCaseBlind(sourceFolder_, "PROGRAMA.INI"), "PROGRAMA", "Nome", "G"));
  backOffice_ = edition.backOffice;
  targetFolder_ = core::ResolveFolderCaseBlind(platform::FromWindowsPath(edition.defaultFolder));
  systemDisplayName_ = QString::fromUtf8(edition.displayName.data(),
                                         static_cast<qsizetype>(edition.displayName.size()));
}

void TFPrincipal::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow();
  // FormShow's file call lets the window's events through, an activation
  // among them: the run starts only once the form is ready.
  formShown_ = true;
  if (isActiveWindow()) QTimer::singleShot(0, this, &TFPrincipal::StartRunOnce);
  // Under a bare X server or the offscreen platform nobody activates the
  // window: ask for it, and start anyway when the activation does not come.
  activateWindow();
  QTimer::singleShot(options_.activationFallbackMs, this, &TFPrincipal::StartRunOnce);
}

void TFPrincipal::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && formShown_) {
    // Not inside the activation's own dispatch: the run opens modal dialogs.
    QTimer::singleShot(0, this, &TFPrincipal::StartRunOnce);
  }
}

void TFPrincipal::closeEvent(QCloseEvent* event) {
  if (!runEnded_) {
    // Refused from the start until the run has ended, the short wait for
    // the first activation included: the run goes on to its end.
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TFPrincipal::StartRunOnce() {
  if (runStarted_) return;
  runStarted_ = true;
  FormActivate();
}

void TFPrincipal::FormShow() {
  const bool releaseHasNFe = WhileWindowLive(
      [&] { return platform::IsFolder(platform::ResolveCaseBlind(sourceFolder_, "NFe")); });
  if (releaseHasNFe) {
    ui_->rbExe->move(ui_->rbExe->x(), 14);
    ui_->rbDll->move(ui_->rbDll->x(), 35);
    ui_->rbNFe->move(ui_->rbNFe->x(), 56);
  } else {
    ui_->rbExe->move(ui_->rbExe->x(), 18);
    ui_->rbDll->move(ui_->rbDll->x(), 44);
    ui_->rbNFe->hide();
  }
  lineCounter_ = 0;
  characterTotal_ = 0;
  ui_->reStatus->clear();
  ui_->pbGeral->Start();
  ui_->pbUnico->setPosition(0);
}

void TFPrincipal::FormClose() { ui_->pbGeral->Stop(); }

void TFPrincipal::FormActivate() {
  if (!ConfirmTargetFolder()) {
    prompts_.ShowMessage(
        this, QStringLiteral("Problemas na atualização.\nA atualização será finalizada."));
    EndRun(core::kCancelled);
    return;
  }
  // A shutdown, restart or logoff waits from here until the log is saved.
  sessionEndGuard_.Hold();
  // A release refused by its SHA256SUMS ends the run here, before its first
  // change to the installation.
  if (!CheckRelease()) return;
  sourceNFeFolder_ = PrepareNFeFolders();
  StartLog();
  AddLogLine(QString::fromStdString(core::PhaseStartedLine(core::Phase::kExecutables)));
  AddLogLine(kSeparatorLine);
  liveLog_.Begin(startTime_);
  // First housekeeping point, before any release file is copied: before the
  // worker starts, since the window's events, which the worker's steps come
  // through, are processed while the file calls wait.
  DeleteAuthenticationList();
  StartExeWorker();
}

bool TFPrincipal::ConfirmTargetFolder() {
  if (WhileWindowLive([&] { return platform::IsFolder(targetFolder_); })) return true;
  prompts_.ShowMessage(this, QStringLiteral("Diretório padrão de instalação não encontrado:\n"
                                            "     \"%1\"\n"
                                            "Informe o diretório onde o Sistema %2 está instalado.")
                                 .arg(DisplayName(targetFolder_), systemDisplayName_));
  const platform::Path driveC = platform::FromWindowsPath("C:\\");
  const platform::Path root =
      WhileWindowLive([&] { return platform::IsFolder(driveC); }) ? driveC : platform::Path("/");
  const std::optional<QString> chosen =
      prompts_.ChooseFolder(this, QStringLiteral("Diretório de instalação"), DisplayName(root));
  if (!chosen) return false;
  targetFolder_ = platform::AsFolder(platform::PathFromUtf8(chosen->toStdString()));
  return true;
}

// With a SHA256SUMS in the release, every file the run would copy is read
// and checked, off the window's thread; the state panel says VERIFICANDO and
// the progress bar counts the files meanwhile. False when the release is
// refused: the run has then ended, its log saved.
bool TFPrincipal::CheckRelease() {
  const QString stateBefore = ui_->StatusBar1->text();
  const core::CheckProgress progress = [this](std::size_t checked, std::size_t total) {
    QMetaObject::invokeMethod(
        this,
        [this, checked, total] {
          if (checked == 0) {
            ui_->StatusBar1->setText(QStringLiteral("VERIFICANDO"));
            ui_->pbUnico->setMaximum(static_cast<int>(total));
          }
          ui_->pbUnico->setPosition(static_cast<int>(checked));
        },
        Qt::QueuedConnection);
  };
  releaseCheck_ =
      WhileWindowLive([&] { return core::CheckRelease(sourceFolder_, ownFileName_, progress); });
  // The last counts posted from the check are shown before what follows.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  if (!releaseCheck_.faults.empty()) {
    RefuseRelease();
    return false;
  }
  if (releaseCheck_.hasManifest) {
    ui_->StatusBar1->setText(stateBefore);
    ui_->pbUnico->setPosition(0);
    if (options_.afterReleaseCheck) options_.afterReleaseCheck();
  }
  return true;
}

// The run's start time and its log's header: the separator, the system's
// name, the separator.
void TFPrincipal::StartLog() {
  startTime_ = platform::LocalTimeOfDay();
  ui_->sbBarra->setText(DisplayName(targetFolder_));
  AddLogLine(kSeparatorLine);
  AddLogLine(QString::fromStdString(core::SystemLine(systemDisplayName_.toStdString())));
  AddLogLine(kSeparatorLine);
}

void TFPrincipal::RefuseRelease() {
  StartLog();
  for (const core::ReleaseFault& fault : releaseCheck_.faults)
    AddLogLine(QString::fromStdString(core::ReleaseFaultLine(fault)));
  outcome_.RefuseRelease();
  CloseRun();
}

const platform::Sha256Digest* TFPrincipal::ListedDigest(const platform::Path& source) const {
  return releaseCheck_.DigestFor(source);
}

platform::Path TFPrincipal::PrepareNFeFolders() {
  const core::NFeFolders folders =
      WhileWindowLive([&] { return core::MakeNFeFolders(sourceFolder_, targetFolder_); });
  targetNFeFolder_ = folders.installed;
  return folders.release;
}

void TFPrincipal::StartExeWorker() {
  auto worker = std::make_unique<ThAtuExe>(*this);
  exeWorker_ = worker.get();
  StartWorker(std::move(worker), sourceFolder_, &TFPrincipal::ExeWorkerDone);
}

void TFPrincipal::StartNFeWorker() {
  auto worker = std::make_unique<ThAtuNFe>(*this);
  nfeWorker_ = worker.get();
  StartWorker(std::move(worker), sourceNFeFolder_, &TFPrincipal::NFeWorkerDone);
}

void TFPrincipal::StartWorker(std::unique_ptr<CopyWorker> worker, const platform::Path& folder,
                              void (TFPrincipal::*completion)(CopyWorker*)) {
  const platform::Outcome listed =
      WhileWindowLive([&] { return flbArquivos.Fill(folder); }, WaitingFor(DisplayName(folder)));
  if (!listed.ok) {
    // Not an empty release: the phase copies only what was listed, and the
    // run ends with errors, the folder counting as one file not copied.
    AddLogLine(QString::fromStdString(core::FolderNotListedLine(folder, listed.reason)));
    CountFailedCopy();
  }
  liveLog_.StepLogged(LiveLogFile::Step::kOther);
  // The maximum is the number of entries the phase will copy: every entry
  // but the updater's own file.
  int toCopy = 0;
  for (const platform::Path& name : flbArquivos.Names())
    toCopy += platform::IsOwnFileName(name, ownFileName_) ? 0 : 1;
  GradientProgressBar& progress = *ui_->pbUnico;
  progress.setMinimum(0);
  progress.setMaximum(toCopy);
  progress.setPosition(0);
  // Blocking: the handler runs on this thread while the worker thread waits.
  connect(worker.get(), &CopyWorker::Done, this, completion, Qt::BlockingQueuedConnection);
  CopyWorker& started = *worker;
  workers_.push_back(std::move(worker));
  started.start(QThread::IdlePriority);
}

void TFPrincipal::ExeWorkerDone(CopyWorker*) {
  exeWorker_ = nullptr;
  ui_->pbUnico->setPosition(0);
  ui_->rbExe->setChecked(true);
  MigrateOrderPadFiles();
  CopyDllsFolder();
  if (!backOffice_) RemoveBackOfficePrograms();
  AddLogLine(QString::fromStdString(core::PhaseFinishedLine(core::Phase::kExecutables)));
  AddLogLine(kSeparatorLine);
  liveLog_.StepLogged(LiveLogFile::Step::kOther);
  ui_->rbDll->setChecked(true);
  if (!sourceNFeFolder_.empty()) {
    AddLogLine(QString::fromStdString(core::PhaseStartedLine(core::Phase::kNFe)));
    AddLogLine(kSeparatorLine);
    StartNFeWorker();
    return;
  }
  CloseRun();
}

void TFPrincipal::NFeWorkerDone(CopyWorker*) {
  nfeWorker_ = nullptr;
  ui_->pbUnico->setPosition(0);
  ui_->rbNFe->setChecked(true);
  AddLogLine(QString::fromStdString(core::PhaseFinishedLine(core::Phase::kNFe)));
  AddLogLine(kSeparatorLine);
  liveLog_.StepLogged(LiveLogFile::Step::kOther);
  CloseRun();
}

// The closing lines, the times and the separator, the log saved, the summary
// box and the end of the run.
void TFPrincipal::CloseRun() {
  const std::vector<std::string> closing = outcome_.ClosingLines();
  for (const std::string& line : closing) AddLogLine(QString::fromStdString(line));
  AddLogLine(QString::fromStdString(core::StartTimeLine(startTime_)));
  AddLogLine(QString::fromStdString(core::EndTimeLine(platform::LocalTimeOfDay())));
  AddLogLine(kSeparatorLine);
  const bool logSaved = SaveLog();
  ui_->StatusBar1->setText(QStringLiteral("TERMINADO"));
  // Everything the run writes is on the disk: the session may end during the
  // summary box, which would otherwise hold a shutdown until someone read it.
  sessionEndGuard_.Release();
  prompts_.ShowMessage(this, QString::fromStdString(core::SummaryText(closing, logSaved, startTime_,
                                                                      platform::LocalTimeOfDay())));
  EndRun(outcome_.Status(logSaved));
}

void TFPrincipal::EndRun(core::ExitStatus exitStatus) {
  runEnded_ = true;
  emit RunEnded(exitStatus);
}

void TFPrincipal::AddLogLine(const QString& line) {
  QTextEdit& panel = *ui_->reStatus;
  QTextCursor cursor(panel.document());
  cursor.movePosition(QTextCursor::End);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  if (lineCounter_ > 0) {
    cursor.insertBlock(centred);
  } else {
    cursor.setBlockFormat(centred);
  }
  cursor.insertText(line);  // plain text: never read as markup

  // The new line is the last block; select it by its own extent so that the
  // highlight covers exactly its characters, wrapped or not. The caret stays
  // at the line's start, where the panel scrolls to.
  const QTextBlock block = panel.document()->lastBlock();
  QTextCursor selection(panel.document());
  selection.setPosition(block.position() + block.length() - 1);
  selection.setPosition(block.position(), QTextCursor::KeepAnchor);
  panel.setTextCursor(selection);
  panel.ensureCursorVisible();
  ScrollToShowWholeBlock(panel, block);
  panel.setFocus();
  panel.viewport()->repaint();

  liveLog_.Add(line);
  ++lineCounter_;
  characterTotal_ += static_cast<int>(line.size()) + 2;
  emit LogLineAdded(line);
}

// "AGUARDANDO a.dll", the name shortened in its middle where the whole would
// not fit the panel.
void TFPrincipal::ShowWaitingFor(const QString& name) {
  QLabel& panel = *ui_->StatusBar1;
  if (stateBeforeWait_.isEmpty()) stateBeforeWait_ = panel.text();
  const QString waiting = QStringLiteral("AGUARDANDO ");
  const QFontMetrics metrics = panel.fontMetrics();
  const int room =
      panel.contentsRect().width() - 2 * panel.margin() - metrics.horizontalAdvance(waiting) - 4;
  panel.setText(waiting + metrics.elidedText(name, Qt::ElideMiddle, room));
}

StalledCallNotice TFPrincipal::WaitingFor(const QString& name) {
  return {[this, name] { ShowWaitingFor(name); }, [this] { EndWaiting(); }};
}

void TFPrincipal::StepLogged() { liveLog_.StepLogged(LiveLogFile::Step::kFile); }

void TFPrincipal::EndWaiting() {
  if (stateBeforeWait_.isEmpty()) return;
  ui_->StatusBar1->setText(stateBeforeWait_);
  stateBeforeWait_.clear();
}

void TFPrincipal::DeleteAuthenticationList() {
  WhileWindowLive([&] { core::DeleteAuthenticationList(targetFolder_); },
                  WaitingFor(QStringLiteral("listaArqAutenticar.txt")));
}

void TFPrincipal::MigrateOrderPadFiles() {
  WhileWindowLive([&] { core::MigrateOrderPadFiles(targetFolder_); },
                  WaitingFor(QStringLiteral("ORDERPAD.INI")));
}

// A folder of the release's dlls that cannot be listed is named in full, as
// the release and NFe folders are, and counts as one file not copied.
void TFPrincipal::CopyDllsFolder() {
  void* owner = reinterpret_cast<void*>(window()->winId());
  // The shell's copy shows its own progress window, but nothing Microsoft
  // documents has the calling thread read its messages meanwhile: it runs
  // off the window's thread like every other file call.
  const std::vector<platform::CopyFailure> failures =
      WhileWindowLive([&] { return core::CopyDllsFolder(sourceFolder_, targetFolder_, owner); },
                      WaitingFor(QStringLiteral("dlls")));
  for (const platform::CopyFailure& failure : failures) {
    if (failure.notListed) {
      AddLogLine(QString::fromStdString(core::FolderNotListedLine(
          platform::AsFolder(sourceFolder_ / failure.relativePath), failure.reason)));
    } else {
      AddLogLine(
          QString::fromStdString(core::CopyFailedLine(failure.relativePath, failure.reason)));
    }
    CountFailedCopy();
  }
  // The shell's copy is checked after it: a file that differs is in place
  // already, and is reported as installed damaged.
  if (!releaseCheck_.hasManifest) return;
  const std::vector<platform::Path> damaged = WhileWindowLive(
      [&] { return core::DamagedInstalledDlls(releaseCheck_, targetFolder_, failures); });
  for (const platform::Path& file : damaged) {
    AddLogLine(QString::fromStdString(core::InstalledDamagedLine(file)));
    CountFailedCopy();
  }
  liveLog_.StepLogged(LiveLogFile::Step::kOther);
}

void TFPrincipal::RemoveBackOfficePrograms() {
  WhileWindowLive([&] { core::RemoveBackOfficePrograms(targetFolder_); },
                  WaitingFor(DisplayName(targetFolder_)));
}

bool TFPrincipal::SaveLog() { return liveLog_.SaveFinal(); }

// A place in use is waited for as a copy step waits, off the window's
// thread, which stays live.
std::vector<platform::Path> TFPrincipal::LogPlaces() const {
  return core::LogPlaces(sourceFolder_, ownFileName_);
}

std::vector<platform::Path> TFPrincipal::LogPlacesDuringRun() const {
  return core::LogPlacesDuringRun(sourceFolder_, ownFileName_);
}
