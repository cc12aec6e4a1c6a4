// The app tests run the real window in-process on Qt's offscreen platform, or
// the minimal one under Wine.
#include <gtest/gtest.h>

#include <QApplication>

#include "AppTranslations.h"
#include "Desktop.h"
#include "UPrincipal.h"

int main(int argc, char* argv[]) {
#ifdef Q_OS_WIN
  // The static Qt for Windows has no offscreen platform (it needs freetype).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "minimal");
#else
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  QApplication application(argc, argv);
  application.setApplicationDisplayName(TFPrincipal::Title());
  application.setQuitOnLastWindowClosed(false);
  InstallWindowFonts();
  LoadQtTranslations(application);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
