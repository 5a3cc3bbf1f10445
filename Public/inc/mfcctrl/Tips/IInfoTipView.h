#pragma once

#include "plat/msg/Messages.h"

struct CacheItem;

// What the information tip asks of the file view it serves: its painter's hit test and
// item count, the view's scroll position and its view data. Called on the view's thread.
class IInfoTipView {
 public:
  // The item the painter finds at the point (document coordinates) into index; false for none.
  virtual bool HitTest(plat::POINT point, int* index) = 0;
  // The painter's item count (items at or beyond it are no hit).
  virtual int GetItemCount() = 0;
  // The horizontal and vertical scroll positions of the view window.
  virtual plat::POINT GetScrollPos() = 0;
  // The painter's kind (5: the share-link list).
  virtual int GetViewKind() = 0;
  // The view data's item at index while the data is loaded; null otherwise. The item stays
  // valid until the view handles its next message.
  virtual const CacheItem* GetTipItem(int index) = 0;

 protected:
  ~IInfoTipView() = default;
};
