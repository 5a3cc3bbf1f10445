#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "service/DiskFixture.h"
#include "http/httpx/HttpX.h"
#include "plat/Event.h"
#include "server/src/disk/ICatalog.h"
#include "server/src/dispatch/ServerCallBack.h"

namespace {

using CatalogAsync = DiskTest;

// The callbacks of the result-only form (the deletion).
struct ResultOnly {
  static inline std::atomic<int> result{0};
  static inline std::atomic<int> calls{0};
  static inline plat::Event done{plat::Event::Mode::Manual};
  static void On(int r) {
    result = r;
    ++calls;
    done.Set();
  }
};

// A listing with a callback returns at once; the dispatcher reads the page on an engine
// thread into a fresh record that carries the user data.
TEST_F(CatalogAsync, ListingThroughDispatcher) {
  using Got = Delivered<tagGetDiskRet>;
  Got::Reset();
  MakeFolder(Root(), L"Seen");
  CServerCallBack::AddCallback(AsCallback(&Got::On), EN_CATALOG_LS);
  int tag = 0;
  tagGetDiskParam param;
  param.MSISDN = Account();
  param.catalogID = Root();
  tagGetDiskRet mine;
  ASSERT_EQ(CICatalog::GetDisk(param, mine, &Got::On, &tag), 0);
  ASSERT_TRUE(Got::Wait());
  EXPECT_EQ(Got::Result(), 0);
  EXPECT_EQ(Got::Last().pUserData, &tag);
  EXPECT_EQ(Got::Last().nodeCount, L"5");
  EXPECT_NE(Got::Thread(), std::this_thread::get_id());
  EXPECT_TRUE(mine.catalogList.empty());
}

// The deletion's callback takes the result alone; the multi-creation's record carries the
// callback itself.
TEST_F(CatalogAsync, ResultOnlyAndCallbackMember) {
  ResultOnly::done.Reset();
  CServerCallBack::AddCallback(reinterpret_cast<void*>(&ResultOnly::On), EN_CATALOG_REMOVE);
  DELCATALOGRET del;
  del.lpFunction = &ResultOnly::On;
  ASSERT_EQ(CICatalog::delCatalogContent({Account(), {L"00019700101000000054"}, {}}, del, true), 0);
  ASSERT_EQ(ResultOnly::done.Wait(10000), plat::WAIT_OBJECT_0);
  EXPECT_EQ(ResultOnly::result, 204009517);

  using Got = Delivered<tagCreatMultiCatalogRet>;
  Got::Reset();
  CServerCallBack::AddCallback(AsCallback(&Got::On), EN_CATALOG_CREATEMULTICATALOG);
  tagCreatMultiCatalogRet multi;
  multi.lpFunction = &Got::On;
  ASSERT_EQ(CICatalog::creatMultiCatalog({Account(), {{Root(), {L"x"}, L""}}}, multi, true), 0);
  ASSERT_TRUE(Got::Wait());
  EXPECT_EQ(Got::Result(), 0);
  EXPECT_EQ(Got::Last().lpFunction, &Got::On);
  ASSERT_EQ(Got::Last().ctlgNodeList.size(), 1u);
  EXPECT_TRUE(multi.ctlgNodeList.empty());
}

// Scripted faults reach both roads: a server code asynchronously (empty record, user data
// kept), a connection dropped mid-reply synchronously (the transport's code, record kept).
TEST_F(CatalogAsync, Faults) {
  using Got = Delivered<tagGetWholeCatalogRet>;
  Got::Reset();
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kCatalogPath, 9304).Root("getWholeCatalog")));
  CServerCallBack::AddCallback(AsCallback(&Got::On), EN_CATALOG_GETWHOLE);
  tagGetWholeCatalogRet whole;
  whole.lpFunction = &Got::On;
  int tag = 0;
  ASSERT_EQ(CICatalog::GetWholeCatalog({Account()}, whole, true, &tag), 0);
  ASSERT_TRUE(Got::Wait());
  EXPECT_EQ(Got::Result(), 9304);
  EXPECT_EQ(Got::Last().pUserData, &tag);
  EXPECT_TRUE(Got::Last().catalogID.empty());

  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Drop(kCatalogPath, 40).Root("getDisk")));
  tagGetDiskParam param;
  param.catalogID = Root();
  tagGetDiskRet page;
  page.nodeCount = L"kept";
  const int rc = CICatalog::GetDisk(param, page, nullptr, nullptr);
  EXPECT_NE(rc, 0);
  EXPECT_NE(rc, -50);
  EXPECT_EQ(page.nodeCount, L"kept");
}

// A refused asynchronous request is -1 and never calls back; the ignore-event flag goes
// with its request only.
TEST_F(CatalogAsync, RefusedAndIgnoreEvent) {
  using Got = Delivered<tagCreateCatalogRet>;
  Got::Reset();
  CServerCallBack::AddCallback(AsCallback(&Got::On), EN_CATALOG_MKDIR);
  tagCreateCatalogParam param;
  param.parentCatalogID = Root();
  param.newCatalogName = L"Quiet";
  param.bIgnoreEvent = true;
  tagCreateCatalogRet ret;
  ret.lpFunction = &Got::On;
  CHttpX::StopReq(1);
  EXPECT_EQ(CICatalog::CreateCatalog(param, ret, true), -1);
  CHttpX::StopReq(0);
  EXPECT_EQ(Got::Calls(), 0);
  ASSERT_EQ(CICatalog::CreateCatalog(param, ret, false), 0);
  param.newCatalogName = L"Loud";
  param.bIgnoreEvent = false;
  ASSERT_EQ(CICatalog::CreateCatalog(param, ret, false), 0);
  const auto sent = Requests(kCatalogPath);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Header("x-EventID"), "IGNORE_EVENT");
  EXPECT_EQ(sent[1].Header("x-EventID"), "");
}

}  // namespace
