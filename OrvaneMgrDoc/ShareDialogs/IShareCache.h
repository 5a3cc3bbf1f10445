#pragma once

#include <string>
#include <vector>

#include "plat/WinTypes.h"

struct OutLinkRequest;

// The catalogue cache as the sharing dialogs ask it. The link requests are queued on the
// cache's worker: 0 queued, else not. Once queued, the heap request travels with the answer,
// posted to request->replyWindow as request->replyMessage (wParam the status, lParam the
// request), whose receiver frees it; a request that was not queued stays the caller's.
// GUI thread.
class IShareCache {
 public:
  // Records that the item is (shared) or no longer is shared with members. False when the
  // cache did not answer.
  virtual bool SetItemShared(const std::wstring& id, bool isFile, bool shared) = 0;
  virtual int CreateOutLink(OutLinkRequest* request, const std::vector<std::wstring>& fileIds,
                            const std::vector<std::wstring>& folderIds) = 0;
  // fileManager: the window that also gets the answer (existing links), else null.
  virtual int DeleteOutLink(OutLinkRequest* request, const std::wstring& linkId, const std::wstring& itemId) = 0;
  // operation 2 makes an extraction code, 1 removes it.
  virtual int ModifyOutLink(OutLinkRequest* request, const std::wstring& linkId, int operation,
                            const std::wstring& name) = 0;

 protected:
  ~IShareCache() = default;
};
