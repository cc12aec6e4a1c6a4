#include "BusyBar.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "WindowColours.h"

BusyBar::BusyBar(QWidget* parent) : QWidget(parent) {
  timer_.setInterval(kStepMilliseconds);
  timer_.setTimerType(Qt::PreciseTimer);
  // paintEvent covers every pixel it is asked for, which lets Advance scroll
  // the bar's pixels in place instead of repainting them.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  connect(&timer_, &QTimer::timeout, this, &BusyBar::Advance);
}

void BusyBar::Start() { timer_.start(); }

void BusyBar::Stop() { timer_.stop(); }

void BusyBar::Advance() {
  const QRect before = BandRect();
  const int rightmost = std::max(0, width() - kBandWidth);
  bandLeft_ += direction_ * kStepPixels;
  if (bandLeft_ >= rightmost) {
    bandLeft_ = rightmost;
    direction_ = -1;
  } else if (bandLeft_ <= 0) {
    bandLeft_ = 0;
    direction_ = 1;
  }
  // The bar ticks 20 times a second for the whole run. Shifting the strip the
  // band left and entered moves the pixels already on screen, so only the
  // few columns the band uncovered are painted and sent to the display.
  const QRect after = BandRect();
  if (after.left() != before.left()) scroll(after.left() - before.left(), 0, before.united(after));
}

QRect BusyBar::BandRect() const { return QRect(bandLeft_, 0, kBandWidth, height()); }

void BusyBar::paintEvent(QPaintEvent* event) {
  if (band_.height() != height()) {
    band_ = QPixmap(kBandWidth, std::max(1, height()));
    QPainter shade(&band_);
    QLinearGradient gradient(0, 0, kBandWidth, 0);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, kDarkBlue);
    shade.fillRect(band_.rect(), gradient);
  }
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::white);
  painter.drawPixmap(bandLeft_, 0, band_);
}
