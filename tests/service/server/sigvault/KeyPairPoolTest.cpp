#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "service/LoginPki.h"
#include "plat/Folders.h"
#include "plat/WorkerRegistry.h"
#include "server/src/sigvault/CertFolder.h"
#include "server/src/sigvault/KeyPairPool.h"
#include "server/src/sigvault/SigvaultLoader.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

// Generous bounds that only catch hangs.
constexpr auto kHang = 20s;
constexpr plat::DWORD kHangMs = 20000;

// A per-user home whose certificate folder holds the account server's certificate.
class KeyPool : public ::testing::Test {
 protected:
  void SetUp() override {
    serverKey_ = testpki::ReadKey(logintest::PkiFile("account.key"));
    ASSERT_TRUE(serverKey_);
    ASSERT_EQ(plat::MakeDirs(CertFolder::Dir()), 0);
    support::WriteFile(plat::JoinPath(CertFolder::Dir(), "0000.pem"), support::ReadFile(logintest::PkiFile("account.pem")));
  }
  void TearDown() override { CSigvaultLoader::SetLibraryPath(""); }

  // The pair opens: the encrypted key is the key under the server's public key.
  void ExpectPair(const std::string& key, const std::string& encrypted) {
    EXPECT_EQ(key.size(), 16u);
    EXPECT_EQ(logintest::OaepDecryptHex(serverKey_.get(), encrypted), key);
  }

  support::TempHome home_;
  testpki::PkeyPtr serverKey_{nullptr, EVP_PKEY_free};
};

// Two log-ins get the two prepared pairs, smaller key first; the third finds the pool spent.
TEST_F(KeyPool, HandsOutTwoPairsInKeyOrderThenRunsDry) {
  CKeyPairPool pool;
  ASSERT_TRUE(pool.WaitFiller(kHangMs));
  std::string key1, enc1, key2, enc2, key3, enc3;
  ASSERT_TRUE(pool.TakePair(&key1, &enc1));
  ASSERT_TRUE(pool.TakePair(&key2, &enc2));
  EXPECT_LT(key1, key2);
  ExpectPair(key1, enc1);
  ExpectPair(key2, enc2);
  EXPECT_FALSE(pool.TakePair(&key3, &enc3));
  EXPECT_TRUE(key3.empty());
}

// A log-in that comes while the filler works waits for its pair instead of giving up.
TEST_F(KeyPool, TakeRightAfterStartWaitsForTheFiller) {
  for (int round = 0; round < 20; ++round) {
    CKeyPairPool pool;
    std::string key, encrypted;
    ASSERT_TRUE(pool.TakePair(&key, &encrypted)) << round;
    ExpectPair(key, encrypted);
  }
}

// Nothing refills the pool once its filler has ended: drained, it stays empty and a log-in
// makes its own pair. (Takes while the filler still runs may let it top the pool up again.)
TEST_F(KeyPool, DoesNotRefillAfterDraining) {
  CKeyPairPool pool;
  std::string key, encrypted;
  ASSERT_TRUE(pool.WaitFiller(kHangMs));
  ASSERT_TRUE(pool.TakePair(&key, &encrypted));
  ASSERT_TRUE(pool.TakePair(&key, &encrypted));
  EXPECT_FALSE(pool.TakePair(&key, &encrypted));
  ASSERT_TRUE(pool.MakePair(&key, &encrypted));
  ExpectPair(key, encrypted);
  EXPECT_FALSE(pool.TakePair(&key, &encrypted));
}

// Without the library, or without the certificate, the filler ends at once and takes say no.
TEST_F(KeyPool, MissingLibraryOrCertificateLeavesThePoolEmpty) {
  support::TempDir nowhere;
  CSigvaultLoader::SetLibraryPath(nowhere.File("libSigvault.so"));
  {
    CKeyPairPool pool;
    std::string key, encrypted;
    EXPECT_FALSE(pool.TakePair(&key, &encrypted));
    EXPECT_TRUE(pool.WaitFiller(kHangMs));
    EXPECT_FALSE(pool.MakePair(&key, &encrypted));
  }
  CSigvaultLoader::SetLibraryPath("");
  CKeyPairPool pool(nowhere.File("0000.pem"));
  std::string key, encrypted;
  EXPECT_FALSE(pool.TakePair(&key, &encrypted));
  EXPECT_FALSE(pool.MakePair(&key, &encrypted));
}

// A certificate refresh empties the pool for good, also when it starts while the filler
// is still preparing pairs of the old certificate.
TEST_F(KeyPool, HoldEmptiesThePoolForTheRestOfItsLife) {
  for (int round = 0; round < 10; ++round) {
    CKeyPairPool pool;
    pool.Hold(false);
    pool.Hold(true);
    ASSERT_TRUE(pool.WaitFiller(kHangMs));
    std::string key, encrypted;
    EXPECT_FALSE(pool.TakePair(&key, &encrypted)) << round;
  }
}

// While a refresh holds the pool, a log-in's take waits for the release.
TEST_F(KeyPool, TakeWaitsWhileHeld) {
  CKeyPairPool pool;
  ASSERT_TRUE(pool.WaitFiller(kHangMs));
  pool.Hold(false);
  auto take = std::async(std::launch::async, [&pool] {
    std::string key, encrypted;
    return pool.TakePair(&key, &encrypted);
  });
  EXPECT_EQ(take.wait_for(300ms), std::future_status::timeout);
  pool.Hold(true);
  ASSERT_EQ(take.wait_for(kHang), std::future_status::ready);
  EXPECT_FALSE(take.get());
  pool.Hold(true);  // a release without a hold changes nothing
  std::string key, encrypted;
  EXPECT_FALSE(pool.TakePair(&key, &encrypted));
}

// Destroying the pool ends its filler, right after the start or while a held lock keeps the
// filler from going on; none is left running for the shutdown's registry to wait for.
TEST_F(KeyPool, DestructionEndsTheFiller) {
  auto destroyAll = std::async(std::launch::async, [] {
    for (int round = 0; round < 20; ++round) CKeyPairPool pool;
    for (int round = 0; round < 3; ++round) {
      CKeyPairPool held;
      held.Hold(false);
      std::this_thread::sleep_for(50ms);  // lets the filler reach the held lock
    }
  });
  ASSERT_EQ(destroyAll.wait_for(kHang), std::future_status::ready);
  EXPECT_EQ(plat::DetachedWorkerCount(), 0u);
}

}  // namespace
