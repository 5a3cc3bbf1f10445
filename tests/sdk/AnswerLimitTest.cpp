#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "QuorelSdk/SdkCatalog.h"
#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkTransfer.h"
#include "plat/Text.h"
#include "sdk/SdkFixture.h"

namespace {

constexpr std::int64_t kHuge = std::int64_t{256} << 20;
constexpr long kBoundBytes = 50L << 20;
constexpr int kTooLarge = -22;

// A line "Name:   N kB" of /proc/self/status, in bytes; -1 when it is not there.
long StatusBytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1)) * 1024;
  }
  return -1;
}

// Starts the peak of the resident set afresh at the present; false when the kernel does
// not let the process do that.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return clear.good();
}

class AnswerLimitTest : public SdkTest {
 protected:
  static int SignIn() {
    ThirdPartyAasLoginPara para;
    para.strAccount = plat::FromUtf8(Emu().DemoAccount());
    para.strPassword = plat::FromUtf8(Emu().DemoPassword());
    para.strPintype = L"0";
    ThirdPartyAasLoginRsp rsp;
    return thirdlogin(para, rsp, nullptr, nullptr);
  }

  static int List() {
    tagGetDiskParam param;
    param.MSISDN = Account();
    param.catalogID = Root();
    tagGetDiskRet ret;
    return SyncLs(param, ret);
  }

  static int Announce() {
    tagUploadContentInfo info;
    info.contentName = L"announced.bin";
    info.contentSize = L"10";
    tagPcUploadFileRequestParam param;
    param.ownerMSISDN = Account();
    param.fileCount = L"1";
    param.totalSize = L"10";
    param.uploadContentList = {info};
    param.parentCatalogID = Root();
    param.manualRename = L"2";
    tagPcUploadFileRequestRet ret;
    return SyncUploadFileRequest(param, ret);
  }
};

// A sign-in, a listing and a transfer announcement each end with -22 when the service
// answers 256 MiB, with its length or in chunks without one, and none of them takes the
// process more than 50 MB above where it was before the request, at its peak (where the
// kernel lets the process measure it) or after.
TEST_F(AnswerLimitTest, HugeAnswersEndRequestsWithoutFillingMemory) {
  struct Case {
    const char* name;
    std::vector<std::string> paths;
    std::function<int()> send;
  };
  const Case cases[] = {
      {"listing", {kCatalogPath}, &List},
      {"announcement", {"/lumoraApp/devapp/IUploadAndDownload"}, &Announce},
      {"sign-in", {"/fernix/getCert.do", "/fernix/thirdlogin.do"}, &SignIn},  // last: it changes the session
  };
  for (const Case& c : cases) ASSERT_EQ(c.send(), 0) << c.name << " without a fault";
  for (const Case& c : cases) {
    for (bool announce : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (announce ? ", with a length" : ", in chunks"));
      ASSERT_TRUE(Emu().Reset());
      for (const std::string& path : c.paths) {
        ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Oversize(path, kHuge, announce).Always()));
      }
      const long before = StatusBytes("VmRSS");
      ASSERT_GT(before, 0);
      const bool peak = ResetPeak();
      EXPECT_EQ(c.send(), kTooLarge);
      if (peak) {
        EXPECT_LT(StatusBytes("VmHWM") - before, kBoundBytes);
      }
      EXPECT_LT(StatusBytes("VmRSS") - before, kBoundBytes);
    }
  }
  ASSERT_TRUE(Emu().Reset());
}

}  // namespace
