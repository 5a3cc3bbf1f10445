// What the user is asked about a page of unknown origin: the entries of its download and
// the questions' texts, which fit the message box's two lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IpcWindow/WebConsent.h"
#include "IpcWindow/WebXml.h"

namespace {

using Names = std::vector<std::wstring>;

// The entries the file manager would take, whatever the case of their tags; none without a
// download.
TEST(WebConsentTest, DownloadNames) {
  const struct {
    const char* name;
    std::wstring text;
    Names names;
  } rows[] = {
      {"files and shares",
       L"<xml><download><file filename='报告 1.txt'/><SHARE filename='s'/><File/><other filename='x'/></download></xml>",
       {L"报告 1.txt", L"s", L""}},
      {"beside a log-in",
       L"<xml><login><account>1</account></login><download><file filename='a'/></download></xml>", {L"a"}},
      {"only the first download", L"<xml><download/><download><file filename='a'/></download></xml>", {}},
      {"a log-in alone", L"<xml><login><account>1</account></login></xml>", {}},
      {"no xml root", L"<download><file filename='a'/></download>", {}},
  };
  for (const auto& row : rows) EXPECT_EQ(DownloadNames(row.text), row.names) << row.name;
}

TEST(WebConsentTest, Questions) {
  EXPECT_EQ(webconsent::SignInQuestion(L"13800000001"), L"网页请求用帐号13800000001登录Tessaly管家，是否同意？");
  const struct {
    const char* name;
    Names names;
    std::wstring folder;
    std::wstring question;
  } rows[] = {
      {"one file", {L"报告 草稿_100%.txt"}, L"/home/u/下载",
       L"网页请求将“报告 草稿_100%.txt”下载到“/home/u/下载”，是否同意？"},
      {"several", {L"a.txt", L"b.txt", L"c"}, L"/d", L"网页请求将“a.txt”等3项下载到“/d”，是否同意？"},
      {"unnamed", {L"", L"b"}, L"/d", L"网页请求将2项下载到“/d”，是否同意？"},
      {"a long folder keeps its end", {L"a.txt"},
       L"/tmp/tmp.XXXXXXXX/home/user/Downloads/a folder with a long name/网页 下载_100%",
       L"网页请求将“a.txt”下载到“…th a long name/网页 下载_100%”，是否同意？"},
      {"a long name keeps its start and end", {L"一份很长很长很长很长很长很长的报告.txt"}, L"/d",
       L"网页请求将“一份很长很长很长…长很长的报告.txt”下载到“/d”，是否同意？"},
  };
  for (const auto& row : rows) {
    const std::wstring question = webconsent::DownloadQuestion(row.names, row.folder);
    EXPECT_EQ(question, row.question) << row.name;
    EXPECT_LE(webconsent::Units(question), webconsent::kQuestionUnits) << row.name;
  }
}

}  // namespace
