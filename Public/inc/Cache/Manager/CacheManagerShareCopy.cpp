// Copies into the own cloud that other windows ask for (the host's folder picker): queued on
// the edit worker, the outcome posted to the asking window.
#include <memory>

#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CShareCopyTo.h"
#include "Cache/Manager/CacheEditMessages.h"
#include "Log/Log.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

int CCacheManager::QueueShareCopy(const ShareCopyOrder& order) {
  AddTask(MakeShareCopyTask(order, account).release());
  return 1;
}

void CCacheManager::DealShareCopyToResult(CShareCopyTo& task) {
  const int status = task.Status();
  if (status != 0) {
    MGR_LOG(CLog::kError, L"CCacheManager::DealShareCopyToResult", L"[ShareCopyTo] WM_CACHE_ERROR_EVENT:%d", status);
  }
  if (plat::IsWindow(task.replyWindow)) {
    auto* event = new CacheErrorEvent{1, status, {}};
    plat::PostOwnedMessage(task.replyWindow, WM_CACHE_ERROR_EVENT, 0, reinterpret_cast<plat::LPARAM>(event), event,
                           [](void* p) { delete static_cast<CacheErrorEvent*>(p); });
  }
  if (status == 0 && task.keep && !task.keptItems.empty() && plat::IsWindow(viewWnd)) {
    auto* id = new std::wstring(task.keptItems.front().id);
    plat::PostOwnedMessage(viewWnd, WM_SHARE_COPIED, 0, reinterpret_cast<plat::LPARAM>(id), id,
                           [](void* p) { delete static_cast<std::wstring*>(p); });
  }
}
