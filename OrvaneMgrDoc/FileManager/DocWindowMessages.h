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

// Events of the cache, the transfers and the host.
// wParam: the LoginReply registered for network reports; its result is non-zero (-10003,
// ...) while the network is broken, 0 once signed in again.
inline constexpr plat::UINT WM_DOC_NET_STATE = 1114;
inline constexpr plat::UINT WM_DOC_REFRESH_LATER = 1136;    // refresh in 2 s
inline constexpr plat::UINT WM_DOC_ADDR_REFRESH = 1139;     // the address bar again
inline constexpr plat::UINT WM_DOC_SHOW_OUTLINKS = 1185;
inline constexpr plat::UINT WM_DOC_PLAY_VIDEO = 1221;  // the media player's record
inline constexpr plat::UINT WM_DOC_PLAY_AUDIO = 1222;
inline constexpr plat::UINT WM_DOC_VIDEO_STATE = 1223;
inline constexpr plat::UINT WM_DOC_AUDIO_STATE = 1224;
// wParam: a heap std::wstring folder id the window frees, or null (refresh in 2 s).
inline constexpr plat::UINT WM_DOC_ENTER_FOLDER = 1328;
// lParam: the cache's heap std::vector<TransferNotification> of finished downloads, or null.
inline constexpr plat::UINT WM_DOC_RETURN_FILES = 4932;
inline constexpr plat::UINT WM_DOC_PENDING_OPEN = 4992;     // wParam: a PendingOpen, the sender's
inline constexpr plat::UINT WM_DOC_TRANSFER_BADGE = 0x1381;  // lParam: 0 hides the badge
inline constexpr plat::UINT WM_WEB_TASK = 0xB02;  // wParam: a new[] text the window frees
inline constexpr int kHostNetworkState = 1121;       // (1, 0) down, (0, 0) back
inline constexpr int kHostTransferSummary = 2823;    // w: TransferSummary
inline constexpr int kHostChooseFolder = 4981;       // w: int ok out, l: std::wstring folder out

// Item operations: host codes.
inline constexpr int kHostPhotoView = 4928;  // the module relays it to ShowPhotoView
inline constexpr int kHostUiLocked = 1254;   // non-zero while the user interface is locked
inline constexpr int kHostHideForLock = 1267;  // w: a window opened while locked; back at unlock
// Item operations: items cut in the view pasted on one of its folders (wParam the address
// of a MoveItemList, lParam that of the target ViewFolderRecord; both live during the send).
inline constexpr plat::UINT WM_DOC_MOVE_ITEMS = 0x479;
