#pragma once

#include <QColor>
#include <QImage>

#include "Control.h"

namespace plat::skin {

// A progress bar: the track (background, picture), then the filled part from the left,
// value percent of the width, in the bar colour or the bar picture.
class ProgressControl final : public Control {
 public:
  using Control::Control;

  void SetValue(int percent);  // clamped to 0..100
  void SetBar(const QColor& color, const QImage& image);

 protected:
  ProgressControl(const ProgressControl&) = default;
  std::unique_ptr<Control> CloneSelf() const override;
  void Paint(QPainter& painter) const override;

 private:
  int value_ = 0;
  QColor barColor_;
  QImage barImage_;
};

}  // namespace plat::skin
