/*
 * Signs the service library in to the emulator's demo account and gives tests helpers that act on
 * that account. Folders are made and listed through the library, while files are planted by an
 * emulator hook, without an upload. The helpers rely on the emulator and sign-in that the suite's
 * set-up leaves behind.
 */
#include "EditEmulatorSuite.h"


#include "Cache/Manager/CCacheUtils.h"
#include "Cache/Manager/CTaskItem.h"
#include "QuorelSdk/SdkCatalog.h"
#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkSetup.h"
#include "plat/Event.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "support/Emulator.h"

namespace cachetest {

namespace {

constexpr char kToken[] = "tok-cache-edit";

}  // namespace

void EditEmulatorSuite::SetUpTestSuite() {
  StartWithClientHome();
  ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
  const std::wstring logs = plat::FromUtf8(plat::LogDir());
  // The parameter block only points into logs, so that string must outlive the InitEx call.
  tagSdkInitParam param{logs.c_str(), 0, nullptr, 0, 1, nullptr};
  ASSERT_TRUE(InitEx(&param));
  // The emulator and the library must be given the same token for the same account.
  ASSERT_TRUE(emulator_->SetToken(emulator_->DemoAccount(), kToken));
  ASSERT_EQ(SetTokenInfo(Account(), plat::FromUtf8(kToken), L"dev-cache"), 0);
}

std::wstring EditEmulatorSuite::Account() { return plat::FromUtf8(emulator_->DemoAccount()); }

std::string EditEmulatorSuite::PostHook(const std::string& name, const std::string& query, const std::string& body) {
  return emulator_->Hook(name, query, body);
}

std::wstring EditEmulatorSuite::MakeFolder(const std::wstring& parent, const std::wstring& name) {
  tagCreateCatalogParam param;
  param.parentCatalogID = parent;
  param.newCatalogName = name;
  param.ownerMSISDN = Account();
  tagCreateCatalogRet ret;
  return SyncMkdir(param, ret) == 0 ? ret.catalogInfo.catalogID : std::wstring();
}

std::wstring EditEmulatorSuite::PutFile(const std::wstring& parent, const std::string& name) {
  const std::string reply =
      PostHook("disk-put", "account=" + emulator_->DemoAccount() + "&parent=" + plat::ToUtf8(parent) +
                               "&name=" + support::FormValue(name), "body of " + name);
  const std::size_t key = reply.find("\"contentID\": \"");
  if (key == std::string::npos) return {};
  // 14 is the length of the searched text, its opening quote included: a match at 30 puts the id's
  // first character at 44.
  const std::size_t start = key + 14;
  return plat::FromUtf8(reply.substr(start, reply.find('"', start) - start));
}

std::vector<std::wstring> EditEmulatorSuite::Names(const std::wstring& folder) {
  tagGetDiskParam param;
  param.MSISDN = Account();
  param.catalogID = folder;
  tagGetDiskRet ret;
  std::vector<std::wstring> names;
  // A failed listing gives one marker entry, so it cannot pass for an empty folder.
  if (SyncLsAll(param, ret, nullptr) != 0) return {L"(listing failed)"};
  for (const tagCatalogInfo& info : ret.catalogList) names.push_back(info.catalogName);
  for (const tagContentInfo& info : ret.contentList) names.push_back(info.contentName);
  return names;
}

bool EditEmulatorSuite::Run(CTaskItem& task) {
  CSdkCatalogEditService service;
  // Declared after service, so it is destroyed before the service it refers to.
  CCacheUtils utils(service);
  utils.Start();
  utils.PushTask(&task);
  plat::Event never;
  // Nothing sets this event, so each wait is a 10 ms pause between looks at Done().
  for (int turn = 0; turn < 1500 && !task.Done(); ++turn) never.Wait(10);
  return task.Done();
}

}  // namespace cachetest
