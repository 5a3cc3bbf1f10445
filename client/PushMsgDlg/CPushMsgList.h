#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "server/src/market/MarketRecords.h"

// The pop-up's messages in arrival order and the index of the shown one. Plain data, no
// window; the shown index is always valid while the list is not empty.
class CPushMsgList {
 public:
  void Add(const std::vector<tagPushMsgInfo>& messages);
  bool Empty() const { return messages_.empty(); }
  std::size_t Count() const { return messages_.size(); }
  std::size_t Index() const { return index_; }
  // The shown message; the list is not empty.
  const tagPushMsgInfo& Current() const { return messages_[index_]; }

  // "Tessaly消息(2/3)": the shown position and the count.
  std::wstring Caption() const;
  // The arrows: none with at most one message, else back unless the first is shown and
  // forward unless the last is.
  bool ShowsPrev() const { return messages_.size() > 1 && index_ > 0; }
  bool ShowsNext() const { return messages_.size() > 1 && index_ + 1 < messages_.size(); }
  void Prev();
  void Next();
  // Removes the shown message; the index stays, or moves to the new last message when the
  // last one went.
  void RemoveCurrent();

 private:
  std::vector<tagPushMsgInfo> messages_;
  std::size_t index_ = 0;
};
