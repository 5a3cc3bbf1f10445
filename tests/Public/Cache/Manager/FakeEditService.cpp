/*
 * Answers edit calls from canned data and records what was asked. Each callback-style call builds
 * its whole reply first, with the caller's userData in it, and wraps callback and reply into a
 * closure for Answer. Answer logs the call and lets mode decide whether that closure runs now, on
 * a worker, on CompleteHeld or not at all. The two Sync calls bypass mode and code and return
 * their own status fields. Set mode and code before issuing a call.
 */
#include "FakeEditService.h"

#include <utility>

namespace cachetest {

std::vector<std::string> FakeEditService::Calls() {
  std::lock_guard guard(lock_);
  return calls_;
}

// The list is swapped out under the lock and run outside it, so a callback may call the service
// again without deadlocking on lock_. Calls held during the run wait for the next CompleteHeld.
void FakeEditService::CompleteHeld() {
  std::vector<std::function<void()>> held;
  {
    std::lock_guard guard(lock_);
    held.swap(held_);
  }
  for (auto& complete : held) complete();
}

void FakeEditService::JoinWorkers() { workers_.StopAll(10000); }

// A return of 0 means the call was issued and its status comes through complete; with FailAtOnce
// the code is the return value and complete is dropped.
int FakeEditService::Answer(const char* name, void* userData, std::function<void(int status)> complete) {
  {
    std::lock_guard guard(lock_);
    calls_.push_back(name);
  }
  // Copied now, so a later change of code does not alter a call that is still held or on a worker.
  const int status = code;
  switch (mode) {
    case Mode::FailAtOnce:
      return code;
    case Mode::Inline:
      complete(status);
      // Runs after the callback has delivered its result but while the issuing Execute is still on
      // the stack, which lets a test look at the task at that point.
      if (afterInlineCallback) afterInlineCallback(userData);
      return 0;
    case Mode::Worker:
      // The stop signal is ignored, so a completion that has begun is not cut short by
      // JoinWorkers.
      workers_.Start([complete, status](plat::StopSignal&) { complete(status); });
      return 0;
    case Mode::Held: {
      std::lock_guard guard(lock_);
      held_.push_back([complete, status] { complete(status); });
      return 0;
    }
  }
  return 0;
}

// New ids follow the request, folders before files: folders {d1} and files {f1} give {new-d1,
// new-f1}. The ids are filled in even when code is a failure. The closure owns copies of callback
// and reply, so it does not depend on param after the return.
int FakeEditService::Copy(const tagCopyContentCatalogParam& param, RequestCallback<tagCopyContentCatalogRet> callback,
                          void* userData) {
  copies.push_back(param);
  tagCopyContentCatalogRet reply;
  reply.pUserData = userData;
  for (const auto* ids : {&param.catalogInfoList, &param.contentInfoList}) {
    for (const std::wstring& id : *ids) reply.array.push_back(L"new-" + id);
  }
  return Answer("Copy", userData, [callback, reply](int status) { callback(status, reply); });
}

int FakeEditService::Move(const tagMoveContentCatalogParam&, RequestCallback<tagMoveContentCatalogRet> callback,
                          void* userData) {
  tagMoveContentCatalogRet reply;
  reply.pUserData = userData;
  return Answer("Move", userData, [callback, reply](int status) { callback(status, reply); });
}

// The callback takes a pointer to a non-const reply, hence the mutable closure. That pointer
// refers to the closure's own copy and is good only during the callback. The caller's ret
// parameter is left untouched.
int FakeEditService::UpdateFile(const tagUpdateContentInfoParam& param, tagUpdateContentInfoRet&,
                                void (*callback)(int status, tagUpdateContentInfoRet* ret), void* userData) {
  tagUpdateContentInfoRet reply;
  reply.pUserData = userData;
  reply.fileEtag = L"etag-file";
  reply.contentName = param.contentName;
  return Answer("UpdateFile", userData, [callback, reply](int status) mutable { callback(status, &reply); });
}

// Only the latest request is kept in lastFolderRename; the synchronous variant collects all of its
// requests in syncRenames.
int FakeEditService::UpdateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet&,
                                       RequestCallback<tagUpdateCatalogInfoRet> callback, void* userData) {
  lastFolderRename = param;
  tagUpdateCatalogInfoRet reply;
  reply.pUserData = userData;
  reply.dirEtag = L"etag-folder";
  reply.catalogName = param.catalogName;
  return Answer("UpdateCatalogInfo", userData, [callback, reply](int status) { callback(status, reply); });
}

// Logs under its own lock instead of going through Answer. At status 0 it appends one new id per
// copied id to ret, folders first, without clearing ret; at another status ret stays as it was.
int FakeEditService::SyncCopy(const tagCopyContentCatalogParam& param, tagCopyContentCatalogRet& ret) {
  std::lock_guard guard(lock_);
  calls_.push_back("SyncCopy");
  copies.push_back(param);
  if (syncCopyStatus == 0) {
    for (const auto* list : {&param.catalogInfoList, &param.contentInfoList}) {
      for (const std::wstring& id : *list) ret.array.push_back(L"new-" + id);
    }
  }
  return syncCopyStatus;
}

int FakeEditService::SyncUpdateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet&) {
  std::lock_guard guard(lock_);
  calls_.push_back("SyncUpdateCatalogInfo");
  syncRenames.push_back(param);
  return syncRenameStatus;
}

// The request is stored before Answer runs, so a test can inspect lastDelete while the call is
// still held.
int FakeEditService::MgtVirDirInfo(const MgtVirDirInfoReq& req, RequestCallback<MgtVirDirInfoRsp> callback,
                                   void* userData) {
  lastDelete = req;
  MgtVirDirInfoRsp reply;
  reply.pUserData = userData;
  return Answer("MgtVirDirInfo", userData, [callback, reply](int status) { callback(status, reply); });
}

// The id is the same for every folder made; name and parent are echoed from the request.
int FakeEditService::Mkdir(const tagCreateCatalogParam& param, RequestCallback<tagCreateCatalogRet> callback,
                           void* userData) {
  tagCreateCatalogRet reply;
  reply.pUserData = userData;
  reply.catalogInfo.catalogID = L"new-folder-id";
  reply.catalogInfo.catalogName = param.newCatalogName;
  reply.catalogInfo.parentCatalogID = param.parentCatalogID;
  return Answer("Mkdir", userData, [callback, reply](int status) { callback(status, reply); });
}

// One link per id, coIDLst before caIDLst: {f1, f2} and {d1} give link-f1, link-f2, link-d1, so
// tests can pick links by index.
int FakeEditService::GetOutLink(const tagGetOutLinkParam& param, RequestCallback<tagGetOutLinkRet> callback,
                                void* userData) {
  tagGetOutLinkRet reply;
  reply.userData = userData;
  for (const auto* ids : {&param.coIDLst, &param.caIDLst}) {
    for (const std::wstring& id : *ids) reply.getOutLinkResSet.push_back({id, L"link-" + id, L"", L"", L""});
  }
  return Answer("GetOutLink", userData, [callback, reply](int status) { callback(status, reply); });
}

int FakeEditService::DelOutLink(const tagDelOutLinkParam&, RequestCallback<tagDelOutLinkRet> callback,
                                void* userData) {
  tagDelOutLinkRet reply;
  reply.userData = userData;
  return Answer("DelOutLink", userData, [callback, reply](int status) { callback(status, reply); });
}

// The password travels only in the callback's reply; the by-reference result is not written.
int FakeEditService::ModOutLink(const tagModOutLinkReq&, tagModOutLinkRes&, RequestCallback<tagModOutLinkRes> callback,
                                void* userData) {
  tagModOutLinkRes reply;
  reply.userData = userData;
  reply.String = L"pw12";
  return Answer("ModOutLink", userData, [callback, reply](int status) { callback(status, reply); });
}

}  // namespace cachetest
