#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/DiskFixture.h"
#include "plat/Text.h"
#include "server/src/user/IUser.h"
#include "server/src/dispatch/ServerCallBack.h"

namespace {

constexpr char kUserPath[] = "/lumoraApp/devapp/IUser";

using DiskInfoDelivered = Delivered<tagGetDiskInfoRet>;
using LoginLogDelivered = Delivered<tagGetLoginLogRet>;

class UserTest : public DiskTest {
 protected:
  static int DiskInfo(tagGetDiskInfoRet& ret) { return CIUser::GetDiskInfo({Account()}, ret, false, nullptr); }
};

// Before Init both operations answer -1 and send nothing; no callback follows.
TEST(UserNotInit, AnswersMinusOne) {
  EXPECT_IN_FRESH_PROCESS([] {
    DiskInfoDelivered::Reset();
    tagGetDiskInfoRet disk;
    disk.lpFunction = &DiskInfoDelivered::On;
    tagGetLoginLogRet log;
    const bool refused = CIUser::GetDiskInfo({L"1"}, disk, false, nullptr) == -1 &&
                         CIUser::GetDiskInfo({L"1"}, disk, true, nullptr) == -1 &&
                         CIUser::GetLoginLog({L"1", L"0"}, log, false) == -1;
    return refused && ServiceTest::Requests(kUserPath).empty() && DiskInfoDelivered::Calls() == 0;
  }());
}

// The quota of a fresh disk in megabytes; stored bytes lower the free size, rounded down.
TEST_F(UserTest, QuotaAndFreeSpace) {
  tagGetDiskInfoRet ret;
  ASSERT_EQ(DiskInfo(ret), 0);
  EXPECT_EQ(ret.diskSize, L"10240");
  EXPECT_EQ(ret.freeDiskSize, L"10240");
  ASSERT_FALSE(PutFile(Root(), "a.bin", std::string(1, 'x')).empty());
  ASSERT_EQ(DiskInfo(ret), 0);
  EXPECT_EQ(ret.freeDiskSize, L"10239");
  const std::string body = Bodies(kUserPath).back();
  EXPECT_EQ(body.rfind("<?xml version='1.0' encoding='UTF-8' standalone='no' ?><getDiskInfo><MSISDN>", 0), 0u);
}

// The header block: no session or Accept line, the session's credential and device.
TEST_F(UserTest, HeaderBlockOfTheSession) {
  tagGetDiskInfoRet ret;
  ASSERT_EQ(DiskInfo(ret), 0);
  const auto sent = Requests(kUserPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Header("x-deviceID"), kDevice);
  EXPECT_NE(sent[0].Header("Accept"), "text/xml");
  EXPECT_EQ(sent[0].Header("x-app-sessionid"), "");
  EXPECT_NE(sent[0].Header("Authorization"), "");
}

// Another account's quota is refused with the service's code and the record stays as it was.
TEST_F(UserTest, ForeignAccountIsRefused) {
  AddAccount("13900000001", "other-token");
  tagGetDiskInfoRet ret;
  ret.diskSize = L"kept";
  EXPECT_NE(CIUser::GetDiskInfo({L"13900000001"}, ret, false, nullptr), 0);
  EXPECT_EQ(ret.diskSize, L"kept");
}

// The asynchronous form: the callback filed under 301 gets the sizes and the user data.
TEST_F(UserTest, AsyncDiskInfoCallback) {
  DiskInfoDelivered::Reset();
  CServerCallBack::AddCallback(AsCallback(&DiskInfoDelivered::On), EN_CALLBACK_GETDISKINFO);
  tagGetDiskInfoRet ret;
  ret.lpFunction = &DiskInfoDelivered::On;
  int tag = 0;
  ASSERT_EQ(CIUser::GetDiskInfo({Account()}, ret, true, &tag), 0);
  ASSERT_TRUE(DiskInfoDelivered::Wait());
  EXPECT_EQ(DiskInfoDelivered::Result(), 0);
  EXPECT_EQ(DiskInfoDelivered::Last().diskSize, L"10240");
  EXPECT_EQ(DiskInfoDelivered::Last().pUserData, &tag);
  EXPECT_EQ(DiskInfoDelivered::Last().lpFunction, &DiskInfoDelivered::On);
  EXPECT_EQ(ret.diskSize, L"");
}

// A transfer failure of the asynchronous form reaches the callback as its status with an
// empty record.
TEST_F(UserTest, AsyncTransportFailure) {
  DiskInfoDelivered::Reset();
  CServerCallBack::AddCallback(AsCallback(&DiskInfoDelivered::On), EN_CALLBACK_GETDISKINFO);
  Emu().AddFault(support::EmulatorFault::Drop(kUserPath).Always());  // a retry on a fresh connection too
  tagGetDiskInfoRet ret;
  ret.lpFunction = &DiskInfoDelivered::On;
  ASSERT_EQ(CIUser::GetDiskInfo({Account()}, ret, true, nullptr), 0);
  ASSERT_TRUE(DiskInfoDelivered::Wait());
  EXPECT_NE(DiskInfoDelivered::Result(), 0);
  EXPECT_EQ(DiskInfoDelivered::Last().diskSize, L"");
}

// The disk-information reader: sizes in their order, missing ones left alone, the result
// code read as an integer where letters count as 0.
TEST(UserReaders, DiskInfo) {
  struct Case {
    const wchar_t* reply;
    int result;
    const wchar_t* free;
    const wchar_t* size;
  } cases[] = {
      {L"<result resultCode=\"0\"><diskInfo><freeDiskSize>5</freeDiskSize><diskSize>9</diskSize></diskInfo></result>",
       0, L"5", L"9"},
      {L"<result resultCode=\"0\"><diskInfo><diskSize>9</diskSize><freeDiskSize>5</freeDiskSize></diskInfo></result>",
       0, L"5", L"old"},
      {L"<result resultCode=\"0\"><diskInfo><diskSize>9</diskSize></diskInfo></result>", 0, L"old", L"9"},
      {L"<result resultCode=\"0\"/>", 0, L"old", L"old"},
      {L"<result resultCode=\"abc\"><diskInfo><diskSize>9</diskSize></diskInfo></result>", 0, L"old", L"9"},
      {L"<result><diskInfo><diskSize>9</diskSize></diskInfo></result>", 0, L"old", L"9"},
      {L"<result resultCode=\"9304\"><diskInfo><diskSize>9</diskSize></diskInfo></result>", 9304, L"old", L"old"},
      {L"<html>busy</html>", -50, L"old", L"old"},
      {L"", -50, L"old", L"old"},
  };
  for (const Case& c : cases) {
    tagGetDiskInfoRet ret;
    ret.freeDiskSize = ret.diskSize = L"old";
    EXPECT_EQ(CIUser::ParseGetDiskInfo(c.reply, ret), c.result) << plat::ToUtf8(c.reply);
    EXPECT_EQ(ret.freeDiskSize, c.free) << plat::ToUtf8(c.reply);
    EXPECT_EQ(ret.diskSize, c.size) << plat::ToUtf8(c.reply);
  }
}

// The log-in history reader: elements in any order, a missing one emptied, only the first
// entry read, the last field left alone.
TEST(UserReaders, LoginLog) {
  tagGetLoginLogRet ret;
  ret.statusText = L"old";
  ret.strReserved = L"kept";
  const wchar_t* reply =
      L"<result resultCode=\"0\"><loginLog><status>1</status><usr>u</usr><aasLoginID>7</aasLoginID>"
      L"<userID>id</userID></loginLog><loginLog><usr>second</usr><statusText>x</statusText></loginLog></result>";
  ASSERT_EQ(CIUser::ParseGetLoginLog(reply, ret), 0);
  EXPECT_EQ(ret.usr, L"u");
  EXPECT_EQ(ret.userID, L"id");
  EXPECT_EQ(ret.aasLoginID, L"7");
  EXPECT_EQ(ret.status, L"1");
  EXPECT_EQ(ret.statusText, L"");
  EXPECT_EQ(ret.strReserved, L"kept");
  EXPECT_EQ(CIUser::ParseGetLoginLog(L"<result resultCode=\"12\"/>", ret), 12);
  EXPECT_EQ(CIUser::ParseGetLoginLog(L"<root/>", ret), -50);
}

// The log-in history of the signed-in account from the service.
TEST_F(UserTest, LoginLogOfTheAccount) {
  tagGetLoginLogRet ret;
  ASSERT_EQ(CIUser::GetLoginLog({Account(), L"2"}, ret, false), 0);
  EXPECT_EQ(ret.usr, Account());
  EXPECT_EQ(ret.loginType, L"2");
  EXPECT_EQ(ret.clientIP, L"127.0.0.1");
  EXPECT_EQ(ret.status, L"1");
  EXPECT_EQ(ret.loginTime, L"");
  plat::XmlCursor xml = LastDocument(kUserPath);
  ASSERT_TRUE(xml.FindElem(L"getLoginLog"));
  ASSERT_TRUE(xml.FindChildElem(L"user"));
  ASSERT_TRUE(xml.FindChildElem(L"type"));
}

}  // namespace
