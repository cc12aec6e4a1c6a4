// Holds the end of the user's session (shutdown, restart, logoff) off while
// an update run is under way, so that a session that ends at closing time
// does not cut the run half-way: the installation would be a mix of old and
// new files, with no log and no summary.
#pragma once

#include <QObject>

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

 private:
  void AnswerSessionEnd(QSessionManager& manager);

  QWidget& window_;
  bool holding_ = false;
};
