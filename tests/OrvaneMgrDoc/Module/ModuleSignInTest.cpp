/*
 * Loads the module library from the program folder at run time, creates its IModule through the
 * exported factory and drives one long scenario through Init, Notify, Sync and Stop, with an
 * emulator as the service. Sync answers are written straight into variables whose addresses travel
 * in the message parameters. Later answers arrive as window messages: a request carries a record
 * with a window and a message number, and the window procedure notes the address of the record
 * that came back. The test pumps the UI until that address or the expected outside effect shows
 * up. The steps build on each other, so sign-in comes first and Stop last.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Database/CIniDB.h"
#include "PlugInContract/AccountRecords.h"
#include "PlugInContract/CreateObject.h"
#include "PlugInContract/FeedbackRecord.h"
#include "PlugInContract/IApplication.h"
#include "PlugInContract/IModule.h"
#include "PlugInContract/LockRecord.h"
#include "PlugInContract/LoginRecords.h"
#include "PlugInContract/SettingsRecords.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Window.h"
#include "service/ServiceEmulator.h"
#include "support/UiPump.h"

namespace {

// Lies in the range from WM_APP upward that is left to applications, so no system message can be
// mistaken for a reply.
constexpr plat::UINT kReplyMessage = plat::WM_APP + 46;

// Answers 1 to every host message without writing through the parameters, so whatever the test
// finds in its output variables did not come from the host.
class QuietHost final : public IApplication {
 public:
  int Query() override { return 1; }
  int CustomMessage(int, plat::WPARAM, plat::LPARAM) override { return 1; }
  plat::skin::Skin* GetSkin() override { return nullptr; }
};

// Only the address travels and ownership stays with the caller, so a record used for a posted
// reply has to live until that reply has arrived.
template <class T>
plat::WPARAM W(T* p) {
  return reinterpret_cast<plat::WPARAM>(p);
}

// The program folder's module, signed in by the host's code against the emulator.
class ModuleSignInTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // RTLD_NOW resolves undefined symbols here, so a missing one fails the load with a dlerror
    // text instead of surfacing in the middle of the scenario.
    void* lib = ::dlopen(plat::JoinPath(plat::ProgramDir(), "libOrvaneMgrDoc.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << ::dlerror();
    auto create = reinterpret_cast<CreateObjectFn>(::dlsym(lib, kCreateObjectName));
    ASSERT_NE(create, nullptr);
    ASSERT_EQ(1, create(kModuleDoc, &module_, nullptr, nullptr));
    window_ = plat::CreateWindow(L"Reply", L"Reply", nullptr,
                                 [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) -> plat::LRESULT {
                                   // wParam of a reply is the address of its record. posts_ counts
                                   // replies to reply_ alone, while posted_ collects the address
                                   // of any record, which lets several requests share one window
                                   // and one message number.
                                   if (m == kReplyMessage && w == W(&reply_)) ++posts_;
                                   if (m == kReplyMessage) posted_.insert(w);
                                   return plat::DefWindowProc(h, m, w, l);
                                 });
    reply_.hWnd = window_;
    reply_.uMsg = kReplyMessage;
  }
  void TearDown() override { plat::DestroyWindow(window_); }

  IModule* module_ = nullptr;
  QuietHost host_;
  plat::HWND window_ = nullptr;
  LoginReply reply_;
  int posts_ = 0;
  std::set<plat::WPARAM> posted_;  // the records posted so far
};

// Notification 1046 signs the demo account in: the outcome is posted to the reply record,
// the account row is written, query 1054 answers the account and user id, and the lock
// codes work on the signed-in account's settings.
TEST_F(ModuleSignInTest, SignInThroughTheModule) {
  ASSERT_TRUE(module_->Init(&host_));
  const std::wstring account = plat::FromUtf8(Emu().DemoAccount());
  LoginRequest request;
  request.strAccount = account;
  request.strPassword = plat::FromUtf8(Emu().DemoPassword());
  request.bRememberPassword = 1;
  // The 1 does not tell whether the sign-in worked; that is in reply_.nResult, which is meaningful
  // only once the reply message has been seen.
  EXPECT_EQ(1, module_->Notify(1046, W(&request), static_cast<plat::LPARAM>(W(&reply_))));

  // On a timeout the request count tells a sign-in that never reached the emulator from one whose
  // answer was not posted back.
  ASSERT_TRUE(support::PumpUntil([&] { return posts_ > 0; }, 30000))
      << "no answer posted; sign-in requests sent: " << Requests("/fernix/thirdlogin.do").size();
  ASSERT_EQ(0, reply_.nResult) << plat::ToUtf8(reply_.strText);
  CIniDB stores(plat::DataDir());
  AccountRowMap rows;
  // Polled because the row may not be there yet when the reply arrives. count is used since
  // rows[account] would insert an empty row for a missing key.
  ASSERT_TRUE(support::PumpUntil([&] { return stores.LoginDB()->SelectAllByUser(rows) && rows.count(account) == 1; },
                                 10000))
      << "no account row";
  EXPECT_EQ(account, rows[account].ACCOUNT);

  // The sign-in started the push client: a stream over TLS, authenticated as the account.
  const std::string pushed = "\"account\":\"" + Emu().DemoAccount() + "\",\"authenticated\":true";
  std::string sessions;
  EXPECT_TRUE(support::PumpUntil(
      [&] {
        // Fetched anew on each round and kept outside the lambda, so a failure prints the last
        // state seen.
        sessions = Hook("push-sessions");
        return sessions.find(pushed) != std::string::npos && sessions.find("\"kind\":\"stream\"") != std::string::npos &&
               sessions.find("\"tls\":true") != std::string::npos;
      },
      30000))
      << sessions;

  std::wstring shownAccount;
  std::wstring userId;
  EXPECT_EQ(1, module_->Sync(1054, W(&shownAccount), static_cast<plat::LPARAM>(W(&userId))));
  EXPECT_EQ(account, shownAccount);
  EXPECT_FALSE(userId.empty());

  // 1121 answers the account and PASS_ID on the log-in worker; 1138 the level; 1050 lists
  // the remembered account.
  LoginReply accountReply;
  accountReply.hWnd = window_;
  accountReply.uMsg = kReplyMessage;
  tagRankReply rank;
  rank.hWnd = window_;
  rank.uMsg = kReplyMessage;
  EXPECT_EQ(1, module_->Notify(1121, 0, static_cast<plat::LPARAM>(W(&accountReply))));
  EXPECT_EQ(1, module_->Notify(1138, 0, static_cast<plat::LPARAM>(W(&rank))));
  // Both records are locals that the module fills later, so the test waits for both addresses, in
  // whichever order they come, before reading either.
  ASSERT_TRUE(support::PumpUntil([&] { return posted_.count(W(&accountReply)) && posted_.count(W(&rank)); }, 20000));
  // The field names do not match the content here: strTicket carries the account and strAccount
  // the PASS_ID.
  EXPECT_EQ(account, accountReply.strTicket);
  EXPECT_EQ(rows[account].PASS_ID, accountReply.strAccount);
  EXPECT_EQ(0, rank.nResult);
  tagAccountListRecord remembered;
  EXPECT_EQ(1, module_->Sync(1050, 0, static_cast<plat::LPARAM>(W(&remembered))));
  ASSERT_EQ(1u, remembered.accounts.size());
  EXPECT_EQ(account, remembered.accounts[0].ACCOUNT);

  // 1255 makes the account store forget the remembered password, 1258 brings it back.
  const std::wstring password = rows[account].PASSWORD;
  EXPECT_EQ(1, module_->Sync(1255, 0, 0));
  ASSERT_TRUE(stores.LoginDB()->SelectAllByUser(rows));
  EXPECT_EQ(L"", rows[account].PASSWORD);
  EXPECT_EQ(1, module_->Sync(1258, 0, 0));
  ASSERT_TRUE(stores.LoginDB()->SelectAllByUser(rows));
  EXPECT_EQ(password, rows[account].PASSWORD);

  tagLockRecord lock;
  EXPECT_EQ(1, module_->Sync(1253, W(&lock), 0));
  // 1251 sets the code, 1249 tells whether one is set and 1250 compares. After "secret7" is set,
  // 1249 gives 1, and 1250 gives 1 for "secret7" but 0 for "other". Setting a single space removes
  // the code, so 1249 falls back to 0.
  EXPECT_EQ(1, module_->Sync(1251, W(L"secret7"), 0));
  EXPECT_EQ(1, module_->Sync(1249, 0, 0));
  EXPECT_EQ(1, module_->Sync(1250, W(L"secret7"), 0));
  EXPECT_EQ(0, module_->Sync(1250, W(L"other"), 0));
  EXPECT_EQ(1, module_->Sync(1251, W(L" "), 0));
  EXPECT_EQ(0, module_->Sync(1249, 0, 0));

  // With the user store open: 4908 stores a folder to use always, 4907 and 4981 answer it.
  const std::wstring folder = plat::FromUtf8(ServiceEnvironment::Home().File("下载"));
  const int always = 1;
  EXPECT_EQ(1, module_->Notify(4908, W(&always), static_cast<plat::LPARAM>(W(&folder))));
  // Starts at a value other than the expected one, as chosen does below, so a handler that returns
  // 1 without writing its outputs still fails.
  int flag = 0;
  std::wstring stored;
  EXPECT_EQ(1, module_->Notify(4907, W(&flag), static_cast<plat::LPARAM>(W(&stored))));
  EXPECT_EQ(1, flag);
  EXPECT_EQ(folder, stored);
  int chosen = 0;
  std::wstring target;
  EXPECT_EQ(1, module_->Notify(4981, W(&chosen), static_cast<plat::LPARAM>(W(&target))));
  EXPECT_EQ(1, chosen);
  EXPECT_EQ(folder, target);

  // 1200 starts a feedback task whose feedback reaches the service.
  const FeedbackRequest feedback{L"模块转交的意见反馈内容", 0, 0};
  EXPECT_EQ(1, module_->Notify(1200, W(&feedback), 0));
  EXPECT_TRUE(support::PumpUntil(
      [] { return Hook("feedback").find(plat::ToUtf8(L"模块转交的意见反馈内容")) != std::string::npos; }, 30000));

  module_->Stop();
  // Polled because the service may notice the closed stream only some time after Stop returns.
  EXPECT_TRUE(support::PumpUntil([] { return Hook("push-sessions").find("\"open\":true") == std::string::npos; }, 30000))
      << "the push stream outlives the module's Stop";
  // A non-empty start value tells outputs left untouched from outputs overwritten with an empty
  // account.
  std::wstring after = L"kept";
  std::wstring afterUser = L"kept";
  module_->Sync(1054, W(&after), static_cast<plat::LPARAM>(W(&afterUser)));
  EXPECT_EQ(L"kept", after) << "no log-in manager after Stop";
}

}  // namespace
