// A phase check box whose caption turns red while the mouse pointer is over it.
#pragma once

#include <QCheckBox>

class HoverCheckBox : public QCheckBox {
  Q_OBJECT

 public:
  explicit HoverCheckBox(QWidget* parent = nullptr);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void SetCaptionColour(const QColor& colour);
};
