/*
 * Answers the tip from whichever painter the function gives at that moment, asking again on each
 * call so that a switch of painters is followed; without a painter there is no hit, no item and
 * kind 0.
 */
#include "mfcctrl/Tips/CPainterTipView.h"

#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/View/CDataManager.h"

bool CPainterTipView::HitTest(plat::POINT point, int* index) {
  CDrawBase* painter = painter_();
  return painter != nullptr && painter->HitTest(point.x, point.y, index);
}

int CPainterTipView::GetItemCount() {
  CDrawBase* painter = painter_();
  return painter != nullptr ? painter->GetItemCount() : 0;
}

int CPainterTipView::GetViewKind() {
  CDrawBase* painter = painter_();
  return painter != nullptr ? painter->GetViewKind() : 0;
}

const CacheItem* CPainterTipView::GetTipItem(int index) {
  CDrawBase* painter = painter_();
  CDataManager* data = painter != nullptr ? painter->GetViewData() : nullptr;
  // A negative index must stop here, as the cast below would make it huge.
  if (data == nullptr || !data->IsReady() || index < 0) return nullptr;
  return data->GetItem(static_cast<std::size_t>(index));
}
