/*
 * Gives each test a disk account and short ways to fill it and look into it. Accounts and files
 * enter through the emulator's hooks, while folders and listings go through CICatalog and so add
 * requests to the journal. Bodies and LastDocument read that journal back to show what the client
 * sent.
 */
#include "service/DiskFixture.h"

#include "plat/Text.h"
#include "support/Emulator.h"
#include "server/src/aas/Aas.h"
#include "server/src/disk/ICatalog.h"

void DiskTest::SetUp() {
  // The base set-up resets the emulator, so the account is added after it, and the client gets its
  // token only once the emulator has been told of it.
  ServiceTest::SetUp();
  AddAccount(kAccount, kToken);
  CAas::SetTokenInfo(Account(), plat::FromUtf8(kToken), plat::FromUtf8(kDevice));
}

std::wstring DiskTest::Account() { return plat::FromUtf8(kAccount); }

std::wstring DiskTest::Root() { return plat::FromUtf8(kRoot); }

std::vector<std::wstring> DiskTest::Names(const tagGetDiskRet& page) {
  std::vector<std::wstring> names;
  for (const tagCatalogInfo& f : page.catalogList) names.push_back(f.catalogName);
  for (const tagContentInfo& f : page.contentList) names.push_back(f.contentName);
  return names;
}

tagGetDiskRet DiskTest::Listing(const std::wstring& folder) {
  tagGetDiskParam param;
  param.MSISDN = Account();
  param.catalogID = folder;
  tagGetDiskRet ret;
  // EXPECT_EQ rather than ASSERT_EQ, because a fatal assertion cannot return from a function that
  // has a result.
  EXPECT_EQ(CICatalog::GetDisk(param, ret, nullptr, nullptr), 0);
  return ret;
}

void DiskTest::AddAccount(const std::string& account, const std::string& token) {
  PostHook("disk-account", "account=" + account + "&token=" + token);
}

std::wstring DiskTest::PutFile(const std::wstring& parent, const std::string& name, const std::string& body,
                               const std::string& account) {
  // Only the name is passed through FormValue; account and parent enter the query as they are.
  const std::string reply =
      PostHook("disk-put", "account=" + account + "&parent=" + plat::ToUtf8(parent) + "&name=" + support::FormValue(name), body);
  const std::size_t key = reply.find("\"contentID\": \"");
  if (key == std::string::npos) return {};
  // 14 is the length of the searched text. In {"contentID": "42"} the key is at 1, the id starts
  // at 15 and its closing quote at 17, which gives 42.
  const std::size_t start = key + 14;
  return plat::FromUtf8(reply.substr(start, reply.find('"', start) - start));
}

std::wstring DiskTest::MakeFolder(const std::wstring& parent, const std::wstring& name) {
  tagCreateCatalogParam param;
  param.parentCatalogID = parent;
  param.newCatalogName = name;
  param.ownerMSISDN = Account();
  tagCreateCatalogRet ret;
  return CICatalog::CreateCatalog(param, ret, false) == 0 ? ret.catalogInfo.catalogID : std::wstring();
}

std::vector<std::string> DiskTest::Bodies(const std::string& path) {
  std::vector<std::string> bodies;
  for (const support::JournalEntry& entry : Requests(path)) bodies.push_back(entry.body);
  return bodies;
}

plat::XmlCursor DiskTest::LastDocument(const std::string& path) {
  plat::XmlCursor xml;
  const std::vector<std::string> bodies = Bodies(path);
  // With no request on path the cursor is returned without a document.
  if (!bodies.empty()) xml.SetDoc(plat::FromUtf8(bodies.back()));
  return xml;
}

bool NothingSentTo(const std::string& path) {
  for (const support::JournalEntry& entry : ServiceEnvironment::Emulator().Journal()) {
    if (entry.path == path) return false;
  }
  return true;
}
