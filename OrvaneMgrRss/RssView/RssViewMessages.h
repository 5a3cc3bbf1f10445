#pragma once

#include <cstdint>
#include <string>

#include "mfcctrl/View/ViewCommand.h"
#include "plat/WinTypes.h"

// The tile painter's commands to the page: sent as WM_VIEW_COMMAND (1824) with wParam the
// address of an RssTileCommand (a ViewCommandMsg whose code is 24 to 27: the page checks the
// code, then casts down) and lParam 0, or for kTileButton the address of an RssAccountRef;
// both live only during the send.
enum RssTileCode : std::int32_t {
  kTileOneKey = 24,        // the one-key subscribe button under the recommendations
  kTileMore = 25,          // the "查看更多" link
  kTileButton = 26,        // a tile's button: subscribe (centre) or open (my subscriptions)
  kTileEmptyCentre = 27,  // the button of the empty subscription centre
};

struct RssTileCommand : ViewCommandMsg {
  std::int32_t flag = 0;    // kTileButton: 1 when the account is not subscribed
  std::wstring pubAccount;  // kTileButton: the account's public account id
};

struct RssAccountRef {
  std::wstring catalogId;
  std::wstring name;
};

// The public-account cache's notices, which the view sends on to the page unchanged:
// 4889 the unread count (in the high 16 bits of wParam), 4971 a subscribe or cancel ended
// (wParam the failures, lParam 1 for a cancel).
inline constexpr plat::UINT WM_PUBACC_UNREAD_COUNT = 4889;
inline constexpr plat::UINT WM_PUBACC_SUBSCRIBE_DONE = 4971;
// Posted to the page (0, 0) each time the view took new data for the folder it shows.
inline constexpr plat::UINT WM_RSS_VIEW_RELOADED = 4866;
// Sent to the page before a download with wParam the address of an int that the page sets
// non-zero when file commands are allowed now.
inline constexpr plat::UINT WM_RSS_FILE_COMMANDS_ALLOWED = 1286;
