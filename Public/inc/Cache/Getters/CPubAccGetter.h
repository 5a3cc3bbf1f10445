#pragma once

#include "Cache/Getters/CShareListGetter.h"
#include "server/src/pubacc/PublicAccRecords.h"

// The listing getter the cache manager owns: a CShareListGetter that also carries the
// public-account list request. Only the subscription plug-in's copy sends that request;
// here it is kept as made (paging "0", "0", "-1", "-1").
//
// Threads: as CDiskGetter.
class CPubAccGetter : public CShareListGetter {
 public:
  CPubAccGetter();

  const tagGetPublicAccReq& PubAccRequest() const { return pubAccRequest_; }

 private:
  tagGetPublicAccReq pubAccRequest_;
};
