// CViewBase: keys to the painter, and type-to-find.
#include "Cache/CacheItem.h"
#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/View/CDataManager.h"
#include "mfcctrl/View/ViewCommand.h"
#include "mfcctrl/ViewWnd/CViewBase.h"
#include "plat/ui/Keys.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"

namespace {

// GetKeyState sets the high bit while a key is down, which makes its signed result negative.
bool KeyDown(int vk) { return plat::ui::GetKeyState(vk) < 0; }

}  // namespace

plat::LRESULT CViewBase::OnGetDlgCode(plat::WPARAM key, plat::LPARAM) {
  return key == plat::ui::VK_RETURN ? plat::ui::DLGC_WANTMESSAGE : 0;
}

void CViewBase::OnKeyDown(plat::UINT vk, plat::UINT repeat, plat::UINT flags) {
  if (!plat::ui::IsWindowVisible(GetSafeHwnd()) || !Routable()) return;
  plat::ui::RECT reveal;
  painter_->OnKeyDown(vk, repeat, flags, KeyDown(plat::ui::VK_CONTROL), KeyDown(plat::ui::VK_SHIFT), &reveal);
  // The painter answers with the rectangle to bring into view, in document coordinates; an empty
  // one asks for no scrolling. With offset 200 and client height 500, a rectangle from 650 to 750
  // ends below 700, so the view scrolls to 250. One that starts above the offset is aligned at its
  // top instead.
  if (verticalBar_.IsVisible() && !plat::ui::IsRectEmpty(reveal)) {
    if (reveal.top < verticalOffset_) {
      ScrollVerticalTo(reveal.top);
    } else if (reveal.bottom > verticalOffset_ + clientHeight_) {
      ScrollVerticalTo(reveal.bottom - clientHeight_);
    }
  }
  Repaint();
}

void CViewBase::OnSysKeyDown(plat::UINT vk, plat::UINT repeat, plat::UINT flags) {
  // A system key can also arrive without Alt, for example F10; such keys keep their default
  // handling. With Alt held the base class is not called, whether the painter takes the key or
  // not.
  if (!KeyDown(plat::ui::VK_MENU)) {
    Window::OnSysKeyDown(vk, repeat, flags);
    return;
  }
  plat::ui::RECT rect;
  if (Routable() && painter_->OnSysKeyDown(vk, repeat, flags, KeyDown(plat::ui::VK_CONTROL),
                                           KeyDown(plat::ui::VK_SHIFT), &rect)) {
    Repaint();
  }
}

void CViewBase::OnChar(plat::UINT ch, plat::UINT, plat::UINT) {
  if (!typeToFindEnabled_ || ch == plat::ui::VK_BACK) return;
  if (KeyDown(plat::ui::VK_CONTROL) || KeyDown(plat::ui::VK_SHIFT)) return;
  typeToFind_.Type(static_cast<wchar_t>(ch));
  // The search is left to the timer, so this handler only records the letter.
  timers_.Set(GetSafeHwnd(), kTimerTypeToFind, 10);
}

void CViewBase::FindTyped() {
  if (!Routable()) return;
  const std::set<int> selection = PainterSelection();
  // With no selection or several items selected there is no single starting point, and the search
  // begins at the first item.
  const int selected = selection.size() == 1 ? *selection.begin() : -1;
  const int count = static_cast<int>(data_->GetCount());
  const int found = typeToFind_.Find(count, selected, [this](int index) {
    // A missing item yields an empty name, which cannot match because Find rejects an empty
    // prefix.
    const CacheItem* item = data_->GetItem(static_cast<std::size_t>(index));
    return item ? item->Name : std::wstring();
  });
  // No match leaves the selection as it was.
  if (found < 0) return;
  const CacheItem* item = data_->GetItem(static_cast<std::size_t>(found));
  // The host hears of the new selection as of one made by a click: details and tool bar.
  if (item != nullptr && SelectAndReveal(item->Id) && commands_ != nullptr) commands_->OnClick(0, 0);
}
