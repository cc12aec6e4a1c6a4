#include "AppTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void LoadQtTranslations(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  const bool loaded = translator->load(QStringLiteral(":/translations/qtbase_pt_BR.qm")) ||
                      translator->load(QStringLiteral("qtbase_pt_BR"),
                                       QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (loaded) {
    application.installTranslator(translator);
  } else {
    delete translator;
  }
}
