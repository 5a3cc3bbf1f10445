/*
 * Decides whether the package file on disk is finished, may be resumed or must go, by comparing it
 * and the stored record of its download with an offer. For a new offer ClearExpired has to run
 * before RecordStarted: once the new values are recorded, an old file would pass as started for
 * that offer.
 */
#include "upgrade/UpgradePackage.h"

#include "Log/Log.h"
#include "Tool/FileMd5.h"
#include "plat/Clock.h"
#include "plat/FileSystem.h"
#include "plat/Text.h"
#include "plat/Format.h"
#include "upgrade/UpgradeStore.h"
#include "upgrade/UpgradeVersionCompare.h"

namespace {

bool SizeMatches(const std::wstring& path, const std::wstring& size) {
  plat::UINT64 actual = 0;
  if (plat::GetFileSize64(path, &actual) != 0) return false;
  // With no size offered, a file of any length passes and the digest alone decides; a size that
  // does not start with a number makes stoull throw and fails the check.
  if (size.empty()) return true;
  try {
    return std::stoull(size) == actual;
  } catch (...) {
    return false;
  }
}

// The package on disk was started for this offer and no newer version.
bool StartedForOffer(const tagCheckVersionRet& info) {
  std::wstring version, url, md5;
  using namespace UpgradeStore;
  if (!ReadValue(kDownloadVersion, version) || !ReadValue(kDownloadUrl, url) || !ReadValue(kDownloadMd5, md5)) {
    return false;
  }
  // A file started for 1.10 is kept for an offer of 1.9 (-1) but not for 1.11 (1).
  return url == info.url && plat::CompareNoCase(md5, info.md5) == 0 && CompareVersions(info.version, version) <= 0;
}

}  // namespace

namespace UpgradePackage {

bool IsComplete(const std::wstring& path, const std::wstring& md5, const std::wstring& size,
                const std::atomic<bool>* stop) {
  if (path.empty() || md5.empty() || !SizeMatches(path, size)) return false;
  std::wstring local;
  if (GetFileMd5Hex(path, local, stop) != 0) return false;
  if (plat::CompareNoCase(local, md5) == 0) return true;
  MGR_LOG(CLog::kWarn, L"CUpgradeDlgDUI::CheckFileIsComplete", L"计算MD5,MD5无效或是不匹配 Local[%s] Server[%s].",
          local.c_str(), md5.c_str());
  return false;
}

bool ClearExpired(const std::wstring& path, const tagCheckVersionRet& info) {
  if (!plat::FileExists(path)) return true;
  if (StartedForOffer(info)) return true;
  if (plat::RemoveFile(path) == 0) return true;
  const std::wstring aside =
      plat::Format(L"%s_%d", path.c_str(), static_cast<int>(plat::ProcessClock().TickCount()));
  if (plat::MoveFileReplace(path, aside) != 0) return false;
  // The rename has already freed the path, so the outcome of this delete does not change the
  // result.
  plat::RemoveFile(aside);
  return true;
}

void RecordStarted(const tagCheckVersionRet& info) {
  using namespace UpgradeStore;
  WriteValue(kDownloadVersion, info.version);
  WriteValue(kDownloadUrl, info.url);
  WriteValue(kDownloadMd5, info.md5);
}

}  // namespace UpgradePackage
