#pragma once

#include <string>

#include "mfcctrl/Painter/CDrawListBase.h"
#include "mfcctrl/Painter/ListMetrics.h"

// The detail list with a name and a size column and fixed text metrics: 8 pixels per
// character, 20-pixel lines (rows 29, header 32).
class TestDetailPainter : public CDrawListBase {
 public:
  static constexpr int kCharWidth = 8;
  static constexpr int kLine = 20;
  static constexpr int kHeader = 32;
  static constexpr int kRow = 29;
  static constexpr int kNameWidth = ListMetrics::kLeftMargin + 220;

  TestDetailPainter() : CDrawListBase(std::wstring()) {
    AddColumn(L"文件名", kNameWidth, 0, true);
    AddColumn(L"大小", 100, 1, true);
    PlaceColumns();
    SetTextMeasure([](plat::HWND, const std::wstring& text) {
      return plat::ui::SIZE{static_cast<plat::LONG>(text.size()) * kCharWidth, kLine};
    });
  }

  void DrawItem(DC& dc, int index, int left, int top, int, int bottom) override {
    DrawRowIcon(dc, index, left, top);
    DrawNameColumn(dc, index, {left, top, left + kNameWidth, bottom});
    DrawSizeColumn(dc, index, {left + kNameWidth, top, left + kNameWidth + 100, bottom});
  }
};
