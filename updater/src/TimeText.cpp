#include "TimeText.h"

QString TimeText(const platform::TimeOfDay& time) {
  const QString separator = QString::fromStdString(platform::LocalTimeSeparator());
  auto twoDigits = [](int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
  };
  return twoDigits(time.hour) + separator + twoDigits(time.minute) + separator +
         twoDigits(time.second);
}
