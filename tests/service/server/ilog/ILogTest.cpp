#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "service/DiskFixture.h"
#include "service/LogFixture.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/XmlCursor.h"
#include "server/src/aas/Aas.h"
#include "server/src/ilog/ILog.h"
#include "server/src/config/IConfig.h"
#include "server/src/ilog/OprLogQueue.h"
#include "server/src/ilog/OprLogUploader.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "support/ManualClock.h"
#include "support/ProcessClockScope.h"
#include "text/NumberText.h"

namespace {

constexpr char kBatchPath[] = "/lumoraApp/devapp/ILog";
constexpr char kRecordPath[] = "/lumoraApp/lumoraApp/devapp/ILog";
constexpr wchar_t kXSource[] = L"x-SourceApp:OrvaneMgr\r\n";
constexpr wchar_t kOwner[] = L"13911112222";

struct Stored {
  std::string form;
  std::wstring text;
};

// What the emulator stored, oldest first.
std::vector<Stored> StoredRecords() {
  plat::XmlCursor xml;
  xml.SetDoc(plat::FromUtf8(ServiceTest::Hook("oprlog")));
  std::vector<Stored> records;
  if (!xml.FindElem(L"records")) return records;
  while (xml.FindChildElem(L"record")) records.push_back({plat::ToUtf8(xml.GetChildAttrib(L"form")), xml.GetChildData()});
  return records;
}

// The stored records once there are at least count of them, or after 10 s.
std::vector<Stored> WaitForStored(std::size_t count) {
  std::vector<Stored> records = StoredRecords();
  for (int i = 0; i < 100 && records.size() < count; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    records = StoredRecords();
  }
  return records;
}

// True once path is gone, false when it is still there after 5 s: the worker drops a batch
// only after the reply, which may come a little after the service stored it.
bool GoneSoon(const std::string& path) {
  for (int i = 0; i < 100 && plat::FileExists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return !plat::FileExists(path);
}

// The queue of this process's home, for writing records as a previous run left them.
COprLogQueue& HomeQueue() {
  static COprLogQueue queue(plat::JoinPath(plat::DataDir(), "OrvaneReport"));
  return queue;
}

tagUserBehaviorLog Record(const std::wstring& key) {
  tagUserBehaviorLog log;
  log.key = key;
  log.owner = kOwner;
  log.reqChunnel = L"10000032";
  log.devType = L"PC";
  log.xSource = L"OrvaneMgr";
  return log;
}

// The elements of a record text, in order, as name=value.
std::vector<std::wstring> Elements(const std::wstring& text) {
  plat::XmlCursor xml;
  std::vector<std::wstring> elements;
  if (!xml.SetDoc(L"<r>" + text + L"</r>") || !xml.FindElem(L"r")) return elements;
  while (xml.FindChildElem()) elements.push_back(xml.GetChildTagName() + L"=" + xml.GetChildData());
  return elements;
}

using ExDelivered = Delivered<tagRecordOprLogExRet>;

class ILogTest : public DiskTest {
 protected:
  static int SendBatch(const std::vector<std::wstring>& texts) {
    tagRecordOprLogExRet ret;
    return CILog::RecordOprLogEx({texts}, ret, false);
  }
};

// Before Init the requests answer -2 and send nothing, while queueing works and waits: the
// worker waits for the service's start without a time-out of the process clock.
TEST(ILogNotInit, RequestsRefuseQueueingWaits) {
  EXPECT_IN_FRESH_PROCESS([] {
    support::ManualClock clock;
    support::ProcessClockScope scope(clock);
    tagRecordOprLogExRet exRet;
    tagRecordOprLogRet ret;
    tagUserBehaviorLog log = Record(L"Mgr.Lock.ForgetMima");
    const bool refused = CILog::RecordOprLogEx({{L"<key>a</key>"}}, exRet, false) == -2 &&
                         CILog::RecordOprLogEx({{L"<key>a</key>"}}, exRet, true) == -2 &&
                         CILog::RecordOprLog({}, ret, false) == -2;
    const bool queued = CILog::RecordOprLogExAndXml(log, true) == 0;
    bool passed = clock.AwaitWaits(1);
    clock.Advance(COprLogUploader::kPassMs);
    passed = passed && clock.AwaitSettled() && clock.WaitsBegun() == 1;  // it waits for the service
    CILog::StopWorkingThread();
    return passed && refused && queued && plat::FileExists(HomeQueue().QueuePath()) &&
           ServiceTest::Requests(kBatchPath).empty() && ServiceTest::Requests(kRecordPath).empty();
  }());
}

// The header block: credential and device of the session, no session or Accept line; a
// device id holding CR LF stays one value and adds no header line of its own.
TEST_F(ILogTest, HeaderBlockOfTheSession) {
  ASSERT_EQ(SendBatch({L"<key>a</key>"}), 0);
  CILog::InitILog(Account(), HttpsUrl("/lumoraApp"), plat::FromUtf8(kToken), L"dev\r\nX-Injected: 1");
  ASSERT_EQ(SendBatch({L"<key>b</key>"}), 0);
  const auto sent = Requests(kBatchPath);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Header("x-deviceID"), kDevice);
  EXPECT_EQ(sent[0].Header("Content-Type"), "text/xml");
  EXPECT_EQ(sent[0].Header("pragma"), "no-cache");
  EXPECT_NE(sent[0].Header("Accept"), "text/xml");
  EXPECT_EQ(sent[0].Header("x-app-sessionid"), "");
  EXPECT_EQ(sent[1].Header("x-deviceID").rfind("dev", 0), 0u);
  EXPECT_NE(sent[1].Header("x-deviceID").find("X-Injected"), std::string::npos);
  EXPECT_EQ(sent[1].Header("X-Injected"), "");
}

// The record text: the caller's two time fields set to the process clock's local time as 14
// digits, fields in their order with the client's own version, system name and x-source,
// empty ones left out, values escaped.
TEST_F(ILogTest, RecordTextOfOneRecord) {
  support::ManualClock clock(1000, 1700000000);
  support::ProcessClockScope scope(clock);
  const plat::SYSTEMTIME at = plat::ToLocalSystemTime(1700000000);
  CAas::AddHttpHeader(kXSource);
  tagUserBehaviorLog log = Record(L"Term.Mgr.ReceiveShare");
  log.oprStartTime = L"old";
  log.other = L"a<b]]>c&d";
  log.oprCount = L"3";
  log.userAgent = L"never sent";
  log.os = L"never sent";
  log.clientVer = L"never sent";
  log.reserved = L"never sent";
  const std::wstring text = CILog::RecordOprLogExXml(log);
  EXPECT_EQ(log.oprStartTime, FormatWString(L"%04d%02d%02d%02d%02d%02d", at.wYear, at.wMonth, at.wDay, at.wHour,
                                            at.wMinute, at.wSecond));
  EXPECT_EQ(log.time, log.oprStartTime);
  EXPECT_EQ(text.find(L"]]>"), std::wstring::npos);
  const std::wstring version = CIConfig::GetConfigParam()->Version;
  std::vector<std::wstring> expected = {L"key=Term.Mgr.ReceiveShare", L"oprStartTime=" + log.time,
                                        L"time=" + log.time,            L"owner=" + Account(),
                                        L"reqChunnel=10000032",         L"other=a<b]]>c&d",
                                        L"userAgent=" + version,        L"oprCount=3",
                                        L"devType=PC"};
  if (!CAas::getSystemName().empty()) expected.push_back(L"os=" + CAas::getSystemName());
  expected.push_back(L"clientVer=" + version);
  expected.push_back(L"xSource=x-SourceApp:OrvaneMgr\n");  // the reader's line end
  EXPECT_EQ(Elements(text), expected);
}

// A record whose fields are all empty still says who sent it.
TEST_F(ILogTest, EmptyRecordKeepsTheClientsOwnElements) {
  CAas::AddHttpHeader(kXSource);
  tagUserBehaviorLog log;
  std::vector<std::wstring> names;
  for (const std::wstring& element : Elements(CILog::RecordOprLogExXml(log))) {
    names.push_back(element.substr(0, element.find(L'=')));
  }
  std::vector<std::wstring> expected = {L"oprStartTime", L"time", L"userAgent"};
  if (!CAas::getSystemName().empty()) expected.push_back(L"os");
  expected.insert(expected.end(), {L"clientVer", L"xSource"});
  EXPECT_EQ(names, expected);
}

// A batch on the wire: declaration, the count, one CDATA item per text in order; a text
// holding "]]>" reaches the service whole.
TEST_F(ILogTest, BatchOnTheWire) {
  const std::vector<std::wstring> texts = {L"<key>one</key>", L"<key>two</key><other>x]]>y</other>",
                                           L"<key>\u4E09</key>"};
  ASSERT_EQ(SendBatch(texts), 0);
  const std::vector<std::string> bodies = Bodies(kBatchPath);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].rfind("<?xml version='1.0' encoding='UTF-8' standalone='no' ?>\r\n<recordOprLogEx>", 0), 0u);
  plat::XmlCursor xml = LastDocument(kBatchPath);
  ASSERT_TRUE(xml.FindElem(L"recordOprLogEx"));
  ASSERT_TRUE(xml.FindChildElem(L"userBehaviorLog"));
  EXPECT_EQ(xml.GetChildAttrib(L"length"), L"3");
  const std::vector<Stored> stored = StoredRecords();
  ASSERT_EQ(stored.size(), 3u);
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(stored[i].text, texts[i]);
}

// The asynchronous form calls the callback filed under 8000 with the service's result.
TEST_F(ILogTest, AsyncCallbackGetsTheResult) {
  ExDelivered::Reset();
  CServerCallBack::AddCallback(AsCallback(&ExDelivered::On), EN_ILOG_RECORDOPRLOGEX);
  Emu().AddFault(support::EmulatorFault::Code(kBatchPath, 9304));
  tagRecordOprLogExRet ret;
  ret.lpFunction = &ExDelivered::On;
  ASSERT_EQ(CILog::RecordOprLogEx({{L"<key>a</key>"}}, ret, true), 0);
  ASSERT_TRUE(ExDelivered::Wait());
  EXPECT_EQ(ExDelivered::Result(), 9304);
  EXPECT_EQ(ExDelivered::Calls(), 1);
}

// The synchronous form reads even a failed exchange's empty reply: -1, as a reply
// without "result".
TEST_F(ILogTest, FailedExchangeReadsAsMissingResult) {
  Emu().AddFault(support::EmulatorFault::Drop(kBatchPath).Always());  // a retry on a fresh connection too
  EXPECT_EQ(SendBatch({L"<key>a</key>"}), -1);
  Emu().Reset();
  Emu().AddFault(support::EmulatorFault::Status(kBatchPath, 500));
  EXPECT_EQ(SendBatch({L"<key>a</key>"}), -1);
}

// Both readers: the result code of "result", 0 when it is absent or not a number, -1 when
// there is no "result".
TEST(ILogReaders, ResultCodes) {
  struct Case {
    const wchar_t* reply;
    int result;
  } cases[] = {
      {L"", -1},
      {L"<html><body>502</body></html>", -1},
      {L"<result/>", 0},
      {L"<result resultCode=\"abc\"/>", 0},
      {L"<result resultCode=\"0\"><x/></result>", 0},
      {L"<result resultCode=\"9304\"/>", 9304},
      {L"<result resultCode=\" -7x\"/>", -7},
  };
  for (const Case& c : cases) {
    tagRecordOprLogExRet exRet;
    tagRecordOprLogRet ret;
    EXPECT_EQ(CILog::ParseRecordOprLogExRet(c.reply, exRet), c.result) << plat::ToUtf8(c.reply);
    EXPECT_EQ(CILog::ParseRecordOprLogRet(c.reply, ret), c.result) << plat::ToUtf8(c.reply);
  }
}

// The older single record: its ten fields, empty ones included, to the second path.
TEST_F(ILogTest, SingleRecordOfTheOlderForm) {
  tagRecordOprLogParam param;
  param.key = L"Mgr.Old";
  param.owner = Account();
  param.reserved = L"never sent";
  param.other = L"a&b";
  tagRecordOprLogRet ret;
  ASSERT_EQ(CILog::RecordOprLog(param, ret, false), 0);
  plat::XmlCursor xml = LastDocument(kRecordPath);
  ASSERT_TRUE(xml.FindElem(L"recordOprLog"));
  std::vector<std::wstring> names;
  while (xml.FindChildElem()) names.push_back(xml.GetChildTagName());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"key", L"time", L"owner", L"uid", L"operated", L"caid", L"coid",
                                              L"share", L"reqChunnel", L"other"}));
  ASSERT_EQ(StoredRecords().size(), 1u);
  EXPECT_EQ(StoredRecords()[0].form, "record");
}

// Records a previous run left queued go out with the first record of this run, in their
// order, on the worker's first pass; the queue is empty afterwards.
TEST_F(ILogTest, WorkerUploadsWhatWasQueued) {
  EXPECT_IN_FRESH_PROCESS([] {
    tagUserBehaviorLog log = Record(L"Mgr.Now");
    HomeQueue().Append(L"<key>Mgr.Before.1</key>");
    HomeQueue().Append(L"<key>Mgr.Before.2</key>");
    if (CILog::RecordOprLogExAndXml(log, true) != 0) return false;
    const std::vector<Stored> stored = WaitForStored(3);
    return stored.size() == 3 && stored[0].text == L"<key>Mgr.Before.1</key>" &&
           stored[1].text == L"<key>Mgr.Before.2</key>" && stored[2].text.rfind(L"<key>Mgr.Now</key>", 0) == 0 &&
           ServiceTest::Requests(kBatchPath).size() == 1 && GoneSoon(HomeQueue().PendingPath()) &&
           !plat::FileExists(HomeQueue().QueuePath());
  }());
}

// The worker's first upload meets a fault; then 40 more records make the next batch go
// out. What the service stored and what is still queued, once it stored count records.
struct AfterFault {
  bool firstSent = false;    // the first batch was tried
  bool keptAfter = false;    // and still pending afterwards
  std::vector<Stored> stored;
  bool pendingGone = false;
  std::vector<std::wstring> waiting;
};

AfterFault UploadThroughFault(const support::EmulatorFault& fault, std::size_t count) {
  AfterFault after;
  ServiceTest::Emu().AddFault(fault);
  HomeQueue().Append(L"<key>Mgr.Before</key>");
  tagUserBehaviorLog first = Record(L"Mgr.First");
  CILog::RecordOprLogExAndXml(first, true);
  for (int i = 0; i < 100 && ServiceTest::Requests(kBatchPath).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  after.firstSent = !ServiceTest::Requests(kBatchPath).empty();
  after.keptAfter = plat::FileExists(HomeQueue().PendingPath());
  ServiceTest::Emu().Reset();
  for (int i = 0; i < 40; ++i) {
    tagUserBehaviorLog log = Record(L"Mgr.Later");
    CILog::RecordOprLogExAndXml(log, true);
  }
  after.stored = WaitForStored(count);
  after.pendingGone = GoneSoon(HomeQueue().PendingPath());
  HomeQueue().TakeBatch(&after.waiting);
  return after;
}

// A batch the service refused with a result code is dropped (and logged): the 40 records
// queued later go out on their own.
TEST_F(ILogTest, RefusedBatchIsDropped) {
  EXPECT_IN_FRESH_PROCESS([] {
    CLog::m_bStop = 0;
    CLog::Instance()->Init(L"ilog-refused.log", LOG_TRACE);
    const AfterFault after = UploadThroughFault(support::EmulatorFault::Code(kBatchPath, 9304), 40);
    QS_LOG(LOG_INFO, "ILogTest", L"marker");
    const std::string path = plat::ToUtf8(CLog::Instance()->GetLogFilePath());
    CLog::StopLogInstance(nullptr);
    const std::string log = WaitForFileText(path, "marker");
    return after.firstSent && after.stored.size() == 40 && after.stored[0].text.rfind(L"<key>Mgr.Later</key>", 0) == 0 &&
           after.pendingGone && after.waiting.empty() &&
           log.find("the service refused 2 records (result 9304); they are dropped") != std::string::npos;
  }());
}

// A batch whose exchange failed stays queued and goes out again, before the records queued
// later, on the pass after 40 more records.
TEST_F(ILogTest, FailedExchangeKeepsTheBatch) {
  EXPECT_IN_FRESH_PROCESS([] {
    // a retry on a fresh connection is dropped too
    const AfterFault after = UploadThroughFault(support::EmulatorFault::Drop(kBatchPath).Always(), 2);
    return after.firstSent && after.keptAfter && after.stored.size() == 2 &&
           after.stored[0].text == L"<key>Mgr.Before</key>" && after.pendingGone && after.waiting.size() == 40;
  }());
}

// Once stopped, the worker sends nothing more; records still go to the queue file. The
// stop joins the worker and no record starts another, so nothing can be sent later either.
TEST_F(ILogTest, StoppedWorkerSendsNothing) {
  EXPECT_IN_FRESH_PROCESS([] {
    CILog::StopWorkingThread();
    tagUserBehaviorLog log = Record(L"Mgr.AfterStop");
    const bool queued = CILog::RecordOprLogExAndXml(log, true) == 0;
    return queued && plat::FileExists(HomeQueue().QueuePath()) && ServiceTest::Requests(kBatchPath).empty();
  }());
}

}  // namespace
