// Colours of the main window, shared by its custom controls.
#pragma once

#include <QColor>

inline const QColor kDarkBlue{0, 64, 128};          // end colour of both bars' gradients
inline const QColor kLogTextColour{128, 255, 255};  // text of the status log
