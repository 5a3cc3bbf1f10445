/*
 * Paints the detail list: the row pictures, the cells of the visible rows, the selection band and
 * last the header, which so covers rows scrolled partly beneath it. Paint fixes the visible range
 * first, then turns each slot's document rectangle into client coordinates and hands it to
 * DrawItem, whose derived versions call the column routines here. Those look the item up by index
 * and draw nothing when there is none. The state cell shares its offsets and hoveredPart_ with the
 * mouse code, so drawing and hit testing must change together.
 */
#include <algorithm>
#include <string>

#include "Cache/CacheItem.h"
#include "mfcctrl/Draw/BitmapOps.h"
#include "mfcctrl/Painter/CDrawListBase.h"
#include "mfcctrl/Painter/PainterMessages.h"
#include "mfcctrl/Painter/TransferStateText.h"
#include "mfcctrl/View/ItemTexts.h"
#include "mfcctrl/View/KeywordHighlight.h"
#include "plat/Utf16Units.h"
#include "plat/msg/Messaging.h"

namespace {

constexpr std::size_t kMaxHighlightChars = 259;  // UTF-16 units
constexpr std::int32_t kDimmedBit = 0x10000;
constexpr int kIconInset = 8;
constexpr int kNameInsetLeft = 30;
constexpr int kNameInsetRight = 40;
constexpr int kSizeInsetRight = 20;
constexpr int kStateTextLeft = 10;
constexpr int kStateTextRight = 110;
constexpr int kShareBadgeDown = 10;
constexpr int kLinkDrop = 3;
constexpr int kTriangleTop = 2;
constexpr int kTriangleBottom = 6;
constexpr int kTriangleHalf = 4;
constexpr plat::UINT kStateFormat = plat::ui::DT_SINGLELINE | plat::ui::DT_VCENTER | plat::ui::DT_NOPREFIX;

// The picture at (x, y) moved halfway towards white, as dimmed items show.
void DrawFaded(plat::ui::DC& dc, const plat::ui::Image& picture, int left, int top) {
  const int w = static_cast<int>(picture.GetWidth());
  const int h = static_cast<int>(picture.GetHeight());
  CImage bitmap;
  // Without a bitmap the icon is left out; the rest of the row still draws.
  if (!bitmap.Create(w, h, 32, true)) return;
  for (int y = 0; y < h; ++y) {
    plat::BYTE* row = bitmap.GetPixelAddress(0, y);
    for (int x = 0; x < w; ++x) {
      const plat::ui::Color c = picture.GetPixel(x, y);
      // A 32-bit pixel is stored as blue, green, red, alpha. The row address is fetched anew for
      // each y, so the loop doesn't depend on the bitmap's stride or row order.
      row[4 * x] = c.b;
      row[4 * x + 1] = c.g;
      row[4 * x + 2] = c.r;
      row[4 * x + 3] = c.a;
    }
  }
  FadeImage(bitmap, 0.5);
  bitmap.Draw(dc, left, top);
}

}  // namespace

// An empty list paints only its picture, without header or range update. A changed state column is
// reported by a posted message, so the layout isn't altered in the middle of this paint.
void CDrawListBase::Paint(int clientWidth, int clientHeight, int sx, int sy, DC& dc) {
  if (itemCount_ == 0) {
    if (searchMode_ != 0) {
      DrawEmptySearchImage(dc, clientWidth, clientHeight);
    } else {
      DrawEmptyImage(dc, clientWidth, clientHeight);
    }
    return;
  }
  UpdateVisibleRange(clientWidth, clientHeight, sx, sy);
  // A row went into transfer or out of it since the layout (the view data's revision moved):
  // the content's width changes.
  if (StateColumnInUse() != stateCounted_) plat::PostMessage(viewWindow_, WM_PAINTER_RELAYOUT, 0, 0);
  // Keeps text from filling its background over the hover and selection pictures.
  dc.SetBkMode(plat::ui::TRANSPARENT);
  if (const std::optional<RECT> hover = GetItemRect(hoverIndex_)) {
    DrawRowPicture(dc, hoverBar_, rowHoverPicture_, hover->top, sx, sy);
  }
  // The range is cut to existing slots, so a first of -1 starts at 0 and a last beyond the end
  // stops at slotCount_ - 1.
  const int last = std::min(lastVisible_, slotCount_ - 1);
  for (int i = std::max(firstVisible_, 0); i <= last; ++i) {
    const RECT row = SlotRect(i);
    // Drawn after the hover picture, so on a row that is both hovered and selected the selection
    // lies on top.
    if (IsSelected(i)) DrawRowPicture(dc, selectedBar_, rowSelectedPicture_, row.top, sx, sy);
    const RECT cell = plat::ui::OffsetRect(row, -sx, -sy);
    DrawItem(dc, i, cell.left, cell.top, cell.right, cell.bottom);
  }
  if (bandActive_ != 0) DrawSelectionBand(dc, clientWidth, clientHeight, sx, sy);
  DrawHeader(dc, clientWidth, sx);
}

// The picture in the middle of the row's height, from the left margin to the fill edge,
// through the bar that keeps it stretched.
void CDrawListBase::DrawRowPicture(DC& dc, CThreePartBar& bar, const Image& picture, int top, int sx, int sy) {
  if (picture.IsNull()) return;
  const int height = static_cast<int>(picture.GetHeight());
  // A picture 36 high in a row of 40 starts 2 below the row's top; one taller than the row starts
  // at the top instead of reaching above it.
  const int pictureTop = top - sy + std::max(0, (metrics_.rowHeight - height) / 2);
  const RECT place{ListMetrics::kLeftMargin - sx, pictureTop, FillRight() - sx, pictureTop + height};
  bar.Draw(picture, dc, place);
}

void CDrawListBase::DrawHeader(DC& dc, int clientWidth, int sx) {
  dc.FillRect({0, 0, clientWidth, metrics_.headerHeight}, headerBrush_);
  const plat::ui::COLORREF oldColour = dc.SetTextColor(plat::ui::RGB(0, 0, 0));
  // Finds the last shown column, since hidden ones may follow it and only that cell is stretched
  // to the fill edge. If no column is shown the 0 is harmless, as the drawing loop skips them all.
  int last = 0;
  for (int i = 0; i < listColumns_.Count(); ++i) {
    if (listColumns_.IsShown(i)) last = i;
  }
  for (int i = 0; i < listColumns_.Count(); ++i) {
    if (!listColumns_.IsShown(i)) continue;
    const ListColumn& column = listColumns_.At(i);
    DrawHeaderCell(dc, column, i == last ? std::max(column.right, FillRight()) : column.right, sx);
    if (column.sort != 0) DrawSortTriangle(dc, column, sx);
    // The title keeps to the column's own width even when its cell is stretched. The first title
    // also moves in by the left margin, where the rows begin.
    RECT title{column.left - sx + metrics_.halfLine, 0, column.right - sx, metrics_.headerHeight};
    if (i == 0) title.left += ListMetrics::kLeftMargin;
    dc.DrawText(column.title, &title, nameFormat_);
  }
  dc.SetTextColor(oldColour);
}

// State 1 is the hovered look, 2 the pressed one, and other states get only the separator. Without
// the header bitmaps a hovered cell still has its frame, while plain cells lose their separator.
void CDrawListBase::DrawHeaderCell(DC& dc, const ListColumn& column, int right, int sx) {
  const int x = column.left - sx;
  const RECT cell{x, column.top, right - sx, metrics_.headerHeight};
  const plat::ui::Brush frame{framePen_.color};
  if (column.state == 1) {
    if (headerBitmapsMade_) {
      dc.AlphaBlend(x, column.top, right - column.left, metrics_.rowHeight + 1, hoverBitmap_, 0, 0, gradientWidth_,
                    metrics_.headerHeight, 255);
    }
    dc.FrameRect(cell, frame);
  } else if (column.state == 2) {
    dc.FillRect({x, column.top, right - sx, column.bottom}, pressedBrush_);
    dc.FrameRect(cell, frame);
  } else if (headerBitmapsMade_) {
    // The separator takes the last pixel inside the cell: a right edge of 300 scrolled by 50 puts
    // it at x = 249.
    dc.BitBlt(right - sx - 1, 0, 1, metrics_.headerHeight, separatorBitmap_, 0, 0);
  }
}

void CDrawListBase::DrawSortTriangle(DC& dc, const ListColumn& column, int sx) {
  // A column at 100, 80 wide and scrolled by 20, gives c = 120; sort value 1 then joins (120, 2),
  // (124, 6) and (116, 6), pointing up. Other nonzero values point down.
  const int c = column.left + column.width / 2 - sx;
  const plat::ui::Pen oldPen = dc.SelectPen(sortPen_);
  const plat::POINT up[] = {{c, kTriangleTop}, {c + kTriangleHalf, kTriangleBottom}, {c - kTriangleHalf, kTriangleBottom}};
  const plat::POINT down[] = {{c - kTriangleHalf, kTriangleTop}, {c + kTriangleHalf, kTriangleTop}, {c, kTriangleBottom}};
  const plat::POINT* p = column.sort == 1 ? up : down;
  dc.MoveTo(p[0].x, p[0].y);
  dc.LineTo(p[1].x, p[1].y);
  dc.LineTo(p[2].x, p[2].y);
  dc.LineTo(p[0].x, p[0].y);
  dc.SelectPen(oldPen);
}

// The icon stands in the middle of the row's height, as the name's line does; the badge
// keeps its place on the icon.
void CDrawListBase::DrawRowIcon(DC& dc, int index, int left, int top) {
  const CacheItem* item = ItemAt(index);
  if (item == nullptr) return;
  const Image* icon = GetItemIcon(kPictureIconList, *item);
  // An icon without pixels is treated as missing. iconTop then falls back to the row's top, so a
  // share badge can still be placed.
  if (icon != nullptr && icon->IsNull()) icon = nullptr;
  const int iconTop =
      icon != nullptr ? top + std::max(0, (metrics_.rowHeight - static_cast<int>(icon->GetHeight())) / 2) : top;
  if (icon != nullptr) {
    // A transfer fades the icon only while transfers are shown; the dimmed bit does so at any
    // time.
    const bool dimmed = (item->State & kDimmedBit) != 0 || (showTransfer_ != 0 && IsInTransfer(item->State));
    if (dimmed) {
      DrawFaded(dc, *icon, left + kIconInset, iconTop);
    } else {
      dc.DrawImage(*icon, left + kIconInset, iconTop);
    }
  }
  if (shareBadges_ != 0 && (item->ShareType == 2 || item->ShareType == 3)) {
    if (const Image* badge = GetSkinPicture(kShareBadge); badge != nullptr && !badge->IsNull()) {
      dc.DrawImage(*badge, left + metrics_.halfLine, iconTop + kShareBadgeDown);
    }
  }
}

void CDrawListBase::DrawNameColumn(DC& dc, int index, const RECT& cell) {
  const CacheItem* item = ItemAt(index);
  if (item == nullptr) return;
  dc.SetTextColor(plat::ui::RGB(0, 0, 0));
  RECT text{cell.left + kNameInsetLeft, cell.top, cell.right - kNameInsetRight, cell.bottom};
  if (searchMode_ != 0) {
    const ItemTextFormats formats{nameFormat_, tileNameFormat_};
    const std::wstring name(plat::CutToUtf16Units(item->Name, kMaxHighlightChars));
    const std::wstring keyword(plat::CutToUtf16Units(searchKeyword_, kMaxHighlightChars));
    DrawHighlightedLine(dc, formats, highlightColour_, name, keyword, text);
  } else if (editingKey_.empty() || item->Id != editingKey_) {
    // The test for an empty key keeps an item whose Id is empty visible when no rename is under
    // way.
    dc.DrawText(item->Name, &text, nameFormat_);
  }
}

void CDrawListBase::DrawSizeColumn(DC& dc, int index, const RECT& cell) {
  const CacheItem* item = ItemAt(index);
  if (item == nullptr) return;
  std::wstring size = L"--";
  if (item->IsFile != kCacheItemFolder) FormatSizeText(item->ContentSize, &size);
  RECT text{cell.left + metrics_.halfLine, cell.top, cell.right - kSizeInsetRight, cell.bottom};
  dc.DrawText(size, &text, sizeFormat_);
}

void CDrawListBase::DrawTimeColumn(DC& dc, int index, const RECT& cell) {
  const CacheItem* item = ItemAt(index);
  if (item == nullptr) return;
  DrawTimeText(dc, item->UpdateTime, cell);
}

// stamp is taken by value because FormatTimeText rewrites it in place; the item's own UpdateTime
// stays as it was.
void CDrawListBase::DrawTimeText(DC& dc, std::wstring stamp, const RECT& cell) {
  FormatTimeText(&stamp);
  RECT text{cell.left, cell.top, cell.right - metrics_.halfLine, cell.bottom};
  dc.DrawText(stamp, &text, timeFormat_);
}

void CDrawListBase::DrawCountColumn(DC& dc, int number, const RECT& cell) {
  RECT text{cell.left, cell.top, cell.right - metrics_.halfLine, cell.bottom};
  dc.DrawText(std::to_wstring(number), &text, nameFormat_);
}

void CDrawListBase::DrawStateColumn(DC& dc, int index, const RECT& cell) {
  const CacheItem* item = ItemAt(index);
  if (showTransfer_ == 0 || item == nullptr || !IsInTransfer(item->State)) return;
  // A cell starting at 620 has its text from 630 to 730 and its link from 740 to 770. InCancelArea
  // tests that same link span from the columns' end, so the cell must begin there.
  RECT text{cell.left + kStateTextLeft, cell.top, cell.left + kStateTextRight, cell.bottom};
  dc.DrawText(TransferStateText(item->State, item->Progress), &text, kStateFormat);
  const plat::ui::COLORREF oldColour = dc.SetTextColor(kLinkColour);
  RECT link{cell.left + kCancelLeft, cell.top, cell.left + kCancelRight, cell.bottom};
  if (hoveredPart_ == index) {
    const plat::ui::Font oldFont = dc.SelectFont(linkFont_);
    link = plat::ui::OffsetRect(link, 0, kLinkDrop);
    dc.DrawText(kCancelText, &link, plat::ui::DT_VCENTER);
    dc.SelectFont(oldFont);
  } else {
    dc.DrawText(kCancelText, &link, kStateFormat);
  }
  // The old colour must come back, because the size, time and count cells draw in whatever text
  // colour the DC holds.
  dc.SetTextColor(oldColour);
}
