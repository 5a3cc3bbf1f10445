/*
 * Keeps the shown index inside the list while messages are appended, paged and removed.
 */
#include "PushMsgDlg/CPushMsgList.h"

#include "plat/Format.h"

void CPushMsgList::Add(const std::vector<tagPushMsgInfo>& messages) {
  messages_.insert(messages_.end(), messages.begin(), messages.end());
}

std::wstring CPushMsgList::Caption() const {
  return plat::Format(L"Tessaly消息(%d/%d)", static_cast<int>(index_ + 1), static_cast<int>(messages_.size()));
}

void CPushMsgList::Prev() {
  if (index_ > 0) --index_;
}

void CPushMsgList::Next() {
  // Adding to the index avoids size() - 1, which would wrap round on an empty list.
  if (index_ + 1 < messages_.size()) ++index_;
}

void CPushMsgList::RemoveCurrent() {
  if (messages_.empty()) return;
  messages_.erase(messages_.begin() + static_cast<std::ptrdiff_t>(index_));
  // Removing the third of three leaves index 2 past the end, so it becomes 1.
  if (index_ >= messages_.size() && index_ > 0) index_ = messages_.size() - 1;
}
