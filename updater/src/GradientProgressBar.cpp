#include "GradientProgressBar.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

#include "WindowColours.h"

GradientProgressBar::GradientProgressBar(QWidget* parent) : QWidget(parent) {}

void GradientProgressBar::setMinimum(int minimum) {
  minimum_ = std::min(minimum, maximum_);
  setPosition(position_);
}

void GradientProgressBar::setMaximum(int maximum) {
  maximum_ = std::max(maximum, minimum_);
  setPosition(position_);
}

void GradientProgressBar::setPosition(int position) {
  const int held = std::clamp(position, minimum_, maximum_);
  if (held == position_) return;
  position_ = held;
  update();
}

void GradientProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  const int span = maximum_ - minimum_;
  if (span <= 0 || position_ <= minimum_) return;
  const int filled =
      static_cast<int>(static_cast<long long>(width()) * (position_ - minimum_) / span);
  if (filled <= 0) return;
  QLinearGradient gradient(0, 0, filled, 0);
  gradient.setColorAt(0, Qt::white);
  gradient.setColorAt(1, kDarkBlue);
  painter.fillRect(QRect(0, 0, filled, height()), gradient);
}
