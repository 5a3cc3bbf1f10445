#pragma once

#include "plat/msg/Messages.h"

// Messages of the file-manager window besides the skin kit's and the view's.
inline constexpr plat::UINT WM_DOC_INFO_REFRESH = 0x453;   // details and tool bar again
inline constexpr plat::UINT WM_DOC_POST_INFO_REFRESH = 0x1304;  // posts WM_DOC_INFO_REFRESH
inline constexpr plat::UINT WM_DOC_SHELL_NOTIFY = 0x45E;   // the view registers its notices
inline constexpr plat::UINT WM_DOC_HIDE_ANIMATE = 0x46C;   // the transfer animations off
inline constexpr plat::UINT WM_DOC_SHOW_REQUEST = 0x4D1;   // the web hand-over shows the page

// Host codes the window sends.
inline constexpr int kHostCloseTrayMenu = 1108;
inline constexpr int kHostWebPostMessage = 1141;

// Navigation.
inline constexpr plat::UINT WM_DOC_VIEW_KEY = 0x505;            // wParam: a key the view passes on
inline constexpr plat::UINT WM_DOC_SEARCH_DONE = 0x1377;        // the view's search is complete
inline constexpr plat::UINT WM_DOC_OUTLINK_DELETED = 1184;      // wParam code, lParam OutLinkRequest*
inline constexpr plat::UINT WM_DOC_OUTLINK_DELETED_TWICE = 1187;
inline constexpr plat::UINT WM_DOC_FOLDER_ID_CHANGED = 2054;    // wParam old, lParam new std::wstring*
inline constexpr plat::UINT_PTR kDocSearchTimer = 200;
inline constexpr plat::LPARAM kDocSearchNow = 20140710;         // OnEditChange: search at once
inline constexpr int kHostShowDocPage = 1128;
inline constexpr int kHostItemLocated = 1127;
