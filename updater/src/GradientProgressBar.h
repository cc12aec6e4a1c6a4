// The per-file progress bar: a range and a position with the clamping rules of
// a Windows progress bar, drawn as a white-to-dark-blue gradient, no text.
#pragma once

#include <QWidget>

class GradientProgressBar : public QWidget {
  Q_OBJECT

 public:
  explicit GradientProgressBar(QWidget* parent = nullptr);

  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  int position() const { return position_; }

  // A maximum below the minimum becomes the minimum, a minimum above the
  // maximum becomes the maximum; the position is then held within the range.
  void setMinimum(int minimum);
  void setMaximum(int maximum);
  // A position outside the range is held at its nearer end.
  void setPosition(int position);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int minimum_ = 0;
  int maximum_ = 100;
  int position_ = 50;
};
