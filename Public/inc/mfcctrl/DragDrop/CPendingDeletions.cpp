/*
 * Tries a deletion at once and hands failures to a repeating timer, which stops when nothing is
 * left or the passes run out.
 */
#include "mfcctrl/DragDrop/CPendingDeletions.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "plat/Text.h"

namespace {

// True when the file is gone.
bool Unlink(const std::wstring& path) { return ::unlink(plat::ToUtf8(path).c_str()) == 0 || errno == ENOENT; }

}  // namespace

void CPendingDeletions::Delete(const std::wstring& path) {
  if (Unlink(path)) return;
  if (std::find(pending_.begin(), pending_.end(), path) == pending_.end()) pending_.push_back(path);
  // The pass count is shared, so a new failure also renews the tries of older paths.
  passes_ = 0;
  timers_.Set(window_, kTimerId, kPeriodMs);
}

void CPendingDeletions::OnTimer() {
  std::erase_if(pending_, Unlink);
  ++passes_;
  if (pending_.empty() || passes_ >= kPasses) {
    pending_.clear();
    timers_.Kill(window_, kTimerId);
  }
}
