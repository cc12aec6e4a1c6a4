// The app tests run the real window in-process on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

#include "AppFonts.h"
#include "AppTranslations.h"
#include "UPrincipal.h"

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  application.setApplicationDisplayName(TFPrincipal::Title());
  application.setQuitOnLastWindowClosed(false);
  InstallWindowFonts();
  LoadQtTranslations(application);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
