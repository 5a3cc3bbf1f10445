#pragma once

#include <string>

#include "mfcctrl/Painter/CDrawListBase.h"

// The detail list of files and folders: name, location (search results and categories
// only), size and time, then the transfer state. Transfers and share badges are shown.
class CDrawListView : public CDrawListBase {
 public:
  enum Column { kNameColumn, kLocationColumn, kSizeColumn, kTimeColumn };
  static constexpr plat::ui::COLORREF kDetailColour = plat::ui::RGB(120, 120, 120);

  // Pictures from the running program's folder.
  CDrawListView();
  // Pictures from programDir (empty: none).
  explicit CDrawListView(const std::wstring& programDir);

  void DrawItem(DC& dc, int index, int left, int top, int right, int bottom) override;
  // The empty search result in search mode or with the location flag, else the empty folder.
  bool DrawEmptyImage(DC& dc, int width, int height) override;

  // Whether rows draw the location cell: in search mode or with the location flag.
  bool ShowsLocation() const { return searchMode_ != 0 || locationColumn_ != 0; }

 private:
  std::wstring programDir_;
};
