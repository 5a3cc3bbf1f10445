#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "service/DiskFixture.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "server/src/config/IConfig.h"
#include "server/src/transfer/IUploadAndDownload.h"
#include "server/src/task/TaskInfo.h"
#include "http/httpx/HttpX.h"
#include "support/TempHome.h"

namespace {

constexpr char kLogUploadPath[] = "/marketPlat/outerFeedbackFileUpload.action";
constexpr char kFeedbackPath[] = "/marketPlat/feedback.action";

// The shipped sdkconfig.ini as the user's whole configuration, with the host and port of
// every address rewritten to the emulator's (scheme and path kept) and the emulator's CA
// trusted; the user's copy comes back at the end of the scope.
class ShippedConfiguration {
 public:
  ShippedConfiguration() : saved_(support::ReadFile(UserCopy())) {
    std::string text;
    std::istringstream lines(support::ReadFile(plat::JoinPath(plat::ProgramDir(), "sdkconfig.ini")));
    for (std::string line; std::getline(lines, line);) {
      text += (line.rfind("CAFile=", 0) == 0 ? "CAFile=" + ServiceTest::Emu().CaCert() : AtTheEmulator(line)) + "\n";
    }
    support::WriteFile(UserCopy(), text);
    CIConfig::InitConfigParam(nullptr);
  }
  ~ShippedConfiguration() {
    support::WriteFile(UserCopy(), saved_);
    CIConfig::InitConfigParam(nullptr);
  }
  ShippedConfiguration(const ShippedConfiguration&) = delete;
  ShippedConfiguration& operator=(const ShippedConfiguration&) = delete;

 private:
  static std::string UserCopy() { return ServiceEnvironment::Home().File("config/sdkconfig.ini"); }

  static std::string AtTheEmulator(const std::string& line) {
    static const std::regex kAddress(R"((https?)://[^/\s]+)");
    std::string out;
    std::size_t done = 0;
    for (std::sregex_iterator it(line.begin(), line.end(), kAddress), end; it != end; ++it) {
      const bool https = (*it)[1] == "https";
      out += line.substr(done, it->position() - done) + (https ? ServiceTest::Emu().HttpsBase() : ServiceTest::Emu().HttpBase());
      done = it->position() + it->length();
    }
    return out + line.substr(done);
  }

  const std::string saved_;
};

class FeedbackTest : public DiskTest {
 protected:
  tagUploadLogRequestParam LogUpload(std::size_t size) const {
    return {L"OrvaneMgr", L"1", plat::FromUtf8(kToken), L"log 1.zip", std::to_wstring(size), L"1", HttpsUrl()};
  }

  tagFeedbackParam Feedback() const {
    tagFeedbackParam p;
    p.product = L"OrvaneMgr";
    p.clientType = L"PC";
    p.clientVersion = L"1.0";
    p.os = L"Linux";
    p.title = L"Title";
    p.content = L"a&b=c+d 100% \u4E2D";
    p.tokenType = L"1";
    p.token = plat::FromUtf8(kToken);
    p.contentType = L"1";
    p.url = HttpsUrl();
    return p;
  }

  // The feedback service's record of what it received.
  static plat::XmlCursor Received() {
    plat::XmlCursor xml;
    xml.SetDoc(plat::FromUtf8(Hook("feedback")));
    xml.FindElem(L"feedback");
    return xml;
  }

  // Uploads bytes from offset on to the announced address as an ordinary upload task,
  // with the data request's header lines (the account's credentials among them).
  plat::DWORD UploadArchive(const tagUploadLogRequestRet& ret, const std::string& bytes, std::size_t offset = 0,
                            bool credentials = true) {
    const std::string path = plat::JoinPath(dir_.Path(), "log.zip");
    support::WriteFile(path, bytes);
    tagMakeUploadFileHttpHeaderParam param;
    param.account = Account();
    param.fileName = L"log.zip";
    param.rangeStart = std::to_wstring(offset);
    param.rangeEnd = std::to_wstring(bytes.size() - 1);
    param.contentSize = std::to_wstring(bytes.size());
    param.contentLength = std::to_wstring(bytes.size() - offset);
    param.uploadTaskID = ret.taskId;
    tagMakeUploadFileHttpHeaderRet header;
    CIUploadAndDownload::MakeUploadFileHttpHeader(param, header);
    tagTaskInfo task(plat::FromUtf8(path), 0, 1, 128);
    task.m_strUrl = ret.url;
    task.m_strHeader = credentials ? header.strHeader : L"";
    task.SetResumePos(offset);
    if (CHttpX::AsyncUploadHttpFile(&task) != 0) return 0;
    EXPECT_TRUE(task.WaitFinished(10000));
    return task.GetState();
  }

  static std::wstring Received(const std::wstring& fileId) {
    plat::XmlCursor xml = Received();
    while (xml.FindChildElem(L"archive")) {
      if (xml.GetChildAttrib(L"fileId") == fileId) return xml.GetChildAttrib(L"received");
    }
    return L"none";
  }

  support::TempDir dir_;
};

// A log archive: announced over HTTPS with its form encoded, uploaded to the address the
// service gave, then named by the feedback, whose values arrive exactly as they were.
TEST_F(FeedbackTest, ArchiveAndFeedbackRoundTrip) {
  const std::string archive(70000, 'z');
  tagUploadLogRequestRet ret;
  ASSERT_EQ(CIUploadAndDownload::UploadLogFileRequest(LogUpload(archive.size()), ret, false), 0);
  EXPECT_EQ(Bodies(kLogUploadPath).back(), "product=OrvaneMgr&tokenType=1&token=disk%2Dtoken%2D1"
                                               "&fileName=log%201%2Ezip&fileSize=70000&uploadType=1");
  EXPECT_EQ(Requests(kLogUploadPath).back().scheme, "https");
  EXPECT_EQ(Requests(kLogUploadPath).back().Header("Content-Type"), "application/x-www-form-urlencoded");
  ASSERT_EQ(ret.url.rfind(HttpsUrl("/marketPlat/"), 0), 0u);
  ASSERT_FALSE(ret.fileId.empty());
  EXPECT_FALSE(ret.taskId.empty());
  EXPECT_TRUE(UploadArchive(ret, archive) & STATUS_SUCC);

  tagFeedbackParam feedback = Feedback();
  feedback.fileId = ret.fileId;
  ASSERT_EQ(CIUploadAndDownload::FeedBack(feedback, false), 0);
  const std::string body = Bodies(kFeedbackPath).back();
  EXPECT_EQ(body.find("&device="), std::string::npos);
  EXPECT_EQ(body.find("&browser="), std::string::npos);
  plat::XmlCursor xml = Received();
  ASSERT_TRUE(xml.FindChildElem(L"archive"));
  EXPECT_EQ(xml.GetChildAttrib(L"received"), L"70000");
  EXPECT_EQ(xml.GetChildAttrib(L"name"), L"log 1.zip");
  ASSERT_TRUE(xml.FindChildElem(L"entry"));
  xml.IntoElem();
  ASSERT_TRUE(xml.FindChildElem(L"content"));
  EXPECT_EQ(xml.GetChildData(), L"a&b=c+d 100% \u4E2D");
  ASSERT_TRUE(xml.FindChildElem(L"fileId"));
  EXPECT_EQ(xml.GetChildData(), ret.fileId);
}

// An archive's upload resumes from the bytes the service holds; one without the account's
// credentials is refused.
TEST_F(FeedbackTest, ArchiveUploadResumesAndNeedsCredentials) {
  const std::string archive(50000, 'q');
  tagUploadLogRequestRet ret;
  ASSERT_EQ(CIUploadAndDownload::UploadLogFileRequest(LogUpload(archive.size()), ret, false), 0);
  EXPECT_FALSE(UploadArchive(ret, archive, 0, false) & STATUS_SUCC);
  EXPECT_EQ(Received(ret.fileId), L"0");
  EXPECT_TRUE(UploadArchive(ret, archive.substr(0, 20000)) & STATUS_SUCC);
  EXPECT_EQ(Received(ret.fileId), L"20000");
  EXPECT_TRUE(UploadArchive(ret, archive, 20000) & STATUS_SUCC);
  EXPECT_EQ(Received(ret.fileId), L"50000");
  EXPECT_EQ(Requests("/marketPlat/feedbackFile/" + plat::ToUtf8(ret.taskId)).back().Header("Range"), "bytes=20000-49999");
}

// Device and browser go out only when given, in their places.
TEST_F(FeedbackTest, OptionalFieldsInTheirPlaces) {
  tagFeedbackParam feedback = Feedback();
  feedback.device = L"laptop";
  feedback.browser = L"none";
  ASSERT_EQ(CIUploadAndDownload::FeedBack(feedback, false), 0);
  const std::string body = Bodies(kFeedbackPath).back();
  EXPECT_EQ(body.rfind("product=OrvaneMgr&clientType=PC&clientVersion=1%2E0&device=laptop&os=Linux&browser=none&title=",
                       0),
            0u);
}

// The service's refusals come back as its codes: a token that is not current, an archive
// that is not there.
TEST_F(FeedbackTest, ServiceRefusals) {
  tagFeedbackParam feedback = Feedback();
  feedback.fileId = L"1234";
  EXPECT_EQ(CIUploadAndDownload::FeedBack(feedback, false), 4);
  feedback.fileId.clear();
  feedback.token = L"stale";
  EXPECT_EQ(CIUploadAndDownload::FeedBack(feedback, false), 9101);
  tagUploadLogRequestRet ret;
  ret.fileId = L"kept";
  tagUploadLogRequestParam upload = LogUpload(10);
  upload.token = L"stale";
  EXPECT_EQ(CIUploadAndDownload::UploadLogFileRequest(upload, ret, false), 9101);
  EXPECT_EQ(ret.fileId, L"kept");
}

// The token goes only over HTTPS to a configured host, and never on the asynchronous form,
// which these requests do not have: nothing is sent.
TEST_F(FeedbackTest, TokenStaysHomeWhenItCannotGoSafely) {
  tagUploadLogRequestRet ret;
  tagFeedbackParam feedback = Feedback();
  EXPECT_EQ(CIUploadAndDownload::FeedBack(feedback, true), -1);
  EXPECT_EQ(CIUploadAndDownload::UploadLogFileRequest(LogUpload(10), ret, true), -1);
  for (const std::wstring& url : {HttpUrl(), std::wstring(L"https://feedback.elsewhere.example"), std::wstring()}) {
    feedback.url = url;
    EXPECT_EQ(CIUploadAndDownload::FeedBack(feedback, false), -1) << plat::ToUtf8(url);
    tagUploadLogRequestParam upload = LogUpload(10);
    upload.url = url;
    EXPECT_EQ(CIUploadAndDownload::UploadLogFileRequest(upload, ret, false), -1) << plat::ToUtf8(url);
  }
  EXPECT_TRUE(Requests(kFeedbackPath).empty());
  EXPECT_TRUE(Requests(kLogUploadPath).empty());
}

// The configuration as shipped, pointed at the emulator, carries a log archive and the
// feedback naming it through: the feedback service's address is HTTPS, so its token may go.
TEST_F(FeedbackTest, ShippedConfigurationCarriesTheFeedback) {
  ShippedConfiguration shipped;
  CAas::SetTokenInfo(Account(), plat::FromUtf8(kToken), plat::FromUtf8(kDevice));
  const std::wstring report = CIConfig::GetConfigParam()->REPORT_HTTP;
  ASSERT_EQ(report.rfind(HttpsUrl(), 0), 0u) << plat::ToUtf8(report);
  const std::string archive(3000, 'a');
  tagUploadLogRequestParam upload = LogUpload(archive.size());
  upload.url = report;
  tagUploadLogRequestRet ret;
  ASSERT_EQ(CIUploadAndDownload::UploadLogFileRequest(upload, ret, false), 0);
  EXPECT_TRUE(UploadArchive(ret, archive) & STATUS_SUCC);
  tagFeedbackParam feedback = Feedback();
  feedback.url = report;
  feedback.fileId = ret.fileId;
  EXPECT_EQ(CIUploadAndDownload::FeedBack(feedback, false), 0);
  EXPECT_EQ(Received(ret.fileId), L"3000");
  EXPECT_EQ(Requests(kFeedbackPath).size(), 1u);
}

// The readers of the feedback service's replies.
TEST(FeedbackReaders, Codes) {
  struct Case {
    const wchar_t* reply;
    int result;
  } cases[] = {
      {L"", -1},
      {L"<result resultCode=\"0\"/>", -1},
      {L"<root/>", -1},
      {L"<root><code>0</code></root>", 0},
      {L"<root><code>12x</code></root>", 12},
      {L"<root><code>abc</code></root>", -1},
      {L"<root><code></code></root>", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CIUploadAndDownload::ParseFeedBack(c.reply), c.result) << plat::ToUtf8(c.reply);
}

// The log upload's reader: the result's fields only with code 0 and a trusted address (the
// scheme, host and port of a configured one); each lookup continues after the element
// before it.
TEST(FeedbackReaders, LogUploadReply) {
  const std::wstring trusted = CIConfig::GetConfigValue(L"OSE_HTTPS", L"SDK") + L"/marketPlat/feedbackFile/1";
  ASSERT_EQ(trusted.rfind(L"https://127.0.0.1:", 0), 0u);
  struct Case {
    std::wstring reply;
    int result;
    std::wstring url;
    std::wstring fileId;
  } cases[] = {
      {L"<root><code>0</code><result><url>" + trusted + L"</url><fileId>f</fileId><taskId>t</taskId></result></root>",
       0, trusted, L"f"},
      {L"<root><code>0</code><result><fileId>f</fileId><url>" + trusted + L"</url></result></root>", 0, trusted,
       L"old"},
      {L"<root><code>0</code></root>", -1, L"old", L"old"},
      {L"<root><result><url>u</url></result><code>0</code></root>", -1, L"old", L"old"},
      {L"<root><code>7</code><result><fileId>f</fileId></result></root>", 7, L"old", L"old"},
      {L"<root><code>0</code><result><url>http://127.0.0.1:1/x</url><fileId>f</fileId></result></root>", -1, L"old",
       L"old"},
      {L"<root><code>0</code><result><url>https://elsewhere.example/x</url></result></root>", -1, L"old", L"old"},
      {L"<root><code>0</code><result><url>https://127.0.0.1:1/x</url><fileId>f</fileId></result></root>", -1, L"old",
       L"old"},
  };
  for (const Case& c : cases) {
    tagUploadLogRequestRet ret{L"old", L"old", L"old"};
    EXPECT_EQ(CIUploadAndDownload::ParseUploadLogFileRequest(c.reply, ret), c.result) << plat::ToUtf8(c.reply);
    EXPECT_EQ(ret.url, c.url) << plat::ToUtf8(c.reply);
    EXPECT_EQ(ret.fileId, c.fileId) << plat::ToUtf8(c.reply);
  }
}

}  // namespace
