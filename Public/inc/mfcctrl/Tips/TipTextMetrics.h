#pragma once

#include <string>

#include "plat/ui/Font.h"
#include "plat/ui/Geometry.h"

// Measures text as DrawText with DT_CALCRECT would lay it out; tests inject fixed metrics.
class ITipTextMetrics {
 public:
  // The extent of text laid out by the DT_ flags, broken at wrapWidth pixels.
  virtual plat::ui::SIZE Measure(const std::wstring& text, int wrapWidth, plat::UINT format) = 0;

 protected:
  ~ITipTextMetrics() = default;
};

// Measures in a font on a DC of plat::ui. GUI thread only.
class DCTipTextMetrics final : public ITipTextMetrics {
 public:
  explicit DCTipTextMetrics(plat::ui::Font font) : font_(std::move(font)) {}
  void SetFont(plat::ui::Font font) { font_ = std::move(font); }
  plat::ui::SIZE Measure(const std::wstring& text, int wrapWidth, plat::UINT format) override;

 private:
  plat::ui::Font font_;
};
