/*
 * Handles the cache's change notice: it takes over the record, decides whether it answers what the
 * view shows now, and then repaints the item states, attaches the new list or marks the data as
 * not ready.
 */
#include <memory>

#include "Cache/Manager/CacheChangeInfo.h"
#include "FileView/CViewControl.h"
#include "Log/Log.h"
#include "plat/msg/Messaging.h"

namespace {

constexpr wchar_t kFunction[] = L"CViewControl::DoCacheChange";
constexpr wchar_t kInvalidPathText[] = L"无效的文件路径(文件夹被删除或移走)";
constexpr plat::UINT kBoxOkOnly = 1;

}  // namespace

bool CViewControl::IsOwnChange(const CacheChangeInfo& info) const {
  if (info.style == CacheChangeInfo::kStyleFolder) return info.Id == currentKey_;
  if (info.style == CacheChangeInfo::kStyleSearch) return GetSearchMode() != 0 && info.Id == currentKey_;
  // For a category the style itself is the index, so it is compared with categoryIndex_ instead of
  // the key.
  if (info.style < CacheChangeInfo::kStyleFolder) return GetCategoryMode() != 0 && info.style == categoryIndex_;
  return false;
}

plat::LRESULT CViewControl::DoCacheChange(plat::WPARAM, plat::LPARAM lParam) {
  // The record arrives as a raw pointer in lParam and is owned from here on, so every return frees
  // it.
  const std::unique_ptr<CacheChangeInfo> info(reinterpret_cast<CacheChangeInfo*>(lParam));
  if (!info) return 0;
  MGR_LOG(CLog::kInfo, kFunction, L"DoCacheChange-%d-%d Count:%d", info->kind, info->style,
          static_cast<int>(data_.GetCount()));
  MGR_LOG(CLog::kInfo, kFunction, L"CacheStyle-%d", categoryIndex_);
  const bool own = IsOwnChange(*info);
  if (info->kind == CacheChangeInfo::kRepaintOrFailed) {
    ItemStatesChanged();
  } else if (info->kind == CacheChangeInfo::kChanged && own) {
    TakeChange(*info);
  } else {
    // A change meant for another folder, search or category ends here too, not only the remaining
    // kinds.
    data_.SetReady(0);
    MGR_LOG(CLog::kInfo, kFunction, L"DoCacheChange-DISENABLE");
  }
  if (own && info->reserved == 1) AskUser(kInvalidPathText, kBoxOkOnly);
  return 0;
}

void CViewControl::TakeChange(const CacheChangeInfo& info) {
  MGR_LOG(CLog::kInfo, kFunction, L"DoCacheChange-ENABLE");
  EndLoading();
  if (IsRenaming()) CancelRename();
  data_.SetReady(1);
  data_.SetCurrentNamePath(info.NamePath);
  data_.SetCurrentPath(info.Path);
  Reattach(info.first != 0);
  RestoreSelection();
  // Posted, not sent, so this step does not wait for the host to redraw.
  plat::PostMessage(GetHost(), WM_VIEW_INFO_REFRESH, 0, 0);
  if (info.style == CacheChangeInfo::kStyleSearch && info.final != 0) {
    plat::PostMessage(GetHost(), WM_VIEW_SEARCH_DONE, 0, 0);
  }
}
