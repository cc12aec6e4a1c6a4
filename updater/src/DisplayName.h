// A path or name as the window and the log show it.
#pragma once

#include <QString>

#include "Platform.h"

inline QString DisplayName(const platform::Path& path) {
  return QString::fromStdString(platform::DisplayText(path));
}
