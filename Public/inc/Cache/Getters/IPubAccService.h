#pragma once

#include "server/src/pubacc/PublicAccRecords.h"
#include "server/src/share/ShareRecords.h"

// The flat API's public-account calls of the subscription plug-in's cache. GetPublicAcc runs
// asynchronously: its callback runs once on a reply thread with the record valid only during
// the call, unless the call fails at once (non-zero return, no callback). CrtPublicAcc and
// ReplyShare are synchronous: they block the caller until the service answered and return its
// status (0: the exchange went through; the reply's own resultCode is in the record).
// Threads: any; an implementation must outlive every call and callback it took.
class IPubAccService {
 public:
  using ListCallback = void (*)(int result, tagGetPubAccRspList* record, void* userData);

  virtual int GetPublicAcc(const tagGetPublicAccReq& req, ListCallback callback, void* userData) = 0;
  virtual int CrtPublicAcc(const tagCrtPubAccReq& req, tagCrtPubAccRsp& reply) = 0;
  virtual int ReplyShare(const tagReplyShareReq& req) = 0;

 protected:
  ~IPubAccService() = default;
};

// The service library's calls; one process-wide instance, never destroyed before exit.
IPubAccService& SdkPubAccService();
