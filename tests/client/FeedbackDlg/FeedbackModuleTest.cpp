/*
 * Carries a feedback text from the dialog through the file-manager module, loaded from its shared
 * library, to the emulated service. The fixture loads and initialises the module and makes a
 * window that counts login replies. The test signs in and waits for that reply, then opens the
 * dialog on a host that hands its request to the module. The dialog's message is checked at once,
 * the arrival at the service by polling.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "FeedbackDlg/CFeedBackDlg.h"
#include "PlugInContract/CreateObject.h"
#include "PlugInContract/IApplication.h"
#include "PlugInContract/IModule.h"
#include "PlugInContract/LoginRecords.h"
#include "SkinKit/DuiAccessors.h"
#include "clienttest/ProgramSkin.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/UiMessages.h"
#include "service/ServiceEmulator.h"
#include "support/UiPump.h"

using namespace plat::skin;

namespace {

constexpr plat::UINT kReplyMessage = plat::WM_APP + 47;

class QuietApplication final : public IApplication {
 public:
  int Query() override { return 1; }
  int CustomMessage(int, plat::WPARAM, plat::LPARAM) override { return 1; }
  // The module gets no skin here; the dialog takes its own from ModuleFeedbackHost.
  Skin* GetSkin() override { return nullptr; }
};

// The dialog's side over the program folder's file-manager module.
class ModuleFeedbackHost final : public IFeedbackDlgHost {
 public:
  Skin* skin = nullptr;
  IModule* module = nullptr;
  std::vector<std::wstring> boxes;

  Skin* SkinObject() override { return skin; }
  void SetAppIcon(plat::HWND) override {}
  plat::HWND MainWindow() override { return nullptr; }
  void CloseTrayMenu() override {}
  void MessageBox(const std::wstring& text, const std::wstring&, unsigned, unsigned) override { boxes.push_back(text); }
  bool SendFeedback(const FeedbackRequest& request) override {
    // The request's address is passed, not a copy, and any nonzero answer counts as taken.
    return module->Notify(1200, reinterpret_cast<plat::WPARAM>(&request), 0) != 0;
  }
};

class FeedbackModuleTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // RTLD_NOW resolves the library's functions while loading, so a missing one fails here with
    // the dlerror text instead of at a later call.
    void* lib = ::dlopen(plat::JoinPath(plat::ProgramDir(), "libOrvaneMgrDoc.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << ::dlerror();
    auto create = reinterpret_cast<CreateObjectFn>(::dlsym(lib, kCreateObjectName));
    ASSERT_NE(create, nullptr);
    ASSERT_EQ(1, create(kModuleDoc, &module_, nullptr, nullptr));
    ASSERT_TRUE(module_->Init(&application_));
    window_ = plat::CreateWindow(L"Reply", L"Reply", nullptr,
                                 [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) -> plat::LRESULT {
                                   if (m == kReplyMessage) ++replies_;
                                   return plat::DefWindowProc(h, m, w, l);
                                 });
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, so the module may still be null. It is
    // stopped while the window that receives its replies still exists.
    if (module_ != nullptr) module_->Stop();
    plat::DestroyWindow(window_);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  IModule* module_ = nullptr;
  QuietApplication application_;
  plat::HWND window_ = nullptr;
  int replies_ = 0;
};

}  // namespace

// Signed in through the module, the dialog's feedback reaches the service's feedback store;
// the dialog had said it was submitted.
TEST_F(FeedbackModuleTest, FeedbackReachesTheService) {
  LoginRequest request;
  request.strAccount = plat::FromUtf8(Emu().DemoAccount());
  request.strPassword = plat::FromUtf8(Emu().DemoPassword());
  LoginReply reply;
  reply.hWnd = window_;
  reply.uMsg = kReplyMessage;
  // The module is given the addresses of both records, so they must live until the reply message
  // has come. The 1 returned here does not tell whether the login worked: that is read from
  // nResult once replies_ has risen.
  ASSERT_EQ(1, module_->Notify(1046, reinterpret_cast<plat::WPARAM>(&request), reinterpret_cast<plat::LPARAM>(&reply)));
  ASSERT_TRUE(support::PumpUntil([&] { return replies_ > 0; }, 30000));
  ASSERT_EQ(0, reply.nResult) << plat::ToUtf8(reply.strText);

  auto skin = clienttest::OpenProgramSkin();
  ASSERT_TRUE(skin);
  ModuleFeedbackHost host;
  host.skin = skin.get();
  host.module = module_;
  // Declared after the skin and the host, so it is destroyed before them.
  CFeedBackDlg dlg(host);
  ASSERT_TRUE(dlg.ShowDialog());
  const std::wstring text = L"对话框经模块提交的问题反馈内容";
  CtrlBase* edit = _GetCtrlBase(skin->GetResource(DUI_RES_CONTROL, L"FeedBackEditCtrl"));
  DuiSetControlEditText(edit, text);
  // SendMessage returns after the click has been handled, so the message box can be checked
  // without pumping.
  plat::SendMessage(dlg.GetSafeHwnd(), WM_DUI_CLICK,
                    reinterpret_cast<plat::WPARAM>(_GetCtrlBase(skin->GetResource(DUI_RES_CONTROL, L"OkBtn"))), 0);
  ASSERT_EQ(host.boxes, std::vector<std::wstring>{kFeedbackSubmittedText});
  EXPECT_TRUE(support::PumpUntil([&] { return Hook("feedback").find(plat::ToUtf8(text)) != std::string::npos; }, 30000));
}
