// Pravex: updates an installation of the Norvale systems from the release
// folder it is started in.
#include <QApplication>

#include "AppTranslations.h"
#include "Desktop.h"
#include "Platform.h"
#include "QtPrompts.h"
#include "RunOutcome.h"
#include "UPrincipal.h"

int main(int argc, char* argv[]) {
  // One run at a time on the workstation, decided before anything else: a
  // second start reads no file, writes no log and shows no window of its own.
  const platform::RunClaim claim;
  if (claim.OtherRunOn()) {
    platform::BringRunningWindowToFront(TFPrincipal::Title().toStdString());
    return core::kOtherRunOn;
  }
  QApplication application(argc, argv);
  application.setApplicationDisplayName(TFPrincipal::Title());
  // The window is never closed before the run ends; the run decides when the
  // program ends.
  application.setQuitOnLastWindowClosed(false);
  InstallWindowFonts();
  LoadQtTranslations(application);

  QtPrompts prompts;
  TFPrincipal FPrincipal(prompts);
  QObject::connect(&FPrincipal, &TFPrincipal::RunEnded, &application, &QApplication::exit,
                   Qt::QueuedConnection);
  FPrincipal.show();
  return application.exec();
}
