#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "plat/ui/DC.h"

// Item names drawn with the search keyword on a highlight colour.

// The DrawText formats a painter draws names with: a list row's cell, and a tile's name.
struct ItemTextFormats {
  plat::UINT draw = 0;
  plat::UINT tileName = 0;
};

// Position of the keyword's last case-insensitive occurrence in text; npos when the keyword
// is empty, longer than the text or absent.
std::size_t FindLastKeyword(std::wstring_view text, std::wstring_view keyword);

// Width in pixels of a run of text on one line.
using TextWidthFn = std::function<int(std::wstring_view)>;

// Characters of a tile name that go on its first line when the name is wider than width:
// up to and with the last space whose prefix fits, else two fewer than the first count
// that does not fit; always at least 1 and at most the name's length.
std::size_t NameBreakPoint(std::wstring_view name, int width, const TextWidthFn& textWidth);

// One line in rect with the keyword's last occurrence drawn on the highlight colour.
void DrawHighlightedLine(plat::ui::DC& dc, const ItemTextFormats& formats, plat::ui::COLORREF highlight,
                         std::wstring_view text, std::wstring_view keyword, const plat::ui::RECT& rect);

// A tile name centred in one line, or in two lines lineHeight apart when it is too wide;
// an occurrence of the keyword split by the break is highlighted on both lines.
void DrawHighlightedName(plat::ui::DC& dc, const ItemTextFormats& formats, plat::ui::COLORREF highlight,
                         int lineHeight, std::wstring_view name, std::wstring_view keyword,
                         const plat::ui::RECT& rect);
