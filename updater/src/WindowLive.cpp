#include "WindowLive.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <exception>
#include <thread>

void RunWhileWindowLive(const std::function<void()>& call) {
  const QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() != application->thread()) {
    call();
    return;
  }
  QEventLoop loop;
  std::exception_ptr failure;
  std::thread helper([&] {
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
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  // The loop ends early only when the whole program is told to quit; the call
  // is still waited for, since it refers to this frame.
  helper.join();
  if (failure) std::rethrow_exception(failure);
}
