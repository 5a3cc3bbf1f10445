#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/DiskFixture.h"
#include "plat/Text.h"
#include "server/src/transfer/IUploadAndDownload.h"
#include "server/src/dispatch/ServerCallBack.h"

namespace {

constexpr char kTransferPath[] = "/lumoraApp/devapp/IUploadAndDownload";

using AddDelivered = Delivered<ADDOFFLINERET>;
using ListDelivered = Delivered<std::vector<OFFLINE>>;

class OfflineTest : public DiskTest {
 protected:
  static int Add(const std::wstring& url) {
    ADDOFFLINERET ret;
    return CIUploadAndDownload::addOffLineTask({Account(), url}, ret, false);
  }

  static std::vector<OFFLINE> List(int status = -1, int start = 1, int end = 100, int* result = nullptr) {
    GETOFFLINERET ret;
    const int rc = CIUploadAndDownload::getOffLine({Account(), status, start, end}, ret, false);
    if (result) *result = rc;
    return ret.vecOffline;
  }
};

// Before Init the requests still go to the engine, which cannot send to the empty
// address: the synchronous form reads the missing reply (-50), the asynchronous one reports
// the transport's failure to its callback.
TEST(OfflineNotInit, EngineCannotSendToTheEmptyAddress) {
  EXPECT_IN_FRESH_PROCESS([] {
    ListDelivered::Reset();
    CServerCallBack::AddCallback(AsCallback(&ListDelivered::On), EN_OFFLINE_GET);
    ADDOFFLINERET ret;
    GETOFFLINERET list;
    list.lpFunction = &ListDelivered::On;
    const bool sync = CIUploadAndDownload::addOffLineTask({L"1", L"http://a.example/f"}, ret, false) == -50;
    const int queued = CIUploadAndDownload::getOffLine({L"1", -1, 1, 10}, list, true);
    const bool async = queued == -1 || (ListDelivered::Wait() && ListDelivered::Result() != 0);
    return sync && async && ServiceTest::Requests(kTransferPath).empty();
  }());
}

// The add request: the declaration and the document with no break, an ampersand of the
// address escaped, and the task listed afterwards under the address's file name.
TEST_F(OfflineTest, AddedTaskIsListed) {
  ASSERT_EQ(Add(L"https://files.example/dir/movie.mkv?a=1&b=2"), 0);
  const std::string body = Bodies(kTransferPath).back();
  EXPECT_EQ(body, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><addOffLineTask><MSISDN>" + std::string(kAccount) +
                      "</MSISDN><url>https://files.example/dir/movie.mkv?a=1&amp;b=2</url></addOffLineTask>");
  int result = -9;
  const std::vector<OFFLINE> tasks = List(-1, 1, 100, &result);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].decodeUrl, L"https://files.example/dir/movie.mkv?a=1&b=2");
  EXPECT_EQ(tasks[0].ctnName, L"movie.mkv");
  EXPECT_EQ(tasks[0].contentID.size(), 20u);
  EXPECT_EQ(tasks[0].urlHash.size(), 32u);
  EXPECT_EQ(tasks[0].state, L"0");
  EXPECT_EQ(tasks[0].dlUrl, L"");
}

// An address the service cannot fetch is refused with its code.
TEST_F(OfflineTest, UnfetchableAddressIsRefused) {
  EXPECT_NE(Add(L"file:///etc/passwd"), 0);
  EXPECT_NE(Add(L"http://a.example/with blank"), 0);
  EXPECT_TRUE(List().empty());
}

// Pages and the status filter of the list; an update changes the state of the tasks it
// names, in a body that lists their five fields and ends in CR LF.
TEST_F(OfflineTest, ListPagesAndUpdates) {
  for (const wchar_t* url : {L"http://a.example/1", L"http://a.example/2", L"http://a.example/3"}) {
    ASSERT_EQ(Add(url), 0);
  }
  const std::vector<OFFLINE> all = List();
  ASSERT_EQ(all.size(), 3u);
  ASSERT_EQ(List(-1, 2, 2).size(), 1u);
  EXPECT_EQ(List(-1, 2, 2)[0].contentID, all[1].contentID);

  UPDATEOFFLINERET ret;
  ASSERT_EQ(CIUploadAndDownload::updateOffLineTask({{all[0], all[2]}, Account(), 2}, ret, false), 0);
  const std::string body = Bodies(kTransferPath).back();
  EXPECT_EQ(body.substr(body.size() - 2), "\r\n");
  plat::XmlCursor xml = LastDocument(kTransferPath);
  ASSERT_TRUE(xml.FindElem(L"updateOffLineTask"));
  ASSERT_TRUE(xml.FindChildElem(L"array"));
  EXPECT_EQ(xml.GetChildAttrib(L"length"), L"2");
  xml.IntoElem();
  ASSERT_TRUE(xml.FindChildElem(L"offline"));
  xml.IntoElem();
  std::vector<std::wstring> names;
  while (xml.FindChildElem()) names.push_back(xml.GetChildTagName());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"contentID", L"dlUrl", L"decodeUrl", L"urlHash", L"priority"}));

  const std::vector<OFFLINE> changed = List(2);
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0].contentID, all[0].contentID);
  EXPECT_EQ(changed[1].contentID, all[2].contentID);
  EXPECT_EQ(List(0).size(), 1u);
}

// An update naming a task the account does not have changes nothing.
TEST_F(OfflineTest, UpdateOfAnUnknownTaskChangesNothing) {
  ASSERT_EQ(Add(L"http://a.example/1"), 0);
  OFFLINE unknown = List()[0];
  OFFLINE known = unknown;
  unknown.contentID = L"00039999999999999999";
  UPDATEOFFLINERET ret;
  EXPECT_NE(CIUploadAndDownload::updateOffLineTask({{known, unknown}, Account(), 5}, ret, false), 0);
  EXPECT_EQ(List(5).size(), 0u);
}

// The asynchronous forms: the callbacks filed under 4001 and 4002 get the result and, for
// the list, the tasks.
TEST_F(OfflineTest, AsyncCallbacks) {
  AddDelivered::Reset();
  ListDelivered::Reset();
  CServerCallBack::AddCallback(AsCallback(&AddDelivered::On), EN_OFFLINE_ADD);
  CServerCallBack::AddCallback(AsCallback(&ListDelivered::On), EN_OFFLINE_GET);
  ADDOFFLINERET add;
  add.lpFunction = &AddDelivered::On;
  ASSERT_EQ(CIUploadAndDownload::addOffLineTask({Account(), L"http://a.example/x.zip"}, add, true), 0);
  ASSERT_TRUE(AddDelivered::Wait());
  EXPECT_EQ(AddDelivered::Result(), 0);
  GETOFFLINERET list;
  list.lpFunction = &ListDelivered::On;
  ASSERT_EQ(CIUploadAndDownload::getOffLine({Account(), -1, 1, 10}, list, true), 0);
  ASSERT_TRUE(ListDelivered::Wait());
  EXPECT_EQ(ListDelivered::Result(), 0);
  ASSERT_EQ(ListDelivered::Last().size(), 1u);
  EXPECT_EQ(ListDelivered::Last()[0].ctnName, L"x.zip");
  EXPECT_TRUE(list.vecOffline.empty());
}

// The list reader: tasks in document order with fields in any order; the announced count
// decides between 0 and 1; envelope failures come first.
TEST(OfflineReader, ListReplies) {
  const std::wstring task = L"<offLine><ctnName>n</ctnName><contentID>c</contentID><dlUrl>d</dlUrl></offLine>";
  struct Case {
    std::wstring reply;
    int result;
    std::size_t tasks;
  } cases[] = {
      {L"<result resultCode=\"0\"><array length=\"3\">" + task + task + task + L"</array></result>", 0, 3},
      {L"<result resultCode=\"0\"><array length=\"3\">" + task + task + L"</array></result>", 1, 2},
      {L"<result resultCode=\"0\"><array length=\"0\"/></result>", 0, 0},
      {L"<result resultCode=\"0\"/>", 0, 0},
      {L"<result><array length=\"1\">" + task + L"</array></result>", 0, 1},
      {L"<result resultCode=\"9304\"><array length=\"1\">" + task + L"</array></result>", 9304, 0},
      {L"", -50, 0},
      {L"<html/>", -50, 0},
  };
  for (const Case& c : cases) {
    std::vector<OFFLINE> tasks;
    EXPECT_EQ(CIUploadAndDownload::ParseGetOfflineResponse(c.reply, tasks), c.result) << plat::ToUtf8(c.reply);
    ASSERT_EQ(tasks.size(), c.tasks) << plat::ToUtf8(c.reply);
    if (!tasks.empty()) {
      EXPECT_EQ(tasks[0].contentID, L"c");
      EXPECT_EQ(tasks[0].ctnName, L"n");
      EXPECT_EQ(tasks[0].dlUrl, L"");
      EXPECT_EQ(tasks[0].state, L"");
    }
  }
}

}  // namespace
