// Replies of the upgrade: the version reply as CUpgrade::CheckVersion takes it (read by the
// account class, then the offer it makes and the versioninfo.xml it writes), the offer as
// the upgrade window reads it against the package on disk, and the header block of a
// package download. The window's units come with the client's log unit, so the service
// library is linked as the client links it (QuorelService), its log left running.

#include <cstdint>
#include <fstream>
#include <map>
#include <string>

#include "FuzzHome.h"
#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "upgrade/Upgrade.h"
#include "upgrade/UpgradePackage.h"
#include "upgrade/UpgradeStore.h"
#include "upgrade/UpgradeVersionCompare.h"

namespace {

// The download the header blocks answer: a package of 5 bytes, 3 of them on disk.
constexpr std::uint64_t kPackageSize = 5;
constexpr std::uint64_t kResumeOffset = 3;

// The package the window would resume: started for the seeds' offer.
void PlacePackage(const std::wstring& path) {
  std::ofstream(plat::ToUtf8(path), std::ios::binary | std::ios::trunc) << "hello";
}

void ReadOffer(const tagCheckVersionRet& offer) {
  const std::wstring path = UpgradeStore::PackagePath();
  if (path.empty()) std::abort();
  PlacePackage(path);
  CompareVersions(offer.version, L"2.0.1");
  UpgradePackage::IsComplete(path, offer.md5, offer.size);
  UpgradePackage::ClearExpired(path, offer);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeHome("upgrade_reply");
  tagCheckVersionRet started;
  started.version = L"2.0.1";
  started.url = L"https://127.0.0.1:18443/pkg/OrvanemgrSetup.bin";
  started.md5 = L"5D41402ABC4B2A76B9719D911017C592";
  UpgradePackage::RecordStarted(started);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string reply(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    tagCheckVersionRet ret;
    CAas::ParseCheckClientVersion(plat::FromUtf8(reply), ret);
    std::uint32_t packageSize = 0;
    CUpgrade::TakeVersionReply(ret, packageSize);
    ReadOffer(ret);
  } else {
    std::map<std::wstring, std::wstring> headers;
    CUpgrade::ConvertToHeaderType(plat::FromUtf8(reply), headers);
    CUpgrade::UseOfReply(reply, (data[0] & 2) != 0, kResumeOffset, kPackageSize);
  }
  return 0;
}
