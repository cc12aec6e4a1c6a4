// Holds the end of the user's session (shutdown, restart, logoff) off while
// an update run is under way, so that a session that ends at closing time
// does not cut the run half-way: the installation would be a mix of old and
// new files, with no log and no summary.
//
// The system may end the session all the same (the user's "shut down
// anyway", a forced restart): Windows then sends WM_ENDSESSION with TRUE,
// which Qt turns into aboutToQuit and a quit, and ends the process once the
// handler returns; an X session manager's "die" reaches Qt as a quit. Either,
// while the guard holds, calls the forced-end handler once, on the window's
// thread, before anything returns to the system.
#pragma once

#include <QObject>
#include <functional>

class QSessionManager;
class QWidget;

class SessionEndGuard : public QObject {
  Q_OBJECT

 public:
  // `window` is the top-level window that the shutdown screen names.
  explicit SessionEndGuard(QWidget& window);
  ~SessionEndGuard() override;

  // From now on the session's end is refused, with the reason shown.
  void Hold();
  // From now on the session may end as usual.
  void Release();
  bool Holding() const { return holding_; }
  // What runs when the session ends while the guard holds.
  void OnForcedEnd(std::function<void()> handler) { onForcedEnd_ = std::move(handler); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AnswerSessionEnd(QSessionManager& manager);
  void SessionEnding();

  QWidget& window_;
  bool holding_ = false;
  bool ended_ = false;
  std::function<void()> onForcedEnd_;
};
