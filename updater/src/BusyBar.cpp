#include "BusyBar.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

#include "WindowColours.h"

BusyBar::BusyBar(QWidget* parent) : QWidget(parent) {
  timer_.setInterval(kStepMilliseconds);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &BusyBar::Advance);
}

void BusyBar::Start() { timer_.start(); }

void BusyBar::Stop() { timer_.stop(); }

void BusyBar::Advance() {
  const int rightmost = std::max(0, width() - kBandWidth);
  bandLeft_ += direction_ * kStepPixels;
  if (bandLeft_ >= rightmost) {
    bandLeft_ = rightmost;
    direction_ = -1;
  } else if (bandLeft_ <= 0) {
    bandLeft_ = 0;
    direction_ = 1;
  }
  update();
}

void BusyBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  QLinearGradient gradient(bandLeft_, 0, bandLeft_ + kBandWidth, 0);
  gradient.setColorAt(0, Qt::white);
  gradient.setColorAt(1, kDarkBlue);
  painter.fillRect(QRect(bandLeft_, 0, kBandWidth, height()), gradient);
}
