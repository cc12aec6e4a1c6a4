#include "QtPrompts.h"

#include <QApplication>
#include <QMessageBox>

#include "Desktop.h"

void QtPrompts::ShowMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                  QMessageBox::Ok, parent);
  box.exec();
}

std::optional<QString> QtPrompts::ChooseFolder(QWidget* parent, const QString& prompt,
                                               const QString& root) {
  return ChooseInstallFolder(parent, prompt, root);
}
