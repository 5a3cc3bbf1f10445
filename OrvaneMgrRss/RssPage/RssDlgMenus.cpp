// The subscription page's menus: the context menus of the two tabs and of empty space, the
// sort menu and the sort commands.
#include "RssPage/CRssDlg.h"
#include "RssPage/IRssPageCache.h"
#include "RssPage/IRssPageView.h"
#include "RssPage/RssControls.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/skin/IDUIMenu.h"
#include "plat/ui/WindowApi.h"

using namespace plat::skin;

namespace {

// Each id names a menu item both ways: PopupMenu enables or disables it by id, and OnMenuCommand
// receives it when it is picked. kSortSub is the exception, as it holds the blank menu's sort
// submenu and starts nothing itself.
enum MenuId : int {
  kOpen = 5040, kSubscribe = 5041, kSave = 5042, kDownload = 5043, kCancel = 5044, kSortSub = 5045,
  kRefresh = 5046, kShareLink = 5047,
};

constexpr int kSortMenuShift = 117;

// A menu's sort pairs {ticked item, plain item} and the key each stands for; the ticked
// item of the current key shows, the plain one of every other.
struct SortPair {
  int ticked;
  int value;
};

// The plain item's id must be the ticked one plus 1. With current 1, the pair {107, 1} shows 107
// and hides 108, while {101, 0} hides 101 and shows 102.
void MarkPairs(IDUIMenu* menu, std::initializer_list<SortPair> pairs, int current) {
  for (const SortPair& pair : pairs) {
    menu->ShowItem(pair.ticked, ToDuiBool(pair.value == current));
    menu->ShowItem(pair.ticked + 1, ToDuiBool(pair.value != current));
  }
}

IDUIMenu* FindMenu(const wchar_t* name, Skin* skin) {
  ISkinObjResBase* resource = CallDuiCtrlByName(DUI_RES_CONTROL, name, skin);
  return resource != nullptr ? resource->AsMenu() : nullptr;
}

}  // namespace

void CRssDlg::OnMenuCommand(int id) {
  switch (id) {
    case kOpen: Open(); break;
    case kSubscribe: OnBtnRssNow(); break;
    case kSave: SaveToCloud(); break;
    case kDownload: Download(false); break;
    case kCancel: OnBtnCancelRss(); break;
    case kRefresh:
      if (parts_.cache != nullptr) parts_.cache->Refresh();
      break;
    case kShareLink: ShareLink(); break;
    default: break;
  }
  // Runs for every id: 5040 to 5047 lie outside 101 to 118, so ApplySortChoice drops them.
  ApplySortChoice(id);
}

// Takes screen coordinates. False means that the skin has no such menu or that Popup reported
// failure.
bool CRssDlg::PopupMenu(const wchar_t* name, const std::vector<std::pair<int, bool>>& enabled, plat::POINT at) {
  IDUIMenu* menu = FindMenu(name, skin_);
  if (menu == nullptr) return false;
  for (const auto& [id, on] : enabled) menu->EnableItem(id, ToDuiBool(on));
  const bool shown = menu->Popup(GetSafeHwnd(), at.x, at.y) != DUI_FALSE;
  parts_.view->SetClickAccept(false);
  return shown;
}

void CRssDlg::ShowContextMenu() {
  // The centre menu must exist even when another of the menus is about to open.
  if (!Ready() || FindMenu(L"RssCenterMenu", skin_) == nullptr) return;
  const std::size_t count = parts_.view->Selected().size();
  if (count >= 2) return;
  const bool tiles = parts_.view->IsTilePainter();
  plat::POINT cursor{};
  plat::ui::GetCursorPos(&cursor);
  std::vector<std::pair<int, bool>> enabled = {{kSave, !tiles}, {kDownload, !tiles}};
  if (count == 1) {
    enabled.emplace_back(kSortSub, false);
    if (tab_ == 1) {
      enabled.emplace_back(kCancel, tiles && !fixedSubscription_);
      PopupMenu(L"MyRssMenu", enabled, cursor);
    } else {
      enabled.emplace_back(kSubscribe, !curSubscribed_);
      PopupMenu(L"RssCenterMenu", enabled, cursor);
    }
    return;
  }
  if (tiles) return;
  if (IDUIMenu* blank = FindMenu(L"RssBlankMenu", skin_); blank != nullptr && blank->SubMenu(kSortSub) != nullptr) {
    // Ids 113 to 118 repeat the key choices of the sort menu, and ApplySortChoice treats both sets
    // alike.
    MarkPairs(blank->SubMenu(kSortSub), {{113, 0}, {117, 1}, {115, 2}}, parts_.view->GetSort().key);
  }
  PopupMenu(L"RssBlankMenu", enabled, cursor);
}

void CRssDlg::ShowSortMenu() {
  IDUIMenu* menu = FindMenu(L"sortMenu", skin_);
  if (!Ready() || menu == nullptr) return;
  const ViewSortState sort = parts_.view->GetSort();
  MarkPairs(menu, {{101, 0}, {107, 1}, {103, 2}}, sort.key);
  MarkPairs(menu, {{109, 1}, {111, 2}}, sort.direction);
  const DuiRect button = GetDuiCtrlObject(controls_.At(kRssSort));
  // The menu hangs from the button's lower left corner, converted from client to screen
  // coordinates because Popup is given those.
  plat::POINT corner{button.left, button.bottom};
  plat::ui::ClientToScreen(GetSafeHwnd(), &corner);
  corner.x -= kSortMenuShift;
  PopupMenu(L"sortMenu", {{105, false}, {106, false}}, corner);
}

void CRssDlg::ApplySortChoice(int id) {
  // Without this check the default case below would turn any foreign id into direction 2.
  if (id < 101 || id > 118 || id == 105 || id == 106 || !Ready()) return;
  ViewSortState sort = parts_.view->GetSort();
  const auto byKey = [&sort](int key) {
    sort.key = key;
    // Picking a key also flips the direction, even when the key changes: from key 0 and direction
    // 1, id 107 gives key 1, direction 2 and descending 1.
    sort.direction = sort.direction == 1 ? 2 : 1;
  };
  switch (id) {
    case 101: case 102: case 113: case 114: byKey(0); break;
    case 107: case 108: case 117: case 118: byKey(1); break;
    case 103: case 104: case 115: case 116: byKey(2); break;
    case 109: case 110: sort.direction = 1; break;
    default: sort.direction = 2; break;  // 111, 112
  }
  sort.descending = sort.direction == 2 ? 1 : 0;
  parts_.view->SetSort(sort);
}
