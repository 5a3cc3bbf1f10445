#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/LoginPki.h"
#include "Sigvault/SigvaultApi.h"
#include "server/src/sigvault/SigvaultLoader.h"
#include "support/TempHome.h"

namespace {

using testpki::CertSpec;
using testpki::Role;

constexpr long kDay = 24 * 3600;

// Chains of the test's own, written to a folder, checked by the library's Verify against the
// anchor the build staged into the program folder.
class ChainVerify : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pki_.Load());
    verify_ = reinterpret_cast<PFN_Verify>(loader_.GetProc("Verify"));
    ASSERT_NE(verify_, nullptr);
  }

  std::string Write(const std::string& name, X509* cert) { return logintest::WritePem(dir_.File(name), cert); }

  // A leaf for localhost and 127.0.0.1 under the build's intermediate, written as name.
  std::string GoodLeaf(const std::string& name, CertSpec spec = {"localhost", Role::Server}) {
    testpki::X509Ptr leaf = logintest::ServerCert(spec, pki_.intermediate.get(), pki_.intermediateKey.get());
    return Write(name, leaf.get());
  }

  int Verify(const std::string& leaf, const std::vector<std::string>& chain, const std::string& host = "127.0.0.1") {
    std::string list;
    for (const std::string& path : chain) list.append(path).push_back('\0');
    return verify_(leaf.c_str(), static_cast<int>(chain.size()), list.c_str(), host.c_str());
  }

  std::string Intermediate() { return logintest::PkiFile("intermediate.pem"); }

  CSigvaultLoader loader_;
  PFN_Verify verify_ = nullptr;
  logintest::Pki pki_;
  support::TempDir dir_;
};

// The chain the emulator hands out holds for both names it carries, and for no other name.
TEST_F(ChainVerify, BuildChainHoldsForItsNames) {
  const std::string account = logintest::PkiFile("account.pem");
  EXPECT_EQ(Verify(account, {Intermediate()}, "127.0.0.1"), 1);
  EXPECT_EQ(Verify(account, {Intermediate()}, "localhost"), 1);
  EXPECT_EQ(Verify(account, {Intermediate()}, "LOCALHOST"), 1);
  EXPECT_EQ(Verify(account, {Intermediate()}, "aas.orvane.example"), 0);
  EXPECT_EQ(Verify(account, {Intermediate()}, "127.0.0.2"), 0);
  EXPECT_EQ(Verify(account, {Intermediate()}, "host"), 0);
}

// The anchor of the program folder is the only trust: the chain's own files never add any.
TEST_F(ChainVerify, OnlyTheShippedAnchorIsTrusted) {
  testpki::PkeyPtr fakeRootKey = testpki::NewEcKey();
  // Same name as the shipped root, another key: a chain that tries to bring its own anchor.
  testpki::X509Ptr fakeRoot = testpki::Issue({"cloud-emulator login root", Role::Root}, fakeRootKey.get(), nullptr,
                                             fakeRootKey.get());
  const std::string fakeRootPath = Write("base.pem", fakeRoot.get());
  testpki::X509Ptr underFake = logintest::ServerCert({"localhost", Role::Server}, fakeRoot.get(), fakeRootKey.get());
  const std::string underFakePath = Write("0000.pem", underFake.get());
  EXPECT_EQ(Verify(underFakePath, {fakeRootPath}), 0);
  EXPECT_EQ(Verify(underFakePath, {}), 0);

  testpki::X509Ptr selfSigned = logintest::ServerCert({"localhost", Role::Server}, nullptr, nullptr);
  EXPECT_EQ(Verify(Write("self.pem", selfSigned.get()), {}), 0);
  EXPECT_EQ(Verify(Write("self-chain.pem", selfSigned.get()), {dir_.File("self.pem")}), 0);
}

// Leaves under the shipped anchor, each refused or accepted for one reason.
TEST_F(ChainVerify, LeafCases) {
  testpki::X509Ptr direct = logintest::ServerCert({"localhost", Role::Server}, pki_.root.get(), pki_.rootKey.get());
  testpki::PkeyPtr notCaKey(nullptr, EVP_PKEY_free);
  testpki::X509Ptr notCa =
      logintest::ServerCert({"issuer", Role::Server}, pki_.intermediate.get(), pki_.intermediateKey.get(), &notCaKey);
  testpki::X509Ptr underNotCa = logintest::ServerCert({"localhost", Role::Server}, notCa.get(), notCaKey.get());
  const std::string notCaPath = Write("not-ca.pem", notCa.get());
  struct Case {
    const char* what;
    std::string leaf;
    std::vector<std::string> chain;
    int expected;
  } const cases[] = {
      {"directly under the anchor", Write("direct.pem", direct.get()), {}, 1},
      {"the anchor listed again among the chain files", GoodLeaf("a.pem"), {Intermediate(), logintest::PkiFile("base.pem")}, 1},
      {"intermediate missing", GoodLeaf("b.pem"), {}, 0},
      {"expired", GoodLeaf("c.pem", {"localhost", Role::Server, -30 * kDay, -kDay}), {Intermediate()}, 0},
      {"not valid yet", GoodLeaf("d.pem", {"localhost", Role::Server, kDay, 30 * kDay}), {Intermediate()}, 0},
      {"named for another host", GoodLeaf("e.pem", {"x", Role::Server, -3600, kDay, "DNS:aas.example"}), {Intermediate()}, 0},
      {"asked for by an address it does not carry", GoodLeaf("f.pem", {"x", Role::Server, -3600, kDay, "DNS:localhost"}), {Intermediate()}, 0},
      {"issued by a certificate that is no CA", Write("g.pem", underNotCa.get()), {Intermediate(), notCaPath}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Verify(c.leaf, c.chain), c.expected) << c.what;
}

// Arguments the library cannot work with give -1, never a pass.
TEST_F(ChainVerify, UnusableArguments) {
  const std::string account = logintest::PkiFile("account.pem");
  const std::string chain = Intermediate() + std::string(1, '\0');
  EXPECT_EQ(Verify(dir_.File("missing.pem"), {Intermediate()}), -1);
  EXPECT_EQ(Verify(account, {dir_.File("missing.pem")}), -1);
  EXPECT_EQ(Verify(account, {Intermediate()}, ""), -1);
  EXPECT_EQ(verify_(account.c_str(), -1, chain.c_str(), "localhost"), -1);
  EXPECT_EQ(verify_(account.c_str(), 1, nullptr, "localhost"), -1);
  EXPECT_EQ(verify_(account.c_str(), 2, (chain + '\0').c_str(), "localhost"), -1);  // second path empty
  EXPECT_EQ(verify_(nullptr, 1, chain.c_str(), "localhost"), -1);
  EXPECT_EQ(verify_(account.c_str(), 1, chain.c_str(), nullptr), -1);
  EXPECT_EQ(verify_(account.c_str(), 1, chain.c_str(), "localhost"), 1);
}

}  // namespace
