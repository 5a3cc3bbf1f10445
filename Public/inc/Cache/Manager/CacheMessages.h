#pragma once

#include "plat/WinTypes.h"

// Window messages the cache sends or posts to the view window (and the state window).
// The receiver frees every lParam record named here.
inline constexpr plat::UINT WM_CACHE_DATA_CHANGE_EVENT = 4883;  // lParam: CacheChangeInfo*
inline constexpr plat::UINT WM_CACHE_FOLDER_GONE = 2053;        // lParam: std::wstring* folder id
// The listing of the shown folder ended without the service's answer: wParam the last
// result code (-1 when nothing was sent), lParam 0. The view shows what it had.
inline constexpr plat::UINT WM_CACHE_LISTING_FAILED = 2055;
inline constexpr plat::UINT WM_CACHE_FOLDER_CHANGED = 4898;     // wParam 0, lParam 0
inline constexpr plat::UINT WM_CACHE_THUMBNAILS = 4899;         // lParam: std::vector<std::wstring>* file ids
// lParam: std::vector<TransferNotification>* (Cache/Transfer/TransferEntries.h), the
// finished transfers somebody asked about; to the state window, else the view.
inline constexpr plat::UINT WM_CACHE_TRANSFER_STATES = 4932;
