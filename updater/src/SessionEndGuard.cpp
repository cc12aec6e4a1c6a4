#include "SessionEndGuard.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>

#include "Platform.h"

namespace {

void* NativeWindow(QWidget& window) { return reinterpret_cast<void*>(window.winId()); }

}  // namespace

SessionEndGuard::SessionEndGuard(QWidget& window) : window_(window) {
#ifndef QT_NO_SESSIONMANAGER
  // Direct: the system's query is answered from within this signal (on
  // Windows, the return value of WM_QUERYENDSESSION).
  connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &SessionEndGuard::AnswerSessionEnd,
          Qt::DirectConnection);
#endif
  connect(qGuiApp, &QCoreApplication::aboutToQuit, this, &SessionEndGuard::SessionEnding,
          Qt::DirectConnection);
  qGuiApp->installEventFilter(this);
}

SessionEndGuard::~SessionEndGuard() { Release(); }

void SessionEndGuard::Hold() {
  if (holding_) return;
  holding_ = true;
  // Without the reason (a system that refuses it) the end is refused all the
  // same; the shutdown screen then names the program without saying why.
  platform::ShowSessionEndBlockReason(NativeWindow(window_),
                                      "Atualização dos sistemas em andamento. Aguarde o término.");
}

void SessionEndGuard::Release() {
  if (!holding_) return;
  holding_ = false;
  platform::ClearSessionEndBlockReason(NativeWindow(window_));
}

bool SessionEndGuard::eventFilter(QObject* watched, QEvent* event) {
  // The program itself never quits while a run holds the guard: a quit then
  // comes from the system. Let through: the window refuses to close, which
  // keeps the run going for as long as the system lets it.
  if (watched == qGuiApp && event->type() == QEvent::Quit) SessionEnding();
  return QObject::eventFilter(watched, event);
}

void SessionEndGuard::SessionEnding() {
  if (!holding_ || ended_) return;
  ended_ = true;
  if (onForcedEnd_) onForcedEnd_();
}

void SessionEndGuard::AnswerSessionEnd(QSessionManager& manager) {
#ifndef QT_NO_SESSIONMANAGER
  if (!holding_) return;
  // An X session manager takes a cancel only from a program that it lets
  // interact; Windows always lets it.
  manager.allowsInteraction();
  manager.cancel();
#else
  Q_UNUSED(manager);
#endif
}
