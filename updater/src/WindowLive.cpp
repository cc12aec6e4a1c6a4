#include "WindowLive.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <exception>
#include <system_error>

namespace window_live_detail {

namespace {
std::thread StartThread(std::function<void()> body) { return std::thread(std::move(body)); }
}  // namespace

HelperCalls& HelperCallsInUse() {
  static HelperCalls calls{&StartThread};
  return calls;
}

}  // namespace window_live_detail

void RunWhileWindowLive(const std::function<void()>& call, const StalledCallNotice& notice) {
  const QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() != application->thread()) {
    call();
    return;
  }
  QEventLoop loop;
  std::exception_ptr failure;
  std::thread helper;
  try {
    helper = window_live_detail::HelperCallsInUse().start([&] {
      try {
        call();
      } catch (...) {
        failure = std::current_exception();
      }
      // Posted: the loop ends on its own thread, also when the call returns
      // before the loop has started.
      QMetaObject::invokeMethod(
          &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    // No thread to be had: the window waits for this one call, and the run
    // goes on rather than ending half-way.
    call();
    return;
  }
  bool shown = false;
  QTimer stalled;
  if (notice.show) {
    stalled.setSingleShot(true);
    QObject::connect(&stalled, &QTimer::timeout, [&] {
      shown = true;
      notice.show();
    });
    stalled.start(kStalledCallMs);
  }
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  // The loop ends early only when the whole program is told to quit; the call
  // is still waited for, since it refers to this frame.
  helper.join();
  stalled.stop();
  if (shown && notice.end) notice.end();
  if (failure) std::rethrow_exception(failure);
}
