#pragma once

#include <string>

#include "mfcctrl/Painter/CDrawListBase.h"

// The detail list inside a public account's published folders: name (320 plus the leading
// width; its header arrow shows at first), size (130) and modification time (120), then the
// transfer state; the cells after the name in grey. The empty folder picture as in the icon grid. GUI
// thread only.
class CRDrawListView : public CDrawListBase {
 public:
  enum Column { kNameColumn, kSizeColumn, kTimeColumn };
  static constexpr plat::ui::COLORREF kDetailColour = plat::ui::RGB(120, 120, 120);

  // Pictures from programDir (empty: none).
  explicit CRDrawListView(const std::wstring& programDir);

  void DrawItem(DC& dc, int index, int left, int top, int right, int bottom) override;
  bool DrawEmptyImage(DC& dc, int width, int height) override;

 private:
  std::wstring programDir_;
};
