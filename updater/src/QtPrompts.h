// The real message boxes and folder dialog.
#pragma once

#include "Prompts.h"

class QtPrompts : public Prompts {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override;
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& prompt,
                                      const QString& root) override;
};
