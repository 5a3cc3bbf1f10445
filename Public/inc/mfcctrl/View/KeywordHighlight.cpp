#include "mfcctrl/View/KeywordHighlight.h"

#include <algorithm>
#include <string>

#include "plat/Text.h"

using plat::ui::COLORREF;
using plat::ui::DC;
using plat::ui::RECT;

namespace {

constexpr int kCentredMinRoom = 6;  // pixels a centred line needs right of a part to draw it
constexpr int kSecondLineInset = 7;

// The part of a line drawn on the highlight colour: [start, start + length).
struct Highlight {
  std::size_t start = 0;
  std::size_t length = 0;
};

int Width(const DC& dc, std::wstring_view text) {
  return text.empty() ? 0 : dc.GetTextExtent(std::wstring(text)).cx;
}

void Draw(DC& dc, std::wstring_view text, RECT rect, plat::UINT format) {
  if (!text.empty() && rect.left < rect.right) dc.DrawText(std::wstring(text), &rect, format);
}

void DrawOnHighlight(DC& dc, std::wstring_view text, const RECT& rect, plat::UINT format, COLORREF highlight) {
  const COLORREF oldColor = dc.SetBkColor(highlight);
  const int oldMode = dc.SetBkMode(plat::ui::OPAQUE);
  Draw(dc, text, rect, format);
  dc.SetBkMode(oldMode);
  dc.SetBkColor(oldColor);
}

// Prefix, highlighted part and rest of a line from left on. minRoom: the room a part needs
// right of the one before it; gap: pixels between the highlight and the rest; overhang:
// how far the rest may pass the rectangle's right edge.
struct LineLayout {
  int minRoom = 0;
  int gap = 0;
  int overhang = 0;
};

void DrawParts(DC& dc, std::wstring_view line, Highlight part, const RECT& rect, plat::UINT format,
               COLORREF highlight, const LineLayout& layout) {
  const std::wstring_view prefix = line.substr(0, part.start);
  const std::wstring_view marked = line.substr(part.start, part.length);
  const std::wstring_view rest = line.substr(part.start + part.length);
  Draw(dc, prefix, rect, format);
  const int markedLeft = rect.left + Width(dc, prefix);
  if (rect.right - markedLeft > layout.minRoom) {
    DrawOnHighlight(dc, marked, {markedLeft, rect.top, rect.right, rect.bottom}, format, highlight);
  }
  const int restLeft = markedLeft + Width(dc, marked) + layout.gap;
  if (rect.right - restLeft > layout.minRoom) {
    Draw(dc, rest, {restLeft, rect.top, rect.right + layout.overhang, rect.bottom}, format);
  }
}

// One line centred in rect, one pixel left of the centre.
void DrawCentredLine(DC& dc, std::wstring_view line, Highlight part, const RECT& rect, plat::UINT format,
                     COLORREF highlight) {
  const int free = std::max(0, static_cast<int>(rect.right - rect.left) - Width(dc, line));
  const RECT moved{rect.left + free / 2 - 1, rect.top, rect.right, rect.bottom};
  DrawParts(dc, line, part, moved, format, highlight, {kCentredMinRoom, 1, 2});
}

// The occurrence's share of the line [from, from + count) of the name, relative to the line.
Highlight PartWithin(std::size_t pos, std::size_t length, std::size_t from, std::size_t count) {
  if (pos == std::wstring_view::npos) return {};
  const std::size_t begin = std::clamp(pos, from, from + count);
  const std::size_t end = std::clamp(pos + length, from, from + count);
  return {begin - from, end - begin};
}

}  // namespace

std::size_t FindLastKeyword(std::wstring_view text, std::wstring_view keyword) {
  if (keyword.empty() || text.size() < keyword.size()) return std::wstring_view::npos;
  for (std::size_t p = text.size() - keyword.size() + 1; p-- > 0;) {
    if (plat::EqualsNoCase(text.substr(p, keyword.size()), keyword)) return p;
  }
  return std::wstring_view::npos;
}

std::size_t NameBreakPoint(std::wstring_view name, int width, const TextWidthFn& textWidth) {
  if (name.empty()) return 0;
  for (std::size_t end = name.size() - 1; end > 0; --end) {  // a break after the last character is none
    if (name[end - 1] == L' ' && textWidth(name.substr(0, end)) <= width) return end;
  }
  std::size_t count = 1;
  while (count < name.size() && textWidth(name.substr(0, count)) <= width) ++count;
  return std::clamp<std::size_t>(count < 3 ? 1 : count - 2, 1, name.size());
}

void DrawHighlightedLine(DC& dc, const ItemTextFormats& formats, COLORREF highlight, std::wstring_view text,
                         std::wstring_view keyword, const RECT& rect) {
  const std::size_t pos = FindLastKeyword(text, keyword);
  if (pos == std::wstring_view::npos) {
    Draw(dc, text, rect, formats.draw);
    return;
  }
  DrawParts(dc, text, {pos, keyword.size()}, rect, formats.draw, highlight, {0, 0, 0});
}

void DrawHighlightedName(DC& dc, const ItemTextFormats& formats, COLORREF highlight, int lineHeight,
                         std::wstring_view name, std::wstring_view keyword, const RECT& rect) {
  if (keyword.empty()) {
    Draw(dc, name, rect, formats.tileName);
    return;
  }
  const std::size_t pos = FindLastKeyword(name, keyword);
  const int width = rect.right - rect.left;
  if (Width(dc, name) <= width) {
    DrawCentredLine(dc, name, PartWithin(pos, keyword.size(), 0, name.size()), rect, formats.draw, highlight);
    return;
  }
  const std::size_t cut = NameBreakPoint(name, width, [&dc](std::wstring_view run) { return Width(dc, run); });
  DrawCentredLine(dc, name.substr(0, cut), PartWithin(pos, keyword.size(), 0, cut), rect, formats.draw, highlight);
  const RECT second{rect.left + kSecondLineInset, rect.top + lineHeight, rect.right - kSecondLineInset,
                    rect.bottom + lineHeight};
  DrawCentredLine(dc, name.substr(cut), PartWithin(pos, keyword.size(), cut, name.size() - cut), second,
                  formats.draw, highlight);
}
