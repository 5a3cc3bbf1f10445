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

// Posted by the public-account cache to its view window, which sends it on to the page: an
// account left a tab's list (its subscription was cancelled or made, or the service no
// longer lists it), so the tab's history forgets its folders. wParam = a heap RssGoneRecord
// that the receiver frees; lParam 0. The catalogue cache's folder-gone notice has the same
// number with wParam 0.
inline constexpr plat::UINT WM_PUBACC_ACCOUNT_GONE = 2053;
