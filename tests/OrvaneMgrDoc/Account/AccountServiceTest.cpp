#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "Account/BrowserPageOpener.h"
#include "Account/CAccountRequests.h"
#include "Account/CDataPointSender.h"
#include "Account/CWebPages.h"
#include "AccountFakes.h"
#include "Protect/GateCheck.h"
#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkSetup.h"
#include "ReplyWindow.h"
#include "Untils/Untils.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "support/EmulatorSuite.h"
#include "support/RecordingBrowser.h"

namespace {

constexpr plat::UINT kReply = 0x0501;

std::wstring ConfigFile() {
  std::wstring dir;
  EXPECT_TRUE(Untils::GetModuleDir(dir));
  return dir + L"/config.ini";
}

void SetPageKey(const wchar_t* key, const wchar_t* value) {
  ASSERT_TRUE(plat::IniSetString(ConfigFile(), L"ORVANEMGR", key, value));
}

std::wstring Check(const std::wstring& text) { return plat::FromUtf8(MakeGateCheck(plat::ToUtf8(text))); }

// One emulator with a client home for the program; the service API is set up against it.
class AccountServiceTest : public support::EmulatorSuite {
 protected:
  static void SetUpTestSuite() {
    StartWithClientHome();
    ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
    const std::wstring logs = plat::FromUtf8(plat::LogDir());
    tagSdkInitParam param{logs.c_str(), 0, nullptr, 0, 1, nullptr};
    ASSERT_TRUE(InitEx(&param));
  }
  void SetUp() override {
    emulator_->Reset();
    session_.login.ACCOUNT = L"13800000003";
  }

  // The SMS code the emulator sent to number.
  static std::wstring SmsCode(const std::wstring& number) {
    return plat::FromUtf8(emulator_->IssuedCode("dync", plat::ToUtf8(number)));
  }
  // Asks for a dynamic password of kind 1 and waits for its answer; the code sent.
  std::wstring RequestSmsCode(const std::wstring& number) {
    tagAccountReply reply;
    Address(reply);
    const std::size_t before = window_.WaitFor(0).size();
    const AccountRequestTexts request{L"1", number, L"", L"", L"1"};
    requests_.GetDyncPasswd(&request, &reply);
    window_.WaitFor(before + 1);
    return SmsCode(number);
  }
  // Gives the account the service token, so that requests with it are signed in.
  static void SignIn(const std::string& account, const std::string& token) {
    ASSERT_TRUE(emulator_->SetToken(account, token));
  }
  // What the emulator's operation-log service received, as its hook lists it (unescaped).
  static std::string OprLogReceived() {
    httplib::Client client("127.0.0.1", emulator_->HttpPort());
    auto result = client.Get("/__admin/hooks/oprlog");
    std::string listed = result && result->status == 200 ? result->body : std::string();
    for (const auto& [escaped, plain] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}}) {
      for (std::size_t at; (at = listed.find(escaped)) != std::string::npos;) listed.replace(at, 4, plain);
    }
    return listed;
  }
  static std::size_t Sent(const std::string& path) {
    std::size_t count = 0;
    for (const auto& entry : emulator_->Journal()) count += entry.path == path ? 1 : 0;
    return count;
  }
  template <class Reply>
  void Address(Reply& reply) {
    reply.hWnd = window_.Handle();
    reply.uMsg = kReply;
  }
  static plat::WPARAM Of(const void* record) { return reinterpret_cast<plat::WPARAM>(record); }

  FakeAccountSession session_;
  RecordingOpener opener_;
  CAccountRequests requests_{session_};
  CWebPages pages_{session_, opener_};
  docsupport::ReplyWindow window_;
};

// A dynamic password of kind 1 to 3 is requested and its result posted to the reply of
// that kind, which carries the kind; any other kind sends and posts nothing.
TEST_F(AccountServiceTest, DynamicPasswordKinds) {
  tagAccountReply reply;
  Address(reply);
  const AccountRequestTexts request{L"2", L"13500000101", L"", L"", L"1"};
  requests_.GetDyncPasswd(&request, &reply);
  const auto& posts = window_.WaitFor(1);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].w, Of(&reply));
  EXPECT_EQ(reply.nResult, 0);
  EXPECT_EQ(reply.nKind, 2);
  EXPECT_FALSE(SmsCode(L"13500000101").empty());

  tagAccountReply other;
  Address(other);
  const std::size_t before = Sent("/fernix/getDyncPasswd.do");
  for (const wchar_t* kind : {L"4", L"0", L""}) {
    const AccountRequestTexts refused{kind, L"13500000101"};
    requests_.GetDyncPasswd(&refused, &other);
  }
  requests_.GetDyncPasswd(nullptr, &other);
  EXPECT_EQ(window_.Settle().size(), 1u);
  EXPECT_EQ(Sent("/fernix/getDyncPasswd.do"), before);
  EXPECT_EQ(other.nKind, 0);
}

// Registration and password reset with the SMS code post the service's result and text;
// a wrong code posts the service's refusal.
TEST_F(AccountServiceTest, RegistrationAndReset) {
  const std::wstring number = L"13500000102";
  const std::wstring code = RequestSmsCode(number);
  ASSERT_FALSE(code.empty());

  tagAccountReply wrong;
  Address(wrong);
  const AccountRequestTexts wrongRequest{number, code + L"9", L"Pass1234", L"1"};
  requests_.CreateUser(&wrongRequest, &wrong);
  ASSERT_EQ(window_.WaitFor(2).size(), 2u);
  EXPECT_EQ(wrong.nResult, 9103);

  tagAccountReply made;
  Address(made);
  const AccountRequestTexts createRequest{number, code, L"Pass1234", L"1"};
  requests_.CreateUser(&createRequest, &made);
  const auto& posts = window_.WaitFor(3);
  ASSERT_EQ(posts.size(), 3u);
  EXPECT_EQ(posts[2].w, Of(&made));
  EXPECT_EQ(made.nResult, 0);
  EXPECT_EQ(made.strText, L"success");

  const std::wstring second = RequestSmsCode(number);
  tagAccountReply reset;
  Address(reset);
  const AccountRequestTexts resetRequest{number, L"unused", second, L"Other123"};
  requests_.ResetPasswd(&resetRequest, &reset);
  ASSERT_EQ(window_.WaitFor(5).size(), 5u);
  EXPECT_EQ(window_.WaitFor(5)[4].w, Of(&reset));
  EXPECT_EQ(reset.nResult, 0);
}

// The account verification code brings the picture's bytes; for an unknown account the
// service's code is posted and the picture stays empty.
TEST_F(AccountServiceTest, AccountVerificationCode) {
  tagVerifyCodeReply reply;
  Address(reply);
  const std::wstring demo = plat::FromUtf8(emulator_->DemoAccount());
  requests_.GetVerifyCode(demo.c_str(), &reply);
  ASSERT_EQ(window_.WaitFor(1).size(), 1u);
  EXPECT_EQ(reply.nResult, 0);
  EXPECT_EQ(reply.strPicture.rfind("\x89PNG", 0), 0u);

  tagVerifyCodeReply unknown;
  Address(unknown);
  requests_.GetVerifyCode(L"13999999999", &unknown);
  ASSERT_EQ(window_.WaitFor(2).size(), 2u);
  EXPECT_EQ(unknown.nResult, 200050401);
  EXPECT_TRUE(unknown.strPicture.empty());
  EXPECT_TRUE(unknown.strCodeId.empty());
  requests_.GetVerifyCode(nullptr, &unknown);
  EXPECT_EQ(window_.Settle().size(), 2u);
}

// The picture code of the password-error key brings its identifier and picture.
TEST_F(AccountServiceTest, PictureCode) {
  tagVerifyCodeReply reply;
  Address(reply);
  const int request = 1;
  requests_.GetPictureCode(&request, &reply);
  ASSERT_EQ(window_.WaitFor(1).size(), 1u);
  EXPECT_EQ(reply.nResult, 0);
  EXPECT_FALSE(reply.strCodeId.empty());
  EXPECT_FALSE(reply.strPicture.empty());
  requests_.GetPictureCode(nullptr, &reply);
  EXPECT_EQ(window_.Settle().size(), 1u);
}

// Portal pages: the configured address with the token and the user (pass id, else the
// account) percent-encoded into its two places, after the page's data point; a page
// without key, a key without value or an address that is not http(s) opens nothing.
TEST_F(AccountServiceTest, PortalPages) {
  SetPageKey(L"PORTAL_HTTP", L"https://portal.example/in?token=%s&user=%s");
  SetPageKey(L"HELP_HTTP", L"");
  SetPageKey(L"WEBTIMELINE_HTTP", L"https://portal.example/time/%s/%s");
  SetPageKey(L"WEBRECYCLE_HTTP", L"file:///etc/passwd?%s");
  SetPageKey(L"STRONG_HTTP", L"https://portal.example/%d%%/%s");
  session_.token = L"a+b/c=";
  pages_.OpenPortalPage(1, 0);
  session_.login.PASS_ID = L"gate&1";
  pages_.OpenPortalPage(2, 3);
  pages_.OpenPortalPage(2, 0);
  pages_.OpenPortalPage(5, 0);
  pages_.OpenPortalPage(6, 0);
  pages_.OpenPortalPage(4, 0);
  pages_.OpenPortalPage(8, 0);
  pages_.OpenPortalPage(99, 0);
  ASSERT_EQ(opener_.opened.size(), 4u);
  EXPECT_EQ(opener_.opened[0], L"https://portal.example/in?token=a%2Bb%2Fc%3D&user=13800000003");
  EXPECT_EQ(opener_.opened[1], L"https://portal.example/time/a%2Bb%2Fc%3D/gate%261");
  EXPECT_EQ(opener_.opened[2], opener_.opened[1]);
  EXPECT_EQ(opener_.opened[3], L"https://portal.example/%d%%/a%2Bb%2Fc%3D");
  const std::vector<std::pair<std::wstring, std::wstring>> points = {
      {L"30300156", L"4"}, {L"30300117", L""}, {L"30300156", L"1"}, {L"30300156", L"2"}};
  EXPECT_EQ(session_.dataPoints, points);
}

// The member-centre message page: the account encoded in the address, the check made over
// the raw "15" + account.
TEST_F(AccountServiceTest, UserMessagePage) {
  SetPageKey(L"USERMSGHEADER_HTTP", L"");
  pages_.OpenPortalPage(3, 0);
  EXPECT_TRUE(opener_.opened.empty());
  SetPageKey(L"USERMSGHEADER_HTTP", L"https://member.example/centre");
  SetPageKey(L"GateIDKey", L"salt-1");
  session_.login.ACCOUNT = L"user+1@mail.example";
  pages_.OpenPortalPage(3, 0);
  ASSERT_EQ(opener_.opened.size(), 1u);
  EXPECT_EQ(opener_.opened[0], L"https://member.example/centre?optype=1&sourceid=5&mobilenumber=user%2B1%40mail.example"
                               L"&check=" + Check(L"15user+1@mail.example"));
}

// The change-password page: back address on the member centre's host, the pass id only
// when there is one, and without a session no ticket; the check covers exactly the
// parameters present, raw.
TEST_F(AccountServiceTest, ChangePasswordPage) {
  SetPageKey(L"USERMSGHEADER_HTTP", L"https://member.example:8443/centre");
  const std::wstring back = L"member.example:8443/Orvane/proxy/wqa.jsp";
  const std::wstring base = L"https://member.example:8443/centre?optype=12&sourceid=5&backurl=member.example%3A8443%2FOrvane%2Fproxy%2Fwqa.jsp";
  pages_.OpenPortalPage(12, 0);
  session_.login.PASS_ID = L"gate 7";
  pages_.OpenChangePasswdWeb();
  ASSERT_EQ(opener_.opened.size(), 2u);
  EXPECT_EQ(opener_.opened[0], base + L"&check=" + Check(L"125" + back));
  EXPECT_EQ(opener_.opened[1], base + L"&gateid=gate%207&check=" + Check(L"125" + back + L"gate 7"));
}

// With a session the service's temporary ticket goes into the address as the artifact,
// and the check covers it after the pass id.
TEST_F(AccountServiceTest, ChangePasswordPageWithTicket) {
  SetPageKey(L"USERMSGHEADER_HTTP", L"https://member.example/centre");
  SignIn(emulator_->DemoAccount(), "tok-ticket");
  ASSERT_EQ(SetTokenInfo(plat::FromUtf8(emulator_->DemoAccount()), L"tok-ticket", L"dev-1"), 0);
  session_.login.ACCOUNT = plat::FromUtf8(emulator_->DemoAccount());
  session_.login.PASS_ID = L"gate-9";
  session_.token = L"tok-ticket";
  pages_.OpenChangePasswdWeb();
  ASSERT_EQ(opener_.opened.size(), 1u);
  const std::wstring& url = opener_.opened[0];
  const std::size_t artifact = url.find(L"&artifact=");
  const std::size_t check = url.find(L"&check=");
  ASSERT_NE(artifact, std::wstring::npos) << plat::ToUtf8(url);
  ASSERT_NE(check, std::wstring::npos);
  const std::wstring ticket = url.substr(artifact + 10, check - artifact - 10);
  EXPECT_FALSE(ticket.empty());
  EXPECT_EQ(url.substr(0, artifact), L"https://member.example/centre?optype=12&sourceid=5&backurl="
                                     L"member.example%2FOrvane%2Fproxy%2Fwqa.jsp&gateid=gate-9");
  EXPECT_EQ(url.substr(check + 7), Check(L"125member.example/Orvane/proxy/wqa.jspgate-9" + ticket));
}

// The module's pages reach the browser through a private page of the runtime folder: the
// recycle page with the token and the change-password page with its ticket leave no part
// of either on the opener's command line or in its environment, and the page sends the
// browser on to the very address.
TEST_F(AccountServiceTest, PagesReachTheBrowserWithoutSecrets) {
  support::RecordingBrowser browser;
  BrowserPageOpener opener;
  CWebPages pages(session_, opener);
  SetPageKey(L"WEBRECYCLE_HTTP", L"https://portal.example/web/recycle?token=%s&user=%s");
  SetPageKey(L"USERMSGHEADER_HTTP", L"https://member.example/centre");
  SignIn(emulator_->DemoAccount(), "tok-live-5151");
  ASSERT_EQ(SetTokenInfo(plat::FromUtf8(emulator_->DemoAccount()), L"tok-live-5151", L"dev-1"), 0);
  session_.login.ACCOUNT = plat::FromUtf8(emulator_->DemoAccount());
  session_.token = L"tok-live-5151";
  pages.OpenPortalPage(5, 0);
  pages.OpenChangePasswdWeb();
  ASSERT_TRUE(browser.AwaitCalls(2));
  const std::vector<support::OpenerCall> calls = browser.Calls();
  const std::string ticketMark = "&artifact=";
  const std::string changePage = support::PageTarget(calls[1].page);
  const std::size_t ticketAt = changePage.find(ticketMark);
  ASSERT_NE(ticketAt, std::string::npos) << changePage;
  const std::string ticket =
      changePage.substr(ticketAt + ticketMark.size(), changePage.find('&', ticketAt + 1) - ticketAt - ticketMark.size());
  ASSERT_FALSE(ticket.empty());
  EXPECT_EQ(support::PageTarget(calls[0].page),
            "https://portal.example/web/recycle?token=tok-live-5151&user=" + emulator_->DemoAccount());
  for (const support::OpenerCall& call : calls) {
    ASSERT_EQ(call.argv.size(), 1u);
    EXPECT_EQ(call.argv[0].rfind(plat::RuntimeDir() + "/page-", 0), 0u) << call.argv[0];
    EXPECT_EQ(call.pageKind, "regular file 600 " + std::to_string(::geteuid()));
    for (const std::string& secret : {std::string("tok-live-5151"), ticket}) {
      EXPECT_EQ(call.argv[0].find(secret), std::string::npos);
      for (const std::string& entry : call.environment) EXPECT_EQ(entry.find(secret), std::string::npos) << entry;
    }
  }
}

// The note client gets the reply's window, the account and token cut to their rooms and
// the product words, after its data point; without a reply only the data point.
TEST_F(AccountServiceTest, NoteClientHandOver) {
  pages_.OpenNoteClient(nullptr);
  EXPECT_EQ(session_.noteClient, nullptr);
  session_.login.ACCOUNT = std::wstring(30, L'7');
  session_.token = std::wstring(2000, L't');
  tagAccountReply reply;
  Address(reply);
  pages_.OpenNoteClient(&reply);
  ASSERT_NE(session_.noteClient, nullptr);
  EXPECT_EQ(session_.noteClient->window, window_.Handle());
  EXPECT_EQ(session_.noteClient->account, std::wstring(18, L'7'));
  EXPECT_EQ(session_.noteClient->token.size(), 1022u);
  EXPECT_EQ(session_.noteClient->product, L"orvane");
  EXPECT_EQ(session_.noteClient->version, L"2.0");
  const std::vector<std::pair<std::wstring, std::wstring>> points = {{L"30300156", L"5"}, {L"30300156", L"5"}};
  EXPECT_EQ(session_.dataPoints, points);
}

// The ASCII text of the operation log's queue file (UTF-16LE).
std::string QueuedText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 2) text += bytes[i];
  return text;
}

// The usage data point's four texts go into the operation log's record with the product
// code and client kind, queued for the batched upload (which may have sent it already).
TEST_F(AccountServiceTest, DataPointQueued) {
  const UsageRecord point{L"13800000009", L"Mgr.Test.DataPoint", L"first-9", L"type:9"};
  ASSERT_EQ(datapointsender::CommDataPoint(point), 0);
  const std::string path = plat::JoinPath(plat::DataDir(), "OrvaneReport/Orvanemgr_Recode_File.dat");
  std::string text;
  for (int polls = 0; polls < 1000 && text.find("Mgr.Test.DataPoint") == std::string::npos; ++polls) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    text = QueuedText(path) + OprLogReceived();
  }
  for (const char* element : {"<key>Mgr.Test.DataPoint</key>", "<owner>13800000009</owner>",
                              "<reqChunnel>10000032</reqChunnel>", "<other>first-9</other>", "<result>type:9</result>",
                              "<devType>PC</devType>"}) {
    EXPECT_NE(text.find(element), std::string::npos) << element;
  }
}

}  // namespace
