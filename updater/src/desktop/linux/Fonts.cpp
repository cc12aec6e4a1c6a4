// The window's fonts on Linux, which has neither Tahoma nor Courier New:
// Wine's Tahoma where Wine is installed, else DejaVu Sans, and Liberation
// Mono for Courier New.
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include "Desktop.h"

void InstallWindowFonts() {
  const QStringList wineFolders{QStringLiteral("/usr/share/wine/fonts"),
                                QStringLiteral("/usr/lib/wine/fonts")};
  for (const QString& folder : wineFolders) {
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf"}) {
      const QString path = folder + QLatin1Char('/') + QLatin1String(file);
      if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
    }
  }
  QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
  QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
}
