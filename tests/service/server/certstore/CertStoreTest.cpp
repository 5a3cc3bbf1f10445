/*
 * Drives CCertStore from a scripted reply to the stored files and checks what is kept and what is
 * turned away. Tests that refresh set transport_.reply, call getSecretKey, directly or through
 * StoreBuildChain, and then look at the certificate folder, the registry time or the result code.
 * ParseSecretKey and analyzeSecretKey are also called on their own, to examine the record they
 * fill.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CertFixture.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Registry.h"
#include "plat/Text.h"
#include "server/src/sigvault/CertFolder.h"
#include "server/src/config/IConfig.h"
#include "server/src/sigvault/SigvaultLoader.h"

namespace {

using certtest::CertStoreTest;
using certtest::Reply;
using testpki::CertSpec;
using testpki::Role;

std::string Pem(X509* cert) { return testpki::CertPem(cert); }

// Cuts right behind the first end marker: 25 is the marker's length, added to the position where
// it starts. The line end that follows in the PEM file is left out, as it is in the stored files.
std::string Block(const std::string& pem) { return pem.substr(0, pem.find("-----END CERTIFICATE-----") + 25); }

// A successful refresh: one file per certificate, exactly the block's text, in reply order,
// and the start of validity in the registry store; nothing left beside the folder.
TEST_F(CertStoreTest, SuccessfulRefreshStoresChainAndTime) {
  StoreBuildChain();
  // One refresh makes exactly one request, and the store itself appends the path to the bare
  // server address.
  ASSERT_EQ(transport_.urls, std::vector<std::wstring>{L"https://127.0.0.1:18443/fernix/getCert.do"});
  const std::string chain = BuildChain();
  const std::string account = support::ReadFile(logintest::PkiFile("account.pem"));
  const std::string intermediate = support::ReadFile(logintest::PkiFile("intermediate.pem"));
  EXPECT_EQ(Folder(), (std::map<std::string, std::string>{{"0000.pem", Block(account)}, {"0001.pem", Block(intermediate)}}));
  EXPECT_EQ(StoredNotBefore(), plat::FromUtf8(BuildNotBefore()));
  std::vector<plat::DirEntry> entries;
  // Asserted, because a listing that failed would leave the loop below with nothing to check and
  // the test would pass.
  ASSERT_EQ(plat::ListDir(plat::ConfigDir(), &entries), plat::ERROR_SUCCESS);
  for (const plat::DirEntry& entry : entries) EXPECT_FALSE(entry.name.starts_with(".Cert")) << entry.name;
}

// A new set replaces the whole folder, stray files included.
TEST_F(CertStoreTest, RefreshReplacesTheWholeFolder) {
  ASSERT_EQ(plat::MakeDirs(CertFolder::Dir()), 0);
  // The new set has only two files, so writing it over the old ones would replace 0000.pem and
  // leave the other four names in place.
  for (const char* name : {"0000.pem", "0005.pem", "BASE.PEM", "notes.txt", "e.pem"}) {
    support::WriteFile(plat::JoinPath(CertFolder::Dir(), name), "old");
  }
  StoreBuildChain();
  std::vector<std::string> names;
  for (const auto& [name, text] : Folder()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"0000.pem", "0001.pem"}));
}

// Every way a refresh can fail keeps the working certificates and the stored time.
TEST_F(CertStoreTest, FailedRefreshKeepsTheWorkingSet) {
  StoreBuildChain();
  // Taken once and compared after each case. The cases share one store, so a set that slipped
  // through in one case would also fail those after it.
  const auto working = Folder();
  const std::wstring time = StoredNotBefore();
  // Made without an issuer certificate or key, which makes it self-signed.
  testpki::X509Ptr selfSigned = logintest::ServerCert({"localhost", Role::Server}, nullptr, nullptr);
  // The two numbers are offsets in seconds from now: valid from 30 days ago until one day ago. It
  // is signed by the real intermediate, so the dates are what is wrong with it.
  testpki::X509Ptr expired = logintest::ServerCert({"localhost", Role::Server, -30 * 86400L, -86400L},
                                                   pki_.intermediate.get(), pki_.intermediateKey.get());
  // Properly signed and currently valid, from an hour ago until a day ahead; only the name it is
  // issued for does not fit.
  testpki::X509Ptr otherHost = logintest::ServerCert({"x", Role::Server, -3600, 86400L, "DNS:aas.example"},
                                                     pki_.intermediate.get(), pki_.intermediateKey.get());
  const std::string intermediate = Pem(pki_.intermediate.get());
  std::string seventeen;
  // The search starts at offset 10 to pass over the begin marker that opens the chain. It
  // therefore finds the second certificate, and the substring is the first one alone.
  for (int i = 0; i < 17; ++i) seventeen += BuildChain().substr(0, BuildChain().find("-----BEGIN", 10));
  // A well-formed time, so the cases that use it do not fail because of the time.
  const std::string nb = "20300101000000Z";
  struct Case {
    const char* what;
    int status;
    std::wstring reply;
    // Shows where the refresh stopped. A code in the reply (9103) or from the transport (-7) comes
    // through unchanged, -50 stands for a reply without a usable root, and -51 for a set that was
    // not stored.
    int expected;
  } const cases[] = {
      {"a failure code with a good chain", 0, Reply("9103", nb, BuildChain()), 9103},
      {"a reply without root", 0, L"<result resultCode=\"0\"/>", -50},
      {"a reply that is not XML", 0, L"not xml", -50},
      {"a transport failure", -7, L"", -7},
      {"a self-signed certificate", 0, Reply("0", nb, Pem(selfSigned.get())), -51},
      {"an expired certificate", 0, Reply("0", nb, Pem(expired.get()) + intermediate), -51},
      {"a certificate for another host", 0, Reply("0", nb, Pem(otherHost.get()) + intermediate), -51},
      {"the intermediate left out", 0, Reply("0", nb, BuildChain().substr(0, BuildChain().find("-----BEGIN", 10))), -51},
      {"no certificate", 0, Reply("0", nb, ""), -51},
      {"a block without its end", 0, Reply("0", nb, "-----BEGIN CERTIFICATE-----\nMIIB\n"), -51},
      {"a broken block", 0, Reply("0", nb, "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----"), -51},
      {"more files than allowed", 0, Reply("0", nb, seventeen), -51},
      {"a time with a line break", 0, Reply("0", "2030&#13;&#10;X-Injected: 1", BuildChain()), -51},
      {"a time too long", 0, Reply("0", std::string(64, '1'), BuildChain()), -51},
  };
  for (const Case& c : cases) {
    transport_.status = c.status;
    transport_.reply = c.reply;
    // A new record for each case, since certificates already in vecCert stay there when a record
    // is reused.
    tagGetSecretKeyRet ret;
    EXPECT_EQ(CCertStore::getSecretKey(L"https://127.0.0.1:18443", ret, nullptr, nullptr), c.expected) << c.what;
    EXPECT_EQ(Folder(), working) << c.what;
    EXPECT_EQ(StoredNotBefore(), time) << c.what;
  }
}

// Without the certificate library no chain can be verified, so none is stored.
TEST_F(CertStoreTest, MissingLibraryStoresNothing) {
  support::TempDir nowhere;
  // Nothing is ever written to this temporary directory, so the library cannot be found there. The
  // reply is the one that succeeds elsewhere, which leaves the library as the only difference.
  CSigvaultLoader::SetLibraryPath(nowhere.File("libSigvault.so"));
  transport_.reply = Reply("0", BuildNotBefore(), BuildChain());
  tagGetSecretKeyRet ret;
  EXPECT_EQ(CCertStore::getSecretKey(L"https://127.0.0.1:18443", ret, nullptr, nullptr), -51);
  EXPECT_TRUE(Folder().empty());
  EXPECT_EQ(StoredNotBefore(), L"<none>");
}

// The configured account server name decides which certificates pass.
TEST_F(CertStoreTest, AccountServerNameComesFromTheSettings) {
  // The reply stays the same for both refreshes and only this setting changes, so the differing
  // results come from the name alone. They also show that a changed setting counts from the next
  // refresh on.
  CIConfig::SetConfigValue(L"aas.orvane.example", L"AccountCertHost", L"SDK");
  transport_.reply = Reply("0", BuildNotBefore(), BuildChain());
  tagGetSecretKeyRet ret;
  EXPECT_EQ(CCertStore::getSecretKey(L"https://127.0.0.1:18443", ret, nullptr, nullptr), -51);
  CIConfig::SetConfigValue(L"localhost", L"AccountCertHost", L"SDK");
  EXPECT_EQ(CCertStore::getSecretKey(L"https://127.0.0.1:18443", ret, nullptr, nullptr), 0);
}

// An empty time stores the chain and leaves the stored time as it was.
TEST_F(CertStoreTest, EmptyNotBeforeKeepsTheStoredTime) {
  // Plainly not a certificate time, so any write by the refresh would show.
  ASSERT_EQ(plat::Registry::SetString(plat::HKEY_CURRENT_USER, CCertStore::kRegKey, CCertStore::kRegNotBefore, L"earlier"),
            plat::ERROR_SUCCESS);
  // Unlike a time with a line break or one that is too long, which make the store refuse the whole
  // set, an empty time is no error.
  transport_.reply = Reply("0", "", BuildChain());
  tagGetSecretKeyRet ret;
  EXPECT_EQ(CCertStore::getSecretKey(L"https://127.0.0.1:18443", ret, nullptr, nullptr), 0);
  EXPECT_EQ(Folder().size(), 2u);
  EXPECT_EQ(StoredNotBefore(), L"earlier");
}

// The record carries the reply's texts and the certificates of this reply; certificates a
// reused record held before stay ahead of them and are not written.
TEST_F(CertStoreTest, RecordHoldsTheReply) {
  tagGetSecretKeyRet ret;
  ret.vecCert.push_back(L"earlier");
  const std::string notBefore = BuildNotBefore();
  // Called directly, without the transport. Parsing also verifies and stores the set, which is why
  // the folder holds files at the end.
  EXPECT_EQ(CCertStore::ParseSecretKey(Reply("0", notBefore, BuildChain()), ret), 0);
  EXPECT_EQ(ret.strReturn, L"0");
  EXPECT_EQ(ret.strDesc, L"d");
  EXPECT_EQ(ret.strNotBefore, plat::FromUtf8(notBefore));
  EXPECT_EQ(ret.strContent, plat::FromUtf8(BuildChain()));
  // One earlier entry plus the two certificates of the chain; the folder below holds just those
  // two.
  ASSERT_EQ(ret.vecCert.size(), 3u);
  EXPECT_EQ(ret.vecCert[0], L"earlier");
  EXPECT_EQ(Folder().size(), 2u);
}

// How the content is cut into certificate texts.
TEST(AnalyzeSecretKey, SplitsAtEachEndMarker) {
  const std::wstring b = L"-----BEGIN CERTIFICATE-----", e = L"-----END CERTIFICATE-----";
  struct Case {
    const char* what;
    std::wstring content;
    // The line ends between blocks belong to neither neighbour, whereas text ahead of the first
    // begin marker stays with the first block. An end marker with no begin marker before it yields
    // nothing.
    std::vector<std::wstring> blocks;
  } const cases[] = {
      {"three blocks apart by line ends", b + L"1" + e + L"\r\n" + b + L"2" + e + L"\n\n" + b + L"3" + e,
       {b + L"1" + e, b + L"2" + e, b + L"3" + e}},
      {"the first block keeps what stands before it", L"lead " + b + L"1" + e, {L"lead " + b + L"1" + e}},
      {"text after the last end is dropped", b + L"1" + e + L"\ntrailer", {b + L"1" + e}},
      {"a begin without an end", b + L"1", {}},
      {"an end without a begin", L"x" + e, {}},
      {"nothing", L"", {}},
  };
  for (const Case& c : cases) {
    tagGetSecretKeyRet ret;
    // The result is true exactly when at least one block was cut, so it is derived from the
    // expected list.
    EXPECT_EQ(CCertStore::analyzeSecretKey(c.content, ret), !c.blocks.empty()) << c.what;
    EXPECT_EQ(ret.vecCert, c.blocks) << c.what;
  }
}

}  // namespace
