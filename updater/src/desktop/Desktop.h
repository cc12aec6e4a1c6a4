#pragma once

#include <QString>
#include <optional>

class QWidget;

// The installation-folder dialog: folders only, rooted at `root`, no way to create a folder.
// Returns the chosen folder in native form, or nothing when the user cancels or closes it.
std::optional<QString> ChooseInstallFolder(QWidget* parent, const QString& prompt,
                                           const QString& root);
