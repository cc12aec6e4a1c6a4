// Qt's own texts (the buttons of message boxes and dialogs, the context menu
// of the log panel) in Brazilian Portuguese, whatever the user's locale.
#pragma once

class QCoreApplication;

// Installs Qt's qtbase_pt_BR translations: from the program's resources when
// they are compiled in (the Windows build), else from Qt's translations
// folder (Debian's qt6-translations-l10n). Without either, Qt's built-in
// English stays.
void LoadQtTranslations(QCoreApplication& application);
