/*
 * Downloads an advert picture into a folder and blocks until it is done, the time limit passes or
 * the stop event is set. The task is shared with the download engine through a counted handoff, so
 * giving up early does not free it under the engine.
 */
#include "server/src/market/AdvertPicture.h"

#include <atomic>
#include <vector>

#include "http/httpx/HttpX.h"
#include "server/src/aas/Aas.h"
#include "server/src/task/TaskInfo.h"
#include "server/src/transfer/TransferAddress.h"

namespace {

constexpr plat::DWORD kNormalFile = 128;
constexpr wchar_t kForbiddenInName[] = L"\\/:*?\"<>|";

// The task is freed by whichever of the two ends comes last: the waiting side when it is
// done with it, or the engine's completion callback.
struct PictureHandoff {
  tagTaskInfo* task;
  std::atomic<int> holders{2};

  void Release() {
    // fetch_sub returns the count before the decrement, so only the second caller sees 1 and frees
    // both objects.
    if (holders.fetch_sub(1) != 1) return;
    delete task;
    delete this;
  }
  static void EngineDone(void* self) { static_cast<PictureHandoff*>(self)->Release(); }
};

bool WaitForPicture(tagTaskInfo& task, const PictureWait& wait) {
  // The finished event must stay first: WAIT_OBJECT_0 means index 0, while a stop or timeout gives
  // another value.
  std::vector<plat::Event*> events{task.m_hFinished.get()};
  if (wait.stop != nullptr) events.push_back(wait.stop);
  return wait.clock.WaitAny(events, wait.limitMs) == plat::WAIT_OBJECT_0;
}

}  // namespace

std::wstring AdvertPictureName(const std::wstring& url) {
  const std::size_t slash = url.find_last_of(L"/\\");
  std::wstring name = slash == std::wstring::npos ? url : url.substr(slash + 1);
  if (name.empty() || name == L"." || name == L"..") return {};
  // A query makes the name unusable: "b.png?x=1" contains '?' and yields an empty name.
  for (wchar_t c : name) {
    if (c < 0x20 || c == 0x7F || std::wstring_view(kForbiddenInName).find(c) != std::wstring_view::npos) return {};
  }
  return name;
}

std::wstring AdvertPictureHeader(const std::wstring& url) {
  if (!CTransferAddress::IsTrusted(url, L"")) return {};
  return L"x-app-sessionid: " + CAas::GetAppSessionID() + L"\r\n";
}

bool FetchAdvertPicture(const std::wstring& url, std::wstring& folder, const PictureWait& wait) {
  if (url.empty() || folder.empty()) return false;
  const std::wstring name = AdvertPictureName(url);
  // The name is appended without a separator, so folder must already end with one.
  folder += name;
  if (name.empty() || (wait.stop != nullptr && wait.stop->IsSet())) return false;
  auto* task = new tagTaskInfo(folder, 0, 0, kNormalFile);
  if (!task->HasFinishedEvent()) {
    delete task;
    return false;
  }
  task->m_strUrl = url;
  task->m_strHeader = AdvertPictureHeader(url);
  auto* handoff = new PictureHandoff{task};
  task->m_pfnCallback = &PictureHandoff::EngineDone;
  task->m_pUserData = handoff;
  if (CHttpX::AsyncDownLoadHttpFile(task) != 0) {
    delete handoff;
    delete task;
    return false;
  }
  const bool finished = WaitForPicture(*task, wait);
  if (!finished) task->Stop();
  // The state is read before Release, which may free the task.
  const bool succeeded = finished && (task->GetState() & STATUS_SUCC) != 0;
  handoff->Release();
  return succeeded;
}
