#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "QuorelSdk/SdkContent.h"
#include "http/httpx/HttpX.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "sdk/FilingTable.h"
#include "sdk/Requests.h"
#include "sdk/SdkFixture.h"
#include "server/src/aas/Aas.h"

namespace {


class ContentTest : public SdkTest {};

// The callback forms of the content exports that take the record by pointer, handed on to
// Delivered<Record>.
template <class Record>
void ByPointer(int result, Record* record) {
  Delivered<Record>::On(result, *record);
}

void FileWithData(int result, tagGetContentInfoRet* record, void* userData) {
  Delivered<tagGetContentInfoRet>::OnWithData(result, *record, userData);
}

// Each asynchronous export files its callback under its operation's code: a null one too
// ("always"), or only a given one.
TEST_F(ContentTest, CallbacksAreFiledUnderTheOperationCodes) {
  tagUpdateContentInfoRet unused;
  const std::vector<FilingRow> rows = {
      {"getFile", [](void* p) { return getFile({}, reinterpret_cast<tagGetContentInfoRet::Callback>(p), nullptr); }, 2000, true},
      {"updateFile", [&](void* p) { return updateFile({}, unused, reinterpret_cast<void (*)(int, tagUpdateContentInfoRet*)>(p), nullptr); }, 2001, false},
      {"updateMultiFile", [](void* p) { return updateMultiFile({}, reinterpret_cast<void (*)(int, tagUpdateMultiContentInfoRet*)>(p)); }, 2006, true},
      {"getThumbnails", [](void* p) { return getThumbnails({}, reinterpret_cast<void (*)(int, tagGetMutiCtnThbnlURLsRet*)>(p)); }, 2004, true},
      {"getFilesByType", [](void* p) { return getFilesByType({}, reinterpret_cast<void (*)(int, tagGetContentInfosByTypeRet*)>(p)); }, 2002, true},
      {"getFilesBySuffix", [](void* p) { return getFilesBySuffix({}, reinterpret_cast<void (*)(int, tagGetAllContentInfosBySuffixRet*)>(p)); }, 2003, true},
      {"GetCntNumGroupBySuffix", [](void* p) { return GetCntNumGroupBySuffix({}, reinterpret_cast<void (*)(int, const tagGetCntNumGroupBySuffixRet&)>(p)); }, 2005, true},
  };
  ExpectFilings(rows);  // filed, then refused: nothing reaches the emulator
  EXPECT_TRUE(Requests(kContentPath).empty());
}

// getFile delivers the file's record with the user data through the callback only;
// SyncGetFile fills the caller's record.
TEST_F(ContentTest, GetFileAsynchronouslyAndSynchronously) {
  using Got = Delivered<tagGetContentInfoRet>;
  Got::Reset();
  const std::wstring id = PutFile(Root(), "notes.txt", "some notes");
  ASSERT_FALSE(id.empty());
  int tag = 0;
  EXPECT_EQ(getFile({id, L"", Account(), L"", false}, &FileWithData, &tag), 0);
  ASSERT_TRUE(Got::Wait());
  EXPECT_EQ(Got::Result(), 0);
  EXPECT_EQ(Got::Last().contentName, L"notes.txt");
  EXPECT_EQ(Got::UserData(), &tag);
  tagGetContentInfoRet mine;
  EXPECT_EQ(SyncGetFile({id, L"", Account(), L"", false}, mine), 0);
  EXPECT_EQ(mine.contentName, L"notes.txt");
  EXPECT_EQ(Got::Calls(), 1);
}

// The thumbnail reply reaches its callback read as a list of thumbnail addresses.
TEST_F(ContentTest, ThumbnailsArriveAsAddressLists) {
  using Got = Delivered<tagGetMutiCtnThbnlURLsRet>;
  Got::Reset();
  const std::wstring id = PutFile(Root(), "photo.jpg", "not really a photo");
  tagGetMutiCtnThbnlURLsParam param;
  param.msisdn = Account();
  param.contentIDs = {id};
  param.picSize = {L"100"};
  EXPECT_EQ(getThumbnails(param, &ByPointer<tagGetMutiCtnThbnlURLsRet>), 0);
  ASSERT_TRUE(Got::Wait());
  EXPECT_EQ(Got::Result(), 0);
  ASSERT_EQ(Got::Last().array.size(), 1u);
  EXPECT_EQ(Got::Last().array[0].contentID, id);
  EXPECT_FALSE(Got::Last().array[0].url.empty());
}

// A rename without a callback is still sent (asynchronously, the second record untouched);
// with one, the reply and the user data reach it.
TEST_F(ContentTest, UpdateFileWithAndWithoutCallback) {
  const std::wstring id = PutFile(Root(), "old.txt", "text");
  tagUpdateContentInfoParam param;
  param.MSISDN = Account();
  param.contentID = id;
  param.contentName = L"quiet.txt";
  tagUpdateContentInfoRet unused;
  unused.contentName = L"untouched";
  EXPECT_EQ(updateFile(param, unused, nullptr, nullptr), 0);
  EXPECT_EQ(unused.contentName, L"untouched");
  EXPECT_TRUE(WaitForOperation(kContentPath, "updateContentInfo"));

  using Got = Delivered<tagUpdateContentInfoRet>;
  Got::Reset();
  int tag = 0;
  param.contentName = L"loud.txt";
  EXPECT_EQ(updateFile(param, unused, &ByPointer<tagUpdateContentInfoRet>, &tag), 0);
  ASSERT_TRUE(Got::Wait());
  EXPECT_EQ(Got::Result(), 0);
  EXPECT_EQ(Got::Last().contentName, L"loud.txt");
  EXPECT_EQ(Got::Last().pUserData, &tag);
}

// The content exports send the account's current session (here the application lock's,
// which changes without the request classes being initialised), except
// GetCntNumGroupBySuffix, which sends what the content class held.
TEST_F(ContentTest, AllButCountBySuffixSendTheCurrentSession) {
  int status = 0;
  ASSERT_EQ(CAas::setAppPwd(L"1357", status), 0);
  ASSERT_EQ(CAas::appLogin(L"1357", status), 0);
  const std::string session = plat::ToUtf8(CAas::GetAppSessionID());
  ASSERT_FALSE(session.empty());
  EXPECT_EQ(GetCntNumGroupBySuffix({Account(), L""}, nullptr), 0);
  ASSERT_TRUE(WaitForOperation(kContentPath, "getCntNumGroupBySuffix"));
  EXPECT_EQ(HeaderOfLast(kContentPath, "getCntNumGroupBySuffix", "x-app-sessionid"), "");
  tagGetContentInfosByTypeParam byType;
  byType.userMSISDN = Account();
  EXPECT_EQ(getFilesByType(byType, nullptr), 0);
  ASSERT_TRUE(WaitForOperation(kContentPath, "getContentInfosByType"));
  EXPECT_EQ(HeaderOfLast(kContentPath, "getContentInfosByType", "x-app-sessionid"), session);
  EXPECT_EQ(CAas::appLogout(status), 0);
}

// Md5CalFile writes the 32 digits and a terminator and nothing beyond, whatever the buffer
// held; an unreadable file leaves it empty; a null path or buffer writes nothing.
TEST_F(ContentTest, Md5CalFileWritesWithinItsBuffer) {
  const std::string file = plat::JoinPath(plat::DataDir(), "md5-source.txt");
  std::ofstream(file, std::ios::binary) << "hello";
  const std::wstring path = plat::FromUtf8(file);
  const std::wstring missing = plat::FromUtf8(plat::JoinPath(plat::DataDir(), "no-such-file"));
  constexpr std::size_t kBuffer = 40;
  constexpr wchar_t kFill = L'#';
  struct Case {
    const char* name;
    const wchar_t* path;
    bool buffer;
    std::wstring written;  // the text before the terminator
    bool terminated;
  } cases[] = {
      {"readable", path.c_str(), true, L"5D41402ABC4B2A76B9719D911017C592", true},
      {"unreadable", missing.c_str(), true, L"", true},
      {"null path", nullptr, true, L"", false},
      {"null buffer", path.c_str(), false, L"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring buffer(kBuffer, kFill);
    Md5CalFile(c.path, c.buffer ? buffer.data() : nullptr);
    EXPECT_EQ(buffer.substr(0, c.written.size()), c.written);
    if (c.terminated) {
      EXPECT_EQ(buffer[c.written.size()], L'\0');
    }
    const std::size_t untouched = c.terminated ? c.written.size() + 1 : 0;
    EXPECT_TRUE(std::all_of(buffer.begin() + untouched, buffer.end(), [](wchar_t ch) { return ch == kFill; }));
  }
}

}  // namespace
