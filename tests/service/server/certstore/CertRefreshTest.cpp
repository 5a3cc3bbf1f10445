#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "service/LoginPki.h"
#include "http/httpx/HttpX.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Registry.h"
#include "plat/Text.h"
#include "server/src/sigvault/CertFolder.h"
#include "server/src/certstore/CertStore.h"
#include "server/src/config/IConfig.h"
#include "support/EmulatorSuite.h"

namespace {

using namespace std::chrono_literals;

// The certificate refresh through the HTTP facade against the emulator's account server,
// whose address and CA the client home names. One home and one emulator for the program.
class CertRefresh : public support::EmulatorSuite {
 protected:
  static void SetUpTestSuite() {
    StartWithClientHome();
    CIConfig::SetConfigDir(L"");
    CIConfig::InitConfigParam(nullptr);
  }

  void SetUp() override {
    ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
    ASSERT_TRUE(emulator_->Reset());
    ASSERT_EQ(Offer("", ""), 204);
    plat::RemoveTree(CertFolder::Dir());
    plat::Registry::DeleteValue(plat::HKEY_CURRENT_USER, CCertStore::kRegKey, CCertStore::kRegNotBefore);
  }

  // Scripts the next getCert.do replies through the emulator's test hook; the HTTP status.
  static int Offer(const std::string& query, const std::string& content) {
    tagSyncClientHTTPServerParam param;
    param.strUrl = plat::FromUtf8(emulator_->HttpBase() + "/__admin/hooks/cert-offer" + query);
    param.strMethod = L"POST";
    param.strBody = content;
    std::wstring headers;
    int status = -1;
    CHttpX::SyncClientHTTPServerEx(param, headers, nullptr, &status);
    const std::size_t space = headers.find(L' ');
    return status == 0 && space != std::wstring::npos ? std::stoi(headers.substr(space + 1)) : -1;
  }

  static std::wstring LoginUrl() { return plat::FromUtf8(emulator_->HttpsBase()); }

  static int Refresh() {
    tagGetSecretKeyRet ret;
    return CCertStore::getSecretKey(LoginUrl(), ret, nullptr, nullptr);
  }

  static std::string Stored(int index) {
    return support::ReadFile(plat::JoinPath(CertFolder::Dir(), CertFolder::FileName(index)));
  }
};

// The refresh fetches the chain over HTTPS and stores it per user; the shipped anchor of the
// program folder stays exactly as the build made it.
TEST_F(CertRefresh, StoresTheServersChainAndLeavesTheAnchorAlone) {
  const std::string anchor = support::ReadFile(plat::JoinPath(plat::ProgramDir(), "Cert/base.pem"));
  ASSERT_EQ(anchor, support::ReadFile(logintest::PkiFile("base.pem")));
  ASSERT_EQ(Refresh(), 0);
  EXPECT_EQ(Stored(0) + "\n" + Stored(1) + "\n", support::ReadFile(logintest::PkiFile("chain.pem")));
  std::wstring notBefore;
  ASSERT_EQ(plat::Registry::GetString(plat::HKEY_CURRENT_USER, CCertStore::kRegKey, CCertStore::kRegNotBefore, &notBefore),
            plat::ERROR_SUCCESS);
  testpki::X509Ptr account = testpki::ReadCert(logintest::PkiFile("account.pem"));
  EXPECT_EQ(notBefore, plat::FromUtf8(testpki::NotBeforeText(account.get())));
  EXPECT_EQ(support::ReadFile(plat::JoinPath(plat::ProgramDir(), "Cert/base.pem")), anchor);
  EXPECT_FALSE(plat::FileExists(plat::JoinPath(CertFolder::Dir(), "base.pem")));

  const std::vector<support::JournalEntry> journal = emulator_->Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].method, "GET");
  EXPECT_EQ(journal[0].path, "/fernix/getCert.do");
  EXPECT_EQ(journal[0].scheme, "https");
  EXPECT_TRUE(journal[0].body.empty());
}

// A server that hands out a chain of its own, a failure code or nothing at all changes
// nothing on the client.
TEST_F(CertRefresh, FailedRefreshesKeepTheWorkingSet) {
  ASSERT_EQ(Refresh(), 0);
  const std::string working0 = Stored(0), working1 = Stored(1);
  testpki::X509Ptr selfSigned = logintest::ServerCert({"localhost", testpki::Role::Server}, nullptr, nullptr);

  ASSERT_EQ(Offer("?notBefore=20300101000000Z", testpki::CertPem(selfSigned.get())), 204);
  EXPECT_EQ(Refresh(), CCertStore::kNotStored);
  ASSERT_EQ(Offer("?return=9103", support::ReadFile(logintest::PkiFile("chain.pem"))), 204);
  EXPECT_EQ(Refresh(), 9103);
  ASSERT_TRUE(emulator_->AddFault(support::EmulatorFault::Status("/fernix/getCert.do", 503)));
  EXPECT_NE(Refresh(), 0);
  // Every time: a request whose reused connection closes unanswered goes out once more.
  ASSERT_TRUE(emulator_->AddFault(support::EmulatorFault::Drop("/fernix/getCert.do").Always()));
  EXPECT_LT(Refresh(), 0);

  EXPECT_EQ(Stored(0), working0);
  EXPECT_EQ(Stored(1), working1);
  EXPECT_FALSE(plat::FileExists(plat::JoinPath(CertFolder::Dir(), "0002.pem")));
}

struct Delivery {
  std::promise<std::pair<int, tagGetSecretKeyRet>> promise;
  static void Callback(int result, const tagGetSecretKeyRet& ret) {
    static_cast<Delivery*>(ret.pUserData)->promise.set_value({result, ret});
  }
};

// With a callback the request goes out at once and the dispatcher stores the reply and
// calls back with the caller's user data in the record.
TEST_F(CertRefresh, AsynchronousFormStoresAndCallsBack) {
  Delivery delivery;
  auto delivered = delivery.promise.get_future();
  tagGetSecretKeyRet unused;
  ASSERT_EQ(CCertStore::getSecretKey(LoginUrl(), unused, &Delivery::Callback, &delivery), 0);
  ASSERT_EQ(delivered.wait_for(30s), std::future_status::ready);
  auto [result, ret] = delivered.get();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ret.vecCert.size(), 2u);
  EXPECT_EQ(Stored(0) + "\n" + Stored(1) + "\n", support::ReadFile(logintest::PkiFile("chain.pem")));
}

}  // namespace
