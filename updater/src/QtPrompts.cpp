#include "QtPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "FolderDialog.h"

void QtPrompts::ShowMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                  QMessageBox::Ok, parent);
  box.exec();
}

std::optional<QString> QtPrompts::ChooseFolder(QWidget* parent, const QString& prompt,
                                               const QString& root) {
#ifdef Q_OS_WIN
  return ChooseInstallFolder(parent, prompt, root);
#else
  QFileDialog dialog(parent, prompt, root);
  dialog.setObjectName(QStringLiteral("odDir"));
  dialog.setFileMode(QFileDialog::Directory);
  // Qt's own dialog on every platform: the native folder pickers offer a
  // button that creates a folder. ReadOnly disables creating, renaming and
  // deleting; the create button is hidden as well, not only disabled.
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly |
                    QFileDialog::DontResolveSymlinks | QFileDialog::DontUseNativeDialog);
  dialog.setSidebarUrls({QUrl::fromLocalFile(root)});
  if (QWidget* newFolder = dialog.findChild<QWidget*>(QStringLiteral("newFolderButton"))) {
    newFolder->hide();
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
#endif
}
