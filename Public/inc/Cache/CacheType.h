#pragma once

// The kinds of catalogue cache: this plug-in's own files, and the caches that the share and
// subscription plug-ins run over the same unit.
enum CacheType : int {
  kOwnFilesCache = 0,
  kReceivedSharesCache = 1,
  kSentSharesCache = 2,
  kPubAccCache = 3,  // and any higher value
};
