// What the window does differently on Windows and on Linux.
//
// The header is cut in sections: FolderDialog and Fonts. Each section is
// implemented by the file of the same name under linux/ and under windows/
// (FolderDialog: linux/FolderDialog.cpp, windows/FolderDialog.cpp). What the
// update run itself does differently is behind platform/Platform.h, which
// has no Qt; this header is the window's, and uses it.
#pragma once

#include <QString>
#include <optional>

class QWidget;

// ---------------------------------------------------------------------------
// FolderDialog: asking for the installation folder

// The installation-folder dialog: folders only, rooted at `root`, no way to create a folder.
// Returns the chosen folder in native form, or nothing when the user cancels or closes it.
std::optional<QString> ChooseInstallFolder(QWidget* parent, const QString& prompt,
                                           const QString& root);

// ---------------------------------------------------------------------------
// Fonts: the window's Tahoma and Courier New

// Makes "Tahoma" and "Courier New" resolve to fonts with their metrics: the
// system's own on Windows; on Linux Wine's Tahoma (fontconfig does not scan
// Wine's font folder) and Liberation Mono.
void InstallWindowFonts();
