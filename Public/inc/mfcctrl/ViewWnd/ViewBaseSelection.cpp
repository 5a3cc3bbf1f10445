// CViewBase: the selection as the host sees it, and the remembered item.
#include "Cache/CacheItem.h"
#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/View/CDataManager.h"
#include "mfcctrl/ViewWnd/CViewBase.h"

// The set is ordered, so callers get the indices in ascending order, not in the order of
// selection. Without a painter it is empty.
std::set<int> CViewBase::PainterSelection() {
  std::set<int> selection;
  if (painter_) painter_->GetSelection(selection);
  return selection;
}

void CViewBase::GetSelectedItems(std::vector<CacheItem*>& items) {
  items.clear();
  if (!Routable()) return;
  const std::size_t count = data_->GetCount();
  for (int index : PainterSelection()) {
    // Indices from the painter that fall outside the data are skipped, and so are null items.
    if (index < 0 || static_cast<std::size_t>(index) >= count) continue;
    if (CacheItem* item = data_->GetItem(static_cast<std::size_t>(index))) items.push_back(item);
  }
}

void CViewBase::CollectSelectedRecords(std::vector<ItemOperationRecord>& records) {
  std::vector<CacheItem*> items;
  GetSelectedItems(items);
  // Records are appended to what the caller already holds; unlike GetSelectedItems, nothing is
  // cleared first.
  for (const CacheItem* item : items) records.push_back(data_->MakeOperationRecord(*item));
}

void CViewBase::RememberSelection(const std::wstring& key) {
  if (!key.empty()) {
    rememberedKey_ = key;
    return;
  }
  std::vector<CacheItem*> items;
  GetSelectedItems(items);
  // Without a key, exactly one selected item is remembered. None or several clear both the
  // painter's selection and the remembered key.
  if (items.size() == 1) {
    rememberedKey_ = items.front()->Id;
    return;
  }
  if (painter_) painter_->ClearSelection();
  rememberedKey_.clear();
}

bool CViewBase::SelectAndReveal(const std::wstring& key) {
  plat::ui::RECT item;
  if (painter_ == nullptr || !painter_->SelectItemByKey(key, &item)) return false;
  painter_->FindItemRect(key, &item);
  if (item.top < verticalOffset_) {
    ScrollVerticalTo(item.top);
  } else if (item.bottom > verticalOffset_ + clientHeight_) {
    // An item below the view is brought up with its bottom at mid-height: bottom 1000 in a client
    // height of 600 scrolls to 700.
    ScrollVerticalTo(item.bottom - clientHeight_ / 2);
  }
  Repaint();
  return true;
}

bool CViewBase::RestoreSelection() {
  if (rememberedKey_.empty() || data_ == nullptr || !data_->IsReady()) return false;
  const bool found = SelectAndReveal(rememberedKey_);
  // The key serves for one attempt, found or not. While the data is not ready, the early return
  // keeps it for a later call.
  rememberedKey_.clear();
  return found;
}
