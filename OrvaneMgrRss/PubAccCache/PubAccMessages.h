#pragma once

#include "plat/WinTypes.h"

// Posted by the public-account cache to its view window (and relayed by the view to the
// page): the unread count changed. wParam = (count << 16) | source, both 16-bit; source is
// 3 (the cache type) when the count was read from PubAcc.db, 0 when counted in memory.
// lParam 0.
inline constexpr plat::UINT WM_PUBACC_UNREAD_COUNT = 4889;

// Posted by the public-account cache to its view window: a subscribe or cancel request
// finished. wParam = the number of accounts that failed (0 only when every account asked
// for succeeded); lParam = 1 for a cancel, 0 for a subscribe.
inline constexpr plat::UINT WM_PUBACC_SUBSCRIBE_DONE = 4971;

// The source half of WM_PUBACC_UNREAD_COUNT's wParam.
inline constexpr int kUnreadCountedInMemory = 0;
inline constexpr int kUnreadReadFromDb = 3;
