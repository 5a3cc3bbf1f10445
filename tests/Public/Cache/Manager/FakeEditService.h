#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Cache/Manager/ICatalogEditService.h"
#include "plat/WorkerSet.h"

namespace cachetest {

// The edit calls answered by the test: at once with a failure, by calling the callback
// before the call returns, later on a worker thread, or when the test completes them.
// A copy's reply lists "new-" + each copied id.
class FakeEditService : public ICatalogEditService {
 public:
  enum class Mode { FailAtOnce, Inline, Worker, Held };

  Mode mode = Mode::Inline;
  int code = 0;  // the immediate failure (FailAtOnce) or the callback's status
  // Called after an inline callback returned, before the call returns.
  std::function<void(void* userData)> afterInlineCallback;

  // "Copy", "Move", ... in call order, and the requests as sent.
  std::vector<std::string> Calls();
  std::vector<tagCopyContentCatalogParam> copies;
  MgtVirDirInfoReq lastDelete;
  tagUpdateCatalogInfoParam lastFolderRename;
  std::vector<tagUpdateCatalogInfoParam> syncRenames;
  int syncRenameStatus = 0;
  // Completes the held calls, oldest first, on the calling thread.
  void CompleteHeld();
  // Waits for the worker-thread completions.
  void JoinWorkers();

  int Copy(const tagCopyContentCatalogParam& param, RequestCallback<tagCopyContentCatalogRet> callback,
           void* userData) override;
  int Move(const tagMoveContentCatalogParam& param, RequestCallback<tagMoveContentCatalogRet> callback,
           void* userData) override;
  int UpdateFile(const tagUpdateContentInfoParam& param, tagUpdateContentInfoRet& ret,
                 void (*callback)(int status, tagUpdateContentInfoRet* ret), void* userData) override;
  int UpdateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet& ret,
                        RequestCallback<tagUpdateCatalogInfoRet> callback, void* userData) override;
  // SyncCopy answers syncCopyStatus, with "new-" + the first id on success.
  int syncCopyStatus = 0;
  int SyncCopy(const tagCopyContentCatalogParam& param, tagCopyContentCatalogRet& ret) override;
  int SyncUpdateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet& ret) override;
  int MgtVirDirInfo(const MgtVirDirInfoReq& req, RequestCallback<MgtVirDirInfoRsp> callback,
                    void* userData) override;
  int Mkdir(const tagCreateCatalogParam& param, RequestCallback<tagCreateCatalogRet> callback,
            void* userData) override;
  int GetOutLink(const tagGetOutLinkParam& param, RequestCallback<tagGetOutLinkRet> callback,
                 void* userData) override;
  int DelOutLink(const tagDelOutLinkParam& param, RequestCallback<tagDelOutLinkRet> callback,
                 void* userData) override;
  int ModOutLink(const tagModOutLinkReq& req, tagModOutLinkRes& ret, RequestCallback<tagModOutLinkRes> callback,
                 void* userData) override;

 private:
  // Notes the call, then answers per mode: complete runs the callback with the status.
  int Answer(const char* name, void* userData, std::function<void(int status)> complete);

  std::mutex lock_;
  std::vector<std::string> calls_;
  std::vector<std::function<void()>> held_;
  plat::WorkerSet workers_{"FakeEdit"};
};

}  // namespace cachetest
