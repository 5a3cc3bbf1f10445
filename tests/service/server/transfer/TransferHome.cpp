#include "TransferHome.h"

#include <memory>

#include "server/src/aas/Aas.h"
#include "server/src/config/IConfig.h"
#include "server/src/transfer/IUploadAndDownload.h"

namespace {

std::unique_ptr<support::TempHome> g_home;

}  // namespace

::testing::Environment* const kTransferHome = ::testing::AddGlobalTestEnvironment(new TransferHome);

void TransferHome::SetUp() {
  g_home = std::make_unique<support::TempHome>();
  CIConfig::SetConfigDir(L"");
  for (auto [key, value] : {std::pair{L"OSE_HTTPS", L"https://ose.example.net:8443/lumoraApp"},
                            {L"OSE_HTTP", L"http://ose.example.net:8080/lumoraApp"},
                            {L"MARKET_HTTPS", L"market.example.net:443"},
                            {L"IsLoginChatraMode", L"0"}}) {
    CIConfig::SetConfigValue(value, key, L"SDK");
  }
  CIConfig::InitConfigParam(nullptr);
  CAas::SetTokenInfo(kAccount, kToken, kDevice);
}

void TransferHome::TearDown() { g_home.reset(); }

const support::TempHome& TransferHome::Home() { return *g_home; }

void TransferPartsTest::SetUp() {
  CIUploadAndDownload::InitIUploadAndDownload(TransferHome::kAccount, TransferHome::kBaseUrl, TransferHome::kToken,
                                              TransferHome::kDevice, L"");
}
