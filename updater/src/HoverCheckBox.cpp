#include "HoverCheckBox.h"

#include <QPalette>

HoverCheckBox::HoverCheckBox(QWidget* parent) : QCheckBox(parent) {}

void HoverCheckBox::enterEvent(QEnterEvent* event) {
  SetCaptionColour(Qt::red);
  QCheckBox::enterEvent(event);
}

void HoverCheckBox::leaveEvent(QEvent* event) {
  SetCaptionColour(parentWidget() ? parentWidget()->palette().color(QPalette::WindowText)
                                  : QColor(Qt::black));
  QCheckBox::leaveEvent(event);
}

void HoverCheckBox::SetCaptionColour(const QColor& colour) {
  QPalette caption = palette();
  caption.setColor(QPalette::WindowText, colour);
  caption.setColor(QPalette::ButtonText, colour);
  setPalette(caption);
}
