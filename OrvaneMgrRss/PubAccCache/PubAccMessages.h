#pragma once

#include "plat/WinTypes.h"

// Posted by the public-account cache to its view window (and relayed by the view to the
// page): the number of accounts with unread content among those subscribed or always shown
// under my subscriptions changed. wParam = count << 16 (16 bits; the low half 0); lParam 0.
inline constexpr plat::UINT WM_PUBACC_UNREAD_COUNT = 4889;

// Posted by the public-account cache to its view window: a subscribe or cancel request
// finished. wParam = the number of accounts that failed (0 only when every account asked
// for succeeded); lParam = 1 for a cancel, 0 for a subscribe.
inline constexpr plat::UINT WM_PUBACC_SUBSCRIBE_DONE = 4971;
