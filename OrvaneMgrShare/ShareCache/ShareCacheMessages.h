#pragma once

#include "plat/WinTypes.h"

// Posted by a share cache to its view: wParam = (new-item count << 16) | cache type, both
// 16-bit; lParam 0.
inline constexpr plat::UINT WM_SHARE_NEW_COUNT = 4884;

// The operation kinds of WM_CACHE_ERROR_EVENT (4886) that the share caches post when a
// queued share operation failed.
inline constexpr int kShareErrorLeave = 2;
inline constexpr int kShareErrorCancel = 4;
