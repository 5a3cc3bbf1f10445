#pragma once

#include <string>

#include "Cache/Manager/CTaskItem.h"
#include "server/src/pubacc/PublicAccRecords.h"

class IPubAccService;

// Subscribes to (subflag "2") or cancels (subflag "1") the public accounts of req with one
// synchronous CrtPublicAcc call on the cache's edit worker; the service's answer per account
// lands in reply. A failed call keeps its status and the text below.
// Life: filled by the public-account cache, queued, executed once, then applied and destroyed
// by the cache thread (after Done()). service must outlive the task.
class CDoPubAcc final : public CTaskItem {
 public:
  static constexpr wchar_t kSubscribeFlag[] = L"2";
  static constexpr wchar_t kCancelFlag[] = L"1";

  CDoPubAcc(IPubAccService& service, const std::wstring& account, const std::vector<std::wstring>& pubAccounts,
            bool subscribe);

  TaskExecResult Execute(ICatalogEditService& unused) override;

  bool IsCancel() const { return req.subflag == kCancelFlag; }
  // The call went through and the service answered "0" with at least one entry.
  bool Succeeded() const;

  tagCrtPubAccReq req;
  tagCrtPubAccRsp reply;    // read after Done()
  std::wstring resultText;  // empty unless the call failed; read after Done()

 private:
  IPubAccService& service_;
};

// The answers of a CrtPublicAcc entry that count as done: "0", and "208000400" (already in
// the state asked for).
bool IsPubAccEntryDone(const std::wstring& retCode);
