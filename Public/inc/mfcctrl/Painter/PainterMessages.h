#pragma once

#include "plat/WinTypes.h"

// Messages a painter sends or posts to its view window (wParam and lParam 0).
inline constexpr plat::UINT WM_PAINTER_RELAYOUT = 0x982;        // sent: lay the items out again
inline constexpr plat::UINT WM_PAINTER_STOP_FILE_DROP = 0x983;  // posted: stop accepting dropped files
inline constexpr plat::UINT WM_PAINTER_DELAYED_RENAME = 0x984;  // posted: start the delayed rename
inline constexpr plat::UINT WM_PAINTER_START_DRAG = 0x9D1;      // posted: start dragging the selection

// Picture requests to the host (IApplication::CustomMessage): wParam the name or the item,
// lParam the address of a plat::ui::Image* the host fills.
inline constexpr int kPictureIconList = 4977;  // wParam: const CacheItem*
inline constexpr int kPictureIconTile = 4979;  // wParam: const CacheItem*
inline constexpr int kPictureNamed = 4980;     // wParam: const wchar_t*
