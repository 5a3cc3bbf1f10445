/*
 * Turns the host's transfer requests into work for the transfer engine and looks after the
 * download folder setting. A request passes from the folder choice through MakeEvent, which sorts
 * its items into folders and files, to the engine's queue; a single downloaded item may then be
 * announced by Notice. The setting consists of two stored values, the path and an always-use mark,
 * written by SaveDownloadFolder and read by ReadDownloadFolder. Each seam is checked before use,
 * so a missing one only skips its step or ends the command early.
 */
#include "CmdManager/CCmdManager.h"

#include <cwchar>
#include <memory>

#include "CmdManager/DownLoadNotice.h"
#include "CmdManager/ITransferEngine.h"
#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Database/ConfigValue.h"
#include "Database/IConfigT.h"
#include "Log/Log.h"
#include "PlugInContract/IApplication.h"
#include "plat/FolderPlace.h"
#include "plat/msg/Messaging.h"

namespace {

constexpr int kCodeChooseFolder = 4981;
constexpr int kCodeShareStore = 4984;
constexpr int kCodeFourthStore = 4985;
constexpr const wchar_t* kCacheName = L"Cache";
constexpr const wchar_t* kInitCacheName = L"InitCache";

// Where the files go now and why: the user chose the folder that is gone.
std::wstring FolderGoneText(const std::wstring& gone, const std::wstring& now) {
  return L"下载目录“" + gone + L"”已不存在，下载目录已改为“" + now + L"”";
}

void Trace(const wchar_t* step) { MGR_LOG(CLog::kInfo, L"CCmdManager::DownLoadFire", L"%s", step); }

template <class T>
plat::WPARAM Param(T* p) {
  return reinterpret_cast<plat::WPARAM>(p);
}

TaskEventEntry MakeEntry(const tagDownLoadFireItem& item, bool upload) {
  TaskEventEntry record;
  // For an upload strId carries the local path, and the other fields of the entry stay at their
  // defaults.
  if (upload) {
    record.localPath = item.strId;
    return record;
  }
  record.id = item.strId;
  record.parentId = item.strParentId;
  record.name = item.strName;
  record.sharePath = item.strCloudPath;
  if (item.bFolder == 0) {
    record.digest = item.strDigest;
    record.size = item.nSize;
  }
  return record;
}

std::unique_ptr<TaskEvent> MakeEvent(const tagDownLoadFireParam& request, const DownLoadFireItems& items) {
  auto event = std::make_unique<TaskEvent>();
  const bool upload = request.bUpload != 0;
  event->Upload = request.bUpload;
  event->bConflict = request.nEventKind;
  event->desPath = request.strDest;
  // strPath has two uses: for source 1 it is the share's id, and for an upload its depth becomes
  // the target level.
  if (request.nSource == 1) event->shareId = request.strPath;
  if (upload) event->desLevel = CCmdManager::PathDepth(request.strPath);
  for (const tagDownLoadFireItem& item : items)
    (item.bFolder != 0 ? event->dirList : event->fileList).push_back(MakeEntry(item, upload));
  return event;
}

}  // namespace

int CCmdManager::PathDepth(const std::wstring& path) {
  if (path.empty()) return 0;
  int depth = 1;
  // The bounds leave out the first and the last character, so "/a/b" and "/a/b/" both give 2 and a
  // path of one character gives 1.
  for (std::size_t i = 1; i + 1 < path.size(); ++i)
    if (path[i] == L'/' || path[i] == L'\\') ++depth;
  return depth;
}

void CCmdManager::DownLoadFire(tagDownLoadFireParam& request, const DownLoadFireItems& items, plat::HWND view) {
  Trace(L"DoPaste12");
  if (request.bUpload == 0 && request.strDest.empty()) {
    // The host answers through the two pointers: the choice here and the folder in strDest.
    // Without a host chosen stays 0, which counts as a cancelled choice.
    int chosen = 0;
    if (seams_.host != nullptr)
      seams_.host->CustomMessage(kCodeChooseFolder, Param(&chosen), static_cast<plat::LPARAM>(Param(&request.strDest)));
    if (chosen == 0) {
      request.nResult = 0;
      return;
    }
  }
  Trace(L"DoPaste13");
  // Built only after the choice, because the event takes its own copy of strDest.
  std::unique_ptr<TaskEvent> event = MakeEvent(request, items);
  Trace(L"DoPaste14");
  // An event without items is not queued. The signal follows AddTask so that the task is already
  // there when the engine reacts, and event must not be used after the move.
  if ((!event->dirList.empty() || !event->fileList.empty()) && seams_.engine != nullptr) {
    seams_.engine->AddTask(std::move(event));
    seams_.engine->SignalTaskEvent();
  }
  Trace(L"DoPaste15");
  if (request.bUpload == 0 && request.bNotice != 0 && items.size() == 1) Notice(request, items.front(), view);
  Trace(L"DoPaste18");
}

CUpDownloadSetter* CCmdManager::ModuleStore(int source) const {
  if ((source != 1 && source != 2) || seams_.host == nullptr) return nullptr;
  CUpDownloadSetter* store = nullptr;
  seams_.host->CustomMessage(source == 1 ? kCodeShareStore : kCodeFourthStore, 0,
                             static_cast<plat::LPARAM>(Param(&store)));
  return store;
}

void CCmdManager::Notice(const tagDownLoadFireParam& request, const tagDownLoadFireItem& item, plat::HWND view) {
  tagDownLoadNotice notice;
  notice.source = request.nSource;
  notice.destination = request.strDest;
  notice.id = item.strId;
  notice.parentId = item.strParentId;
  notice.name = item.strName;
  if (request.nSource == 1) notice.sharePath = request.strPath;
  Trace(L"DoPaste16");
  // The store is flagged before the window is told, so a handler that looks there already finds
  // the transfer. ModuleStore returns null for source 0, so at most one store is flagged.
  if (request.nSource == 0 && seams_.ownStore != nullptr) seams_.ownStore->FlagTransfer(view, item.strId);
  if (CUpDownloadSetter* store = ModuleStore(request.nSource)) store->FlagTransfer(view, item.strId);
  Trace(L"DoPaste17");
  plat::SendMessage(view, kMsgDownLoadNotice, Param(&notice), 0);
}

void CCmdManager::ShareDelTask(const tagShareDelItem& item, const std::wstring& localPath) {
  ShareDelRequest request{item.bFolder != 0 ? 1 : 0, localPath, item.strId, item.strName};
  MGR_LOG(CLog::kInfo, L"CCmdManager::ShareDelTask", L"OnCancelTask - ID:%s, Name:%s", item.strId, item.strName);
  if (seams_.engine != nullptr) seams_.engine->QueueDelTaskEvents({std::move(request)});
}

void CCmdManager::ReadDownloadFolder(std::wstring& folder, int& flag) {
  IConfigT* config = seams_.config ? seams_.config() : nullptr;
  if (config == nullptr) return;
  const std::wstring initCache = configvalue::Read(*config, kInitCacheName);
  // Only a text that parses to 1 counts as always; an empty value or "0" does not.
  const bool always = !initCache.empty() && std::wcstol(initCache.c_str(), nullptr, 10) == 1;
  std::wstring stored = configvalue::Read(*config, kCacheName);
  // This runs before flag is considered, so a missing folder is replaced and reported even when
  // the caller gets no folder back.
  if (!stored.empty() && plat::PlaceOfFolder(stored) == plat::FolderPlace::kGone && seams_.defaultFolder) {
    const std::wstring gone = stored;
    stored = seams_.defaultFolder();
    // An empty default folder is not stored: the old path stays in the configuration, and the
    // caller gets flag 0 and an empty folder.
    if (!stored.empty()) {
      configvalue::Write(*config, kCacheName, stored);
      MGR_LOG(CLog::kWarn, L"CCmdManager::ReadDownloadFolder", L"download folder gone: %s, now %s", gone, stored);
      if (seams_.notice) seams_.notice(FolderGoneText(gone, stored));
    }
  }
  // flag is both input and output. With the mark set and a stored folder, 0 comes back as 1;
  // without the mark, 0 stays 0 and the folder is emptied even though one is stored.
  const bool use = (always || flag != 0) && !stored.empty();
  flag = use ? 1 : 0;
  folder = use ? stored : std::wstring();
}

void CCmdManager::SaveDownloadFolder(int always, const std::wstring& folder) {
  IConfigT* config = seams_.config ? seams_.config() : nullptr;
  if (config == nullptr || folder.empty()) return;
  // Zero leaves the mark as it is, so an earlier "1" stays in force and only the folder changes.
  if (always != 0) configvalue::Write(*config, kInitCacheName, L"1");
  configvalue::Write(*config, kCacheName, folder);
}
