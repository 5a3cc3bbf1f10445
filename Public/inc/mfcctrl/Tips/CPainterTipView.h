#pragma once

#include <functional>

#include "mfcctrl/Tips/IInfoTipView.h"

class CDrawBase;

// The information tip's view over a file view's current painter (the view switches
// between painters) and the view's scroll position: the painter's hit test, item count and
// kind, and its view data's items while the data is loaded. The view's thread only; what
// the functions give must stay valid while the tip is used.
class CPainterTipView final : public IInfoTipView {
 public:
  using PainterFn = std::function<CDrawBase*()>;  // may give null
  using ScrollFn = std::function<plat::POINT()>;

  CPainterTipView(PainterFn painter, ScrollFn scroll) : painter_(std::move(painter)), scroll_(std::move(scroll)) {}

  bool HitTest(plat::POINT point, int* index) override;
  int GetItemCount() override;
  plat::POINT GetScrollPos() override { return scroll_(); }
  int GetViewKind() override;
  const CacheItem* GetTipItem(int index) override;

 private:
  PainterFn painter_;
  ScrollFn scroll_;
};
