#pragma once

#include <cstdint>
#include <string>

#include "mfcctrl/View/ViewCommand.h"

// The tile painter's commands to the page: WM_VIEW_COMMAND (1824) with wParam the address of
// an RssTileCommand (a ViewCommandMsg whose code is 24 to 27) and lParam 0, or for
// kTileButton the address of an RssAccountRef; both live only during the send.
enum RssTileCode : std::int32_t {
  kTileOneKey = 24,        // the one-key subscribe button under the recommendations
  kTileMore = 25,          // the "查看更多" link
  kTileButton = 26,        // a tile's button: subscribe (centre) or open (my subscriptions)
  kTileEmptyCentre = 27,   // the button of the empty subscription centre
};

struct RssTileCommand : ViewCommandMsg {
  std::int32_t flag = 0;    // kTileButton: 1 when the account is not subscribed
  std::wstring pubAccount;  // kTileButton: the account's public account id
};

struct RssAccountRef {
  std::wstring catalogId;
  std::wstring name;
};
