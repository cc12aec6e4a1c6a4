#include "Delay.h"

#include <QEventLoop>
#include <QTimer>

bool Delay(int hundredths) {
  // A local event loop ended by a precise timer: Qt's timers run on the
  // monotonic clock, and the loop blocks in the event dispatcher between
  // events instead of polling.
  QEventLoop loop;
  QTimer::singleShot(hundredths * 10, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
  return true;
}
