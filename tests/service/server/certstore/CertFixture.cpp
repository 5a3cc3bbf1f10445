/*
 * Gives certificate store tests a scripted transport and reads back what the store left behind.
 * SetUp hands the fixture's own transport_ to CCertStore, so a refresh started by a test ends in
 * FakeTransport, which notes the URL and answers with the status and reply the test set
 * beforehand. Folder and StoredNotBefore then show the outcome from the certificate folder and the
 * registry.
 */
#include "CertFixture.h"

#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Registry.h"
#include "plat/Text.h"
#include "server/src/sigvault/CertFolder.h"
#include "server/src/config/IConfig.h"
#include "server/src/sigvault/SigvaultLoader.h"

namespace certtest {

int FakeTransport::Get(const std::wstring& url, std::wstring* body) {
  // Noted before status is looked at, so failed requests appear in urls as well.
  urls.push_back(url);
  *body = status == 0 ? reply : std::wstring();
  return status;
}

int FakeTransport::GetAsync(const std::wstring& url, void*, void*) {
  urls.push_back(url);
  return -1;
}

std::wstring Reply(const std::string& code, const std::string& notBefore, const std::string& content) {
  // The arguments go in unescaped, so a test can pass character references and have the XML parser
  // turn them into a line break.
  return plat::FromUtf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><return>" + code +
                        "</return><desc>d</desc><notBefore>" + notBefore + "</notBefore><content>" + content +
                        "</content></root>");
}

void CertStoreTest::SetUp() {
  ASSERT_TRUE(pki_.Load());
  CIConfig::SetConfigDir(L"");
  CIConfig::SetConfigValue(L"https://127.0.0.1:18443", L"ThirdLoginHttps", L"SDK");
  CCertStore::SetTransport(&transport_);
}

void CertStoreTest::TearDown() {
  // The pointer given in SetUp is to a member of this fixture, so it has to be withdrawn before
  // the fixture is destroyed.
  CCertStore::SetTransport(nullptr);
  CSigvaultLoader::SetLibraryPath("");
}

std::map<std::string, std::string> CertStoreTest::Folder() {
  std::map<std::string, std::string> files;
  std::vector<plat::DirEntry> entries;
  plat::ListDir(CertFolder::Dir(), &entries);
  for (const plat::DirEntry& entry : entries) {
    files[entry.name] = support::ReadFile(plat::JoinPath(CertFolder::Dir(), entry.name));
  }
  return files;
}

std::wstring CertStoreTest::StoredNotBefore() {
  std::wstring value;
  plat::DWORD rc = plat::Registry::GetString(plat::HKEY_CURRENT_USER, CCertStore::kRegKey, CCertStore::kRegNotBefore, &value);
  return rc == plat::ERROR_SUCCESS ? value : L"<none>";
}

std::string CertStoreTest::BuildChain() { return support::ReadFile(logintest::PkiFile("chain.pem")); }

std::string CertStoreTest::BuildNotBefore() {
  testpki::X509Ptr account = testpki::ReadCert(logintest::PkiFile("account.pem"));
  return testpki::NotBeforeText(account.get());
}

void CertStoreTest::StoreBuildChain() {
  transport_.reply = Reply("0", BuildNotBefore(), BuildChain());
  tagGetSecretKeyRet ret;
  // A failed assertion returns from this helper only; the calling test carries on.
  ASSERT_EQ(CCertStore::getSecretKey(L"https://127.0.0.1:18443", ret, nullptr, nullptr), 0);
}

}  // namespace certtest
