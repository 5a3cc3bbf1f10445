#pragma once

#include <cstddef>

#include "plat/WinTypes.h"

// The base of every reply record and transfer context. Each object is listed in a
// process-wide registry by kind from the end of its constructor to the start of its
// destructor; the registry also counts recent failures, which slow uploads down. Times are
// plat::ProcessClock()'s. Every function may be called from any thread; the registry's
// lock is taken alone.
class CRequestHttpClient {
 public:
  enum Kind { KIND_HTTP = 1, KIND_DOWNLOAD = 2, KIND_UPLOAD = 8 };

  // owner: null for reply records, the engine's client for transfer contexts. A transfer
  // context (download or upload kind) reads the slow-down switch ("UpDownLoadSpeedAdapt" of
  // section "SDK", default 1); a reply record, which is never slowed down, does not.
  CRequestHttpClient(void* owner, int kind);
  virtual ~CRequestHttpClient();
  CRequestHttpClient(const CRequestHttpClient&) = delete;
  CRequestHttpClient& operator=(const CRequestHttpClient&) = delete;

  // A failed request counts while failures follow each other within a second (a failure a
  // second after the last starts the count again); a success takes one failure back.
  static void NoteFailure();
  static void NoteSuccess();

  // 0 to 0.75: how much smaller an upload's reads are made. 0 while the switch is off;
  // otherwise 0.1 per failure of the last second, 0.05 per live reply record and 0.01 per
  // older transfer.
  float GetSlowDownFactor() const;
  // Live transfers (downloads and uploads) created no later than this one, itself not
  // counted; -1 when no transfer is live.
  int CountOlderTransfers() const;

  // Live objects of a kind.
  static std::size_t LiveCount(int kind);

  void* m_pOwner;
  plat::UINT64 m_nBytesPassed = 0;  // added to by the transfer's data functions
  plat::DWORD m_dwCreateTime;       // tick count at construction
  int m_nKind;
  int m_nSpeedAdapt = 1;
};
