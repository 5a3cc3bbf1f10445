/*
 * Runs the share dialogs for real against an emulated service, replacing only the host, the
 * settings and the link cache around them. The suite signs in, seeds the contacts and loads one
 * contact list that its tests share, while each test gets its own skin, host, settings and cache.
 * Link edits call the service at once and hand their result back as a posted message, so a dialog
 * sees it only when its message loop runs. Tests drive a dialog from inside its modal loop,
 * through Run, with clicks and keys sent to the widgets found at the skin elements' positions.
 */
#include "ShareDialogFixture.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <thread>

#include "Cache/Manager/OutLinkRequest.h"
#include "ContactService/CSdkContactService.h"
#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkShare.h"
#include "SdkSignIn.h"
#include "ShareDialogs/ShareForm.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Screenshot.h"
#include "support/StagedSkin.h"
#include "support/UiPump.h"
#include "support/UiTyping.h"

namespace sharetest {

namespace {

constexpr char kToken[] = "tok-share-dialogs";

// The status travels in wParam and the request itself in lParam. Callers must fill in the request
// before this call and leave it alone afterwards, since from then on it belongs to the message.
void Post(OutLinkRequest* request, int status) {
  plat::PostMessage(request->replyWindow, static_cast<plat::UINT>(request->replyMessage),
                    static_cast<plat::WPARAM>(status), reinterpret_cast<plat::LPARAM>(request));
}

}  // namespace

CAddress* ShareDialogTest::address_ = nullptr;

int FakeHost::MessageBox(plat::HWND, const std::wstring& text, const std::wstring&, plat::UINT, plat::UINT) {
  boxes.push_back(text);
  if (answers.empty()) return 1;
  // Answers are used up in order: {2, 1} gives 2, then 1, and after that the default 1.
  const int answer = answers.front();
  answers.erase(answers.begin());
  return answer;
}

std::wstring MapSettings::ReadSetting(const std::wstring& section, const std::wstring& key) {
  // A setting that was never written reads as empty text, just like one stored empty.
  auto it = values.find(section + L"/" + key);
  return it == values.end() ? std::wstring() : it->second;
}

void MapSettings::WriteSetting(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
  values[section + L"/" + key] = value;
}

// The 0 returned does not tell how the service answered; that status goes only into the posted
// message. The links are copied into the request whatever the status is.
int SdkLinkCache::CreateOutLink(OutLinkRequest* request, const std::vector<std::wstring>& fileIds,
                                const std::vector<std::wstring>& folderIds) {
  tagGetOutLinkParam param;
  param.account = account;
  param.coIDLst = fileIds;
  param.caIDLst = folderIds;
  param.encrypt = 1;
  param.pubType = 1;
  tagGetOutLinkRet ret;
  const int status = GetOutLink(param, ret, nullptr, nullptr);
  request->links = ret.getOutLinkResSet;
  Post(request, status);
  return 0;
}

int SdkLinkCache::DeleteOutLink(OutLinkRequest* request, const std::wstring& linkId, const std::wstring&) {
  tagDelOutLinkParam param;
  param.account = account;
  param.linkIDs = {linkId};
  tagDelOutLinkRet ret;
  Post(request, DelOutLink(param, ret, nullptr, nullptr));
  return 0;
}

int SdkLinkCache::ModifyOutLink(OutLinkRequest* request, const std::wstring& linkId, int operation,
                                const std::wstring& name) {
  tagModOutLinkReq param;
  param.account = account;
  param.linkID = linkId;
  param.passwdOpr = operation;
  param.linkName = name;
  tagModOutLinkRes ret;
  const int status = ModOutLink(param, ret, nullptr, nullptr);
  // Has to be set before the post, because the receiver reads it from the same request.
  request->resultText = ret.String;
  Post(request, status);
  return 0;
}

void ShareDialogTest::SetUpTestSuite() {
  StartWithClientHome();
  ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
  docsupport::SignInThroughSdk(*emulator_, kToken);
  ThirdPartyAasLoginPara para;
  para.strAccount = plat::FromUtf8(emulator_->DemoAccount());
  para.strPassword = plat::FromUtf8(emulator_->DemoPassword());
  para.strPintype = L"0";
  ThirdPartyAasLoginRsp rsp;
  ASSERT_EQ(thirdlogin(para, rsp, nullptr, nullptr), 0);
  // Both contacts are in group 1, so tests find their tree rows under that group id. They are
  // seeded before Refresh so that the first load already holds them.
  const std::string contacts = R"({"groups": [{"groupId": "1", "groupName": "朋友"}], "items": [
      {"contactId": 1, "name": "李四", "groups": [1], "mobile": [")" + emulator_->DemoAccount2() + R"("]},
      {"contactId": 2, "name": "张三", "groups": [1], "mobile": ["13900000001"]}]})";
  ASSERT_EQ(emulator_->Hook("contacts", "account=" + emulator_->DemoAccount(), contacts), "ok");
  const std::wstring account = plat::FromUtf8(emulator_->DemoAccount());
  // The lambda holds its own copy of the account, because the service goes on using it after this
  // function has returned.
  address_ = new CAddress(std::make_shared<CSdkContactService>([account] { return account; }));
  address_->Refresh();
  // Waits at most 3000 times 20 ms, one minute. It sleeps without pumping events, so the load has
  // to finish without this thread's event loop.
  for (int i = 0; i < 3000 && !address_->Loaded(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(address_->Loaded());
  ASSERT_FALSE(address_->Failed());
}

void ShareDialogTest::TearDownTestSuite() {
  // Goes before the base class ends the emulator. The pointer is static and shared by every suite
  // built on this fixture, so it is reset for the next one.
  delete address_;
  address_ = nullptr;
  EmulatorSuite::TearDownTestSuite();
}

void ShareDialogTest::SetUp() {
  skin_ = support::OpenStagedSkin("DocSkin");
  ASSERT_TRUE(skin_);
  // The host only borrows the skin; skin_ keeps ownership for the length of the test.
  host_.skin = skin_.get();
  host_.account = plat::FromUtf8(emulator_->DemoAccount());
  cache_.account = host_.account;
}

// Carries out pending deleteLater calls while the fixture's members still exist, so that no widget
// is left over for the next test.
void ShareDialogTest::TearDown() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The parts point at the fixture's own members, so a dialog built from them must not outlive the
// test.
ShareDialogParts ShareDialogTest::Parts() { return ShareDialogParts{&host_, &service_, &cache_, &settings_, address_}; }

std::wstring ShareDialogTest::MakeFolder(const std::string& name) {
  const std::string reply = emulator_->Hook("disk-mkdir", "account=" + emulator_->DemoAccount() + "&name=" + name);
  const std::size_t at = reply.find("\"catalogID\"");
  if (at == std::string::npos) return {};
  // Takes the text between the first two quotes after the key's colon: "catalogID": "12" gives 12.
  // The id must therefore be a quoted string; a reply without the key gives an empty id.
  const std::size_t open = reply.find('"', reply.find(':', at));
  return plat::FromUtf8(reply.substr(open + 1, reply.find('"', open + 1) - open - 1));
}

plat::skin::CtrlBase* ShareDialogTest::Control(const wchar_t* name) {
  return plat::skin::_GetCtrlBase(skin_->GetResource(plat::skin::DUI_RES_CONTROL, name));
}

void ShareDialogTest::ClickAt(plat::ui::Window& window, const plat::skin::DuiRect& r) {
  const QPoint point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  QWidget* host = window.Widget();
  // A click has to go to the widget that would really receive it: the child at that point, or the
  // window's own widget if there is none. The point is then converted to that widget's
  // coordinates.
  QWidget* target = host->childAt(point);
  if (target == nullptr) target = host;
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(host, point));
  support::PumpPosted();
}

void ShareDialogTest::ClickOn(plat::ui::Window& window, const wchar_t* name) {
  plat::skin::CtrlBase* control = Control(name);
  // A failed ASSERT leaves only this helper; the calling test carries on with its next step.
  ASSERT_NE(control, nullptr) << plat::ToUtf8(name);
  ClickAt(window, ShareForm::Rect(control));
}

void ShareDialogTest::ClickInRow(plat::ui::Window& window, const wchar_t* list, int row, const wchar_t* name) {
  plat::skin::CtrlBase* control = ShareForm::InRow(Control(list), row, name);
  ASSERT_NE(control, nullptr) << plat::ToUtf8(name);
  ClickAt(window, ShareForm::Rect(control));
}

void ShareDialogTest::TypeInto(plat::ui::Window& window, const wchar_t* name, const std::wstring& text) {
  const plat::skin::DuiRect r = ShareForm::Rect(Control(name));
  QWidget* edit = window.Widget()->childAt(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  support::TypeText(edit, text);
  support::PumpPosted();
}

void ShareDialogTest::PasteInto(plat::ui::Window& window, const wchar_t* name, const std::wstring& text) {
  const plat::skin::DuiRect r = ShareForm::Rect(Control(name));
  QWidget* edit = window.Widget()->childAt(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  // This is the clipboard of Qt, not FakeHost::clipboard, which records what the dialogs hand to
  // the host.
  QGuiApplication::clipboard()->setText(QString::fromStdWString(text));
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  support::PumpPosted();
}

void ShareDialogTest::Screenshot(plat::ui::Window& window, const std::string& name) {
  // Handles what is still posted first, so the picture shows its effect.
  support::PumpPosted();
  plat::ui::SaveWindowPng(window.GetSafeHwnd(), plat::ui::ScreenshotDir() + "/" + name);
}

long long ShareDialogTest::Run(const std::function<long long()>& modal, const std::function<void()>& during) {
  // Must be queued before modal(), which blocks until the dialog ends. The timer fires once the
  // modal loop runs, and during() has to close the dialog or Run does not return.
  QTimer::singleShot(0, [during] { during(); });
  return modal();
}

}  // namespace sharetest
