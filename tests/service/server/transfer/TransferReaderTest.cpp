#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TransferHome.h"
#include "plat/Text.h"
#include "server/src/transfer/IUploadAndDownload.h"
#include "support/TempHome.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr wchar_t kTrusted[] = L"https://ose.example.net:8443/lumoraApp/transfer/upload/ab12";

std::wstring Result(const std::wstring& payload, const std::wstring& code = L"0") {
  return L"<?xml version='1.0' encoding='UTF-8'?><result resultCode=\"" + code + L"\">" + payload + L"</result>";
}

std::wstring UploadResult(const std::wstring& url, const std::wstring& contents) {
  return Result(L"<uploadResult><uploadTaskID>T9</uploadTaskID><redirectionUrl>" + url +
                L"</redirectionUrl><newContentIDList length=\"1\">" + contents + L"</newContentIDList></uploadResult>");
}

std::wstring NewContent(const std::wstring& needUpload) {
  return L"<newContent><fileVersion>3</fileVersion><contentID>C1</contentID><contentName>a.txt</contentName>"
         L"<isNeedUpload>" + needUpload + L"</isNeedUpload><fileEtag>7</fileEtag><overridenFlag>0</overridenFlag>"
         L"</newContent>";
}

using TransferReader = TransferPartsTest;

// The envelope: no result, a code, a result without resultCode (payload not read), and the
// mended case of a "0" reply without "uploadResult".
TEST_F(TransferReader, UploadReplyEnvelope) {
  struct Case {
    std::wstring reply;
    int result;
  };
  const Case cases[] = {
      {L"<html><body>busy</body></html>", -50},
      {L"", -50},
      {Result(L"", L"9424"), 9424},
      {L"<result><uploadResult><uploadTaskID>T9</uploadTaskID></uploadResult></result>", 0},
      {Result(L"<other/>"), -50},
  };
  for (const Case& c : cases) {
    tagPcUploadFileRequestRet ret;
    ret.uploadTaskID = L"kept";
    EXPECT_EQ(CIUploadAndDownload::ParsePcUploadFileRequest(c.reply, ret), c.result) << plat::ToUtf8(c.reply);
    EXPECT_EQ(ret.uploadTaskID, L"kept");
  }
}

// Only the text "1" asks for the data; records are appended after those the caller holds.
TEST_F(TransferReader, NeedUploadIsExactlyOne) {
  const std::pair<const wchar_t*, int> cases[] = {{L"1", 1}, {L"true", 0}, {L" 1", 0}, {L"0", 0}, {L"", 0}};
  for (auto [text, need] : cases) {
    tagPcUploadFileRequestRet ret;
    ret.vecNewContentIDList.resize(1);
    ASSERT_EQ(CIUploadAndDownload::ParsePcUploadFileRequest(UploadResult(kTrusted, NewContent(text)), ret), 0);
    ASSERT_EQ(ret.vecNewContentIDList.size(), 2u);
    const tagNewContentInfo& info = ret.vecNewContentIDList[1];
    EXPECT_EQ(info.isNeedUpload, need) << plat::ToUtf8(text);
    EXPECT_EQ(info.contentID, L"C1");
    EXPECT_EQ(info.fileVersion, L"3");
    EXPECT_EQ(ret.uploadTaskID, L"T9");
    EXPECT_EQ(ret.redirectionUrl, kTrusted);
  }
}

// Upload addresses carry the account's credentials: only HTTPS to the scheme, host and
// port of a configured address (443 for none).
TEST_F(TransferReader, UploadAddressMustBeTrusted) {
  const std::pair<const wchar_t*, int> cases[] = {
      {kTrusted, 0},
      {L"https://OSE.Example.NET:8443/other", 0},
      {L"https://user@ose.example.net:8443/other", 0},
      {L"https://market.example.net/up", 0},
      {L"https://market.example.net:443/up", 0},
      {L"https://ose.example.net/other", -50},
      {L"https://ose.example.net:8080/other", -50},
      {L"https://ose.example.net:9443/other", -50},
      {L"https://ose.example.net:8443x/other", -50},
      {L"https://market.example.net:8443/up", -50},
      {L"", 0},
      {L"http://ose.example.net:8080/lumoraApp/transfer/upload/ab12", -50},
      {L"https://evil.example/upload", -50},
      {L"https://ose.example.net@evil.example/upload", -50},
      {L"https://evil.example/?next=https://ose.example.net/", -50},
      {L"ftp://ose.example.net/upload", -50},
  };
  for (auto [url, result] : cases) {
    tagPcUploadFileRequestRet ret;
    EXPECT_EQ(CIUploadAndDownload::ParsePcUploadFileRequest(UploadResult(url, NewContent(L"1")), ret), result)
        << plat::ToUtf8(url);
    EXPECT_EQ(ret.vecNewContentIDList.size(), result == 0 ? 1u : 0u);
  }
}

// Tasks with their files' progress; an untrusted task address refuses the whole reply.
TEST_F(TransferReader, UploadTasks) {
  const std::wstring tasks =
      L"<array><uploadTaskInfo><uploadURL>" + std::wstring(kTrusted) +
      L"</uploadURL><taskID>T1</taskID><fileUploadInfos><fileUploadInfo><pgs>4096</pgs><fName>a.bin</fName>"
      L"<contentID>C1</contentID></fileUploadInfo><fileUploadInfo><fName>b.bin</fName><pgs>0</pgs></fileUploadInfo>"
      L"</fileUploadInfos></uploadTaskInfo><uploadTaskInfo><taskID>T2</taskID><uploadURL></uploadURL>"
      L"</uploadTaskInfo></array>";
  std::vector<tagUploadTaskInfo> read;
  ASSERT_EQ(CIUploadAndDownload::ParseGetPcUploadTaskRequest(Result(tasks), read), 0);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].taskID, L"T1");
  EXPECT_EQ(read[0].uploadURL, kTrusted);
  ASSERT_EQ(read[0].fileUploadInfos.size(), 2u);
  EXPECT_EQ(read[0].fileUploadInfos[0].fName, L"a.bin");
  EXPECT_EQ(read[0].fileUploadInfos[0].pgs, L"4096");
  EXPECT_EQ(read[0].fileUploadInfos[0].contentID, L"C1");
  EXPECT_EQ(read[0].fileUploadInfos[1].pgs, L"0");
  EXPECT_THAT(read[1].fileUploadInfos, IsEmpty());

  std::vector<tagUploadTaskInfo> none;
  EXPECT_EQ(CIUploadAndDownload::ParseGetPcUploadTaskRequest(Result(L""), none), 0);
  EXPECT_THAT(none, IsEmpty());
  std::wstring untrusted = tasks;
  untrusted.replace(untrusted.find(L"<uploadURL></uploadURL>"), 23, L"<uploadURL>http://ose.example.net/</uploadURL>");
  EXPECT_EQ(CIUploadAndDownload::ParseGetPcUploadTaskRequest(Result(untrusted), none), -50);
  EXPECT_THAT(none, IsEmpty());
}

// The deletion's reader hands back resultCode, and -1 without "result".
TEST_F(TransferReader, DeleteTaskReply) {
  const std::pair<std::wstring, int> cases[] = {{Result(L""), 0}, {Result(L"", L"9302"), 9302}, {L"<html/>", -1}};
  for (const auto& [reply, expected] : cases) {
    int value = 12345;
    EXPECT_EQ(CIUploadAndDownload::ParseGetPcDelTaskRequest(reply, value), expected);
    EXPECT_EQ(value, expected == -1 ? 12345 : expected);
  }
}

// The first step's address: 1 when "String" is missing or empty, the code untouched.
TEST_F(TransferReader, DownloadAddress) {
  struct Case {
    std::wstring reply;
    int result;
    std::wstring url;
  };
  const Case cases[] = {
      {Result(L"<String>https://cdn.example/f?t=1&amp;u=2</String>"), 0, L"https://cdn.example/f?t=1&u=2"},
      {Result(L""), 1, L""},
      {Result(L"<String></String>"), 1, L""},
      {Result(L"<String>x</String>", L"9505"), 9505, L"old"},
      {L"<html/>", -50, L"old"},
  };
  for (const Case& c : cases) {
    std::wstring url = L"old";
    EXPECT_EQ(CIUploadAndDownload::ParseDownloadResponse(c.reply, url), c.result);
    EXPECT_EQ(url, c.url);
    EXPECT_EQ(CIUploadAndDownload::ResponseCode(c.reply), c.result == 1 ? 0 : c.result);
  }
}

// "String" holding item elements gives the list and no single address.
TEST_F(TransferReader, DownloadAddressList) {
  tagDownloadRequestRet ret;
  const std::wstring reply = Result(L"<String>&lt;item&gt;https://a/1&lt;/item&gt;&lt;item&gt;https://a/2&lt;/item&gt;</String>");
  ASSERT_EQ(CIUploadAndDownload::ParseDownloadRequest(reply, ret), 0);
  EXPECT_THAT(ret.vecUrls, ElementsAre(L"https://a/1", L"https://a/2"));
  EXPECT_EQ(ret.strUrl, L"");
}

// The servlet reply: empty is success, a missing "syncUploadRsp" is -1.
TEST_F(TransferReader, ServletUploadReply) {
  struct Case {
    std::wstring reply;
    int result;
    std::wstring content;
  };
  const Case cases[] = {
      {L"", 0, L"kept"},
      {Result(L"<syncUploadRsp><contentID>C5</contentID></syncUploadRsp>"), 0, L"C5"},
      {Result(L"<other/>"), -1, L"kept"},
      {Result(L"", L"200000400"), 200000400, L"kept"},
      {L"not xml", -50, L"kept"},
  };
  for (const Case& c : cases) {
    SyncUploadServletRsp rsp;
    rsp.contentID = L"kept";
    EXPECT_EQ(CIUploadAndDownload::ParseSyncUploadResponse(c.reply, rsp), c.result) << plat::ToUtf8(c.reply);
    EXPECT_EQ(rsp.contentID, c.content);
  }
}

class SyncReader : public TransferPartsTest {
 protected:
  std::wstring Path(const std::string& name) const { return plat::FromUtf8(dir_.File(name)); }

  static std::wstring Entry(const std::wstring& id, const std::wstring& checkSum, const std::wstring& url = kTrusted) {
    return L"<syncUlDlRsp><fileCheckSumList>" + checkSum + L"</fileCheckSumList><contentID>" + id +
           L"</contentID><taskID>T" + id + L"</taskID><redirectionUrl>" + url +
           L"</redirectionUrl><fileSize>10</fileSize><chunkSize>4096</chunkSize><fileEtag>2</fileEtag>"
           L"<fileVersion>5</fileVersion></syncUlDlRsp>";
  }

  static std::wstring Reply(const std::wstring& entries) {
    return Result(L"<syncUploadFileRes><syncUploadRspList>" + entries + L"</syncUploadRspList></syncUploadFileRes>");
  }

  SyncFileRsp WithPaths(std::initializer_list<std::wstring> paths) const {
    SyncFileRsp rsp;
    for (const std::wstring& path : paths) rsp.vecSyncRsp.emplace_back().checkSumFile = path;
    return rsp;
  }

  support::TempDir dir_;
};

// Each entry takes the next path and leaves there its decoded summary; an entry beyond the
// paths stops the reading, the earlier ones stay.
TEST_F(SyncReader, EntriesTakePathsInOrder) {
  SyncFileRsp rsp = WithPaths({Path("one"), Path("two")});
  const std::wstring reply = Reply(Entry(L"C1", L"AAECAw==") + Entry(L"C2", L"") + Entry(L"C3", L"BAU="));
  ASSERT_EQ(CIUploadAndDownload::ParseSyncUploadFile(reply, rsp), 0);
  ASSERT_EQ(rsp.vecSyncRsp.size(), 2u);
  EXPECT_EQ(rsp.vecSyncRsp[0].contentID, L"C1");
  EXPECT_EQ(rsp.vecSyncRsp[0].taskID, L"TC1");
  EXPECT_EQ(rsp.vecSyncRsp[0].chunkSize, L"4096");
  EXPECT_EQ(rsp.vecSyncRsp[0].fileVersion, L"5");
  EXPECT_EQ(rsp.vecSyncRsp[0].checkSumFile, Path("one"));
  EXPECT_EQ(rsp.vecSyncRsp[0].nCheckSumLength, 8);
  EXPECT_EQ(support::ReadFile(dir_.File("one")), std::string("\x00\x01\x02\x03", 4));
  EXPECT_EQ(rsp.vecSyncRsp[1].nCheckSumLength, 0);
  EXPECT_EQ(support::ReadFile(dir_.File("two")), "") << "an entry without a list still leaves its file";
}

// A summary file that exists is cut to the new summary.
TEST_F(SyncReader, SummaryFileIsReplaced) {
  support::WriteFile(dir_.File("old"), std::string(100, 'x'));
  SyncFileRsp rsp = WithPaths({Path("old")});
  ASSERT_EQ(CIUploadAndDownload::ParseSyncUploadFile(Reply(Entry(L"C1", L"BAU=")), rsp), 0);
  EXPECT_EQ(support::ReadFile(dir_.File("old")), "\x04\x05");
}

// The download announcement reads its own element names.
TEST_F(SyncReader, DownloadAnnouncement) {
  SyncFileRsp rsp = WithPaths({Path("d")});
  const std::wstring reply =
      Result(L"<syncDownloadFileRes><syncDownloadRspList>" + Entry(L"C1", L"BAU=") + L"</syncDownloadRspList></syncDownloadFileRes>");
  ASSERT_EQ(CIUploadAndDownload::ParseSyncDownloadFile(reply, rsp), 0);
  ASSERT_EQ(rsp.vecSyncRsp.size(), 1u);
  EXPECT_EQ(support::ReadFile(dir_.File("d")), "\x04\x05");
  SyncFileRsp other = WithPaths({Path("e")});
  EXPECT_EQ(CIUploadAndDownload::ParseSyncUploadFile(reply, other), -50);
}

// Missing payload elements and untrusted servlet addresses refuse the reply.
TEST_F(SyncReader, Refusals) {
  const std::wstring cases[] = {
      Result(L""),
      Result(L"<syncUploadFileRes></syncUploadFileRes>"),
      Reply(Entry(L"C1", L"BAU=", L"http://ose.example.net/servlet")),
  };
  for (const std::wstring& reply : cases) {
    SyncFileRsp rsp = WithPaths({Path("r")});
    EXPECT_EQ(CIUploadAndDownload::ParseSyncUploadFile(reply, rsp), -50) << plat::ToUtf8(reply);
    ASSERT_EQ(rsp.vecSyncRsp.size(), 1u);
    EXPECT_EQ(rsp.vecSyncRsp[0].contentID, L"");
  }
}

}  // namespace
