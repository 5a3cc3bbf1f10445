#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DrawnTestSupport.h"
#include "mfcctrl/Controls/AddrListParam.h"
#include "plat/msg/Messaging.h"
#include "plat/skin/Skin.h"
#include "support/TempHome.h"

// Entries compare field by field.
inline bool operator==(const AddrListEntry& a, const AddrListEntry& b) {
  return a.id == b.id && a.name == b.name && a.third == b.third && a.fourth == b.fourth;
}

namespace drawntest {

// What a bar asked of the drop list.
struct ListRequest {
  int kind = -1, x = 0, y = 0, bold = -2, show = -1, category = -1;
  plat::HWND owner = nullptr;
  std::wstring id;
  std::vector<AddrListEntry> entries;
};

// The address bars' part of a window's form, on a skin of its own in dir with the arrow
// pictures the crumb row takes: the address area "AddrEditCtrl" (x 130 to 730), the folder
// icon, the category arrow "ArrowRightRadio" and the first crumb "RdioFile" (x 163 to 237),
// in the client pixels of owner, a recording window at (100, 100, 900, 150). SetUp makes
// them; TearDown destroys the window.
class AddrBarFormTest : public DrawnTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A drop list that records each request in requests.
  std::function<void(tagAddrListParam&)> RecordRequests();
  static std::wstring TextOf(plat::skin::CtrlBase* control);
  plat::POINT Screen(int x, int y) const;
  // The cursor on a client point, on control's name (3 pixels in) or on its arrow (5 pixels
  // before its right edge), half way down.
  void PointAt(int x, int y) const;
  void PointAtName(plat::skin::CtrlBase* control) const;
  void PointAtArrow(plat::skin::CtrlBase* control) const;
  // The records posted to owner as WM_ADDR_NAVIGATE since the last call, taken over.
  template <class Record>
  std::vector<Record> Posted() {
    PumpPosted();
    std::vector<Record> got;
    for (const Seen& seen : owner.Of(WM_ADDR_NAVIGATE)) got.push_back(*plat::AdoptRecord<Record>(seen.wParam));
    owner.seen.clear();
    return got;
  }

  support::TempDir dir;
  std::unique_ptr<plat::skin::Skin> skin;
  RecordingWindow owner;
  plat::skin::IUIFormObj* form = nullptr;
  std::vector<ListRequest> requests;
};

}  // namespace drawntest
