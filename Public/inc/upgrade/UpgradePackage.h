#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "server/src/aas/AasRecords.h"

// The package on disk against the offer of the version reply. Any thread.
namespace UpgradePackage {

// True when the file holds exactly the offered size (when the offer names one) and its MD5
// equals md5 without regard to case. stop (may be null) ends the digest early: false.
bool IsComplete(const std::wstring& path, const std::wstring& md5, const std::wstring& size,
                const std::atomic<bool>* stop = nullptr);

// Removes a package that was started for another offer: the file stays only when the
// registry names the same address and MD5 for it and info's version is not above the one
// it was started for (compared as numbers), so that a resume appends to the same package
// only. A file that cannot be deleted is renamed aside ("%s_%d" with the tick) and then
// deleted. True when the file is gone or may be resumed; false when it is still there.
bool ClearExpired(const std::wstring& path, const tagCheckVersionRet& info);

// Records the offer the package on disk is started for (version, address, MD5).
void RecordStarted(const tagCheckVersionRet& info);

}  // namespace UpgradePackage
