// The busy bar: a white bar across which a shaded band slides to the right and
// back, 2 pixels every 50 ms, while the bar is active. It moves whenever the
// GUI thread processes events, which it does all through a file copy (the copy
// runs off that thread).
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

class BusyBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBandWidth = 50;
  static constexpr int kStepPixels = 2;
  static constexpr int kStepMilliseconds = 50;

  explicit BusyBar(QWidget* parent = nullptr);

  void Start();
  void Stop();
  bool IsActive() const { return timer_.isActive(); }
  int BandLeft() const { return bandLeft_; }
  // One animation step; the timer calls it every 50 ms.
  void Advance();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect BandRect() const;

  QTimer timer_;
  QPixmap band_;  // the shaded band, drawn once per bar height
  int bandLeft_ = 0;
  int direction_ = 1;
};
