// The updater's questions to the user: its message boxes and the folder
// dialog. The program uses QtPrompts; tests answer through a fake.
#pragma once

#include <QString>
#include <optional>

class QWidget;

class Prompts {
 public:
  virtual ~Prompts() = default;

  // A modal box with the application title as caption and one OK button;
  // returns when the user has closed it.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;

  // The folder dialog: folders only, no button to create one, opened at
  // `root`. Returns the chosen folder in native form, or nothing on cancel.
  virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& prompt,
                                              const QString& root) = 0;
};
