// Times of day as the log and the summary show them: hh:nn:ss with the
// user's time separator.
#pragma once

#include <QString>

#include "Platform.h"

QString TimeText(const platform::TimeOfDay& time);
