/*
 * Cancels sent shares one by one, recording a status for each.
 */
#include "ShareTasks/CancleShare.h"

#include "Cache/Getters/IShareListService.h"
#include "ShareTasks/CLeaveShare.h"

namespace {

constexpr wchar_t kCancelError[] = L"取消分享错误（Quorel_SDK::CancelShare）!!! SDK错误码：";

}  // namespace

TaskExecResult CancleShare::Execute(ICatalogEditService& /*unused*/) {
  int first = 0;
  // Zeros come first, so a local-only task, whose loop never runs, reports success for every
  // request.
  statuses.assign(cancelReqs.size(), 0);
  for (std::size_t i = 0; i < cancelReqs.size() && localOnly_ == 0; ++i) {
    statuses[i] = service_.CancelShare(cancelReqs[i]);
    if (first == 0) first = statuses[i];
  }
  if (first != 0) resultText = ShareTaskErrorText(kCancelError, first);
  Finish(first);
  return {0, first};
}
