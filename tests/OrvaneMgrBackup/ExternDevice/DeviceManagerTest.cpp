/*
 * Runs a whole CExternDeviceManager against a fake device service and a fake cloud, with a pool
 * that is stopped beforehand so that no upload starts. Init gives the service its callbacks; the
 * test then announces the device through them, asks for its files to be prepared and watches the
 * item through ViewItem. Progress is made in the background, so the tests poll for a state instead
 * of expecting it at once. The fixture's device, folder and photo point at one another and have to
 * outlive the manager, which is a local of each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Database/Backup/CBackupDB.h"
#include "ExternDevice/CExternDeviceManager.h"
#include "FTLPool/FTLPool.h"
#include "FakeBackupService.h"
#include "FakeProcessor.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

// The device service as the manager meets it: keeps the callbacks, copies by writing the
// target, answers everything else at once.
class FakeDeviceService final : public IInterface {
 public:
  // Copies the callback table out of the variant, because the tests call it long after Init has
  // returned. Before Init the table has only its default values.
  plat::HRESULT Init(plat::VARIANT param) override {
    callbacks = *static_cast<tagExternDeviceCallBack*>(param.byref);
    return plat::S_OK;
  }
  plat::HRESULT GetAllDevices(plat::VARIANT*) override { return plat::S_OK; }
  plat::HRESULT GetDevicesFiles(plat::VARIANT*) override { return plat::S_OK; }
  plat::HRESULT MonitorDevices() override { return plat::S_OK; }
  plat::HRESULT StopMonitor() override { return plat::S_OK; }
  // Ignores the source and writes five bytes to the target, which agrees with the photo's llSize
  // of 5 and is what the second test reads back from the cache.
  plat::HRESULT CopyFile2Des(plat::VARIANT, plat::VARIANT target) override {
    support::WriteFile(plat::ToUtf8(static_cast<const wchar_t*>(target.byref)), "photo");
    return plat::S_OK;
  }
  // Answers S_FALSE and fills in neither size nor bytes.
  plat::HRESULT LoadFileToMemory(plat::VARIANT, std::uint64_t*, std::uint8_t*) override { return plat::S_FALSE; }
  plat::HRESULT FreeDevice(plat::VARIANT*) override { return plat::S_OK; }
  plat::HRESULT IsThisDevice(plat::VARIANT*) override { return plat::S_OK; }
  plat::HRESULT Reflash() override { return plat::S_OK; }
  void Release() override {}

  tagExternDeviceCallBack callbacks;
};

// Checks the condition before the deadline, so a state already reached returns without a sleep.
// The steady clock keeps the limit right when the system time is changed.
bool Within30s(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class DeviceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.InitDatabase(home.File("autoBackup.db")));
    tagCatalogInfo parent;
    parent.catalogID = L"P";
    parent.catalogName = L"来自PC的备份图片";
    tagCatalogInfo folder;
    folder.catalogID = L"D";
    folder.catalogName = L"来自-U盘-DATA";
    folder.parentCatalogID = L"P";
    // Answers are listed in the order of the requests: first the parent folder, then the device
    // folder below it. The second test relies on this when it edits index 1 and appends a third.
    service.createAnswers = {{0, parent}, {0, folder}};
    FakeBackupService::Page page;
    page.reply.catalogInfoList = {folder};
    page.reply.syncToken = L"1";
    page.reply.completed = 1;
    service.pages = {page};
    // This id, not the label, ties things together: tasks name it in BACKUP_DIR, ViewItem looks
    // the item up by it and the cache folder is called after it.
    device.strDeviceId = L"SN&1";
    device.strLabel = L"DATA";
    device.strRootPath = L"/media/u/DATA";
    device.nDeviceType = DEVICE_REMOVABLE;
    device.bRemoved = 0;
    root.strPath = device.strRootPath;
    root.pDevice = &device;
    photo.strName = L"a.jpg";
    photo.llSize = 5;
    photo.pFolder = &root;
    // Becomes the key of the photo's task, which is why the first test looks for 7 in the maps.
    photo.llSeq = 7;
    root.vecFiles = {&photo};
    device.vecRootFolders = {&root};
  }

  support::TempHome home;
  CBackupDB db;
  FakeBackupService service;
  FakeBackupWindow window;
  // Declared after the database, service and window it points to, so it is destroyed before them.
  COrvaneMgrBackupApp app{{L"13800000000", L"", &db, &service, &service, &window, {}}, plat::SystemClock()};
  FakeDeviceService periph;
  tagDeviceInfo device;
  tagDeviceFolder root;
  tagDeviceFile photo;
};

// A task the device pool refuses goes back to its item, to run later, instead of being lost
// with the item waiting for it for ever; a task of a type no object runs fails once instead
// of being taken again and again.
TEST_F(DeviceManagerTest, RefusedAndUnknownTasksAreNotLost) {
  backup::FTLPool pool(plat::SystemClock());
  pool.Stop(1000);  // refuses every task
  CExternDeviceManager::Setup setup;
  setup.app = &app;
  setup.rootId = L"ROOT";
  setup.cacheDir = plat::FromUtf8(home.File("cache"));
  setup.service = &periph;
  setup.pool = &pool;
  // Comes after the pool, whose address it was given, so the manager is destroyed first.
  CExternDeviceManager manager(setup);
  ASSERT_EQ(manager.Init(), 1);
  const std::int32_t arrived = DEVICE_ARRIVED;
  ASSERT_TRUE(periph.callbacks.DeviceNotifyCallBack(&device, &arrived));
  tagBackupTask odd;
  // Key 1 does not collide with the photo's 7, so the item holds two separate tasks.
  odd.ID = 1;
  odd.TASK_TYPE = 9;
  odd.BACKUP_DIR = device.strDeviceId;
  ASSERT_TRUE(manager.AddTaskToItem(odd));
  ASSERT_TRUE(manager.PreTransportFiles(&device));
  CExternDeviceItem view;
  // Each poll refreshes view with the item's present state; key 1 in the failed map shows that the
  // unknown type has been dealt with.
  ASSERT_TRUE(Within30s([&] { return manager.ViewItem(device.strDeviceId, view) && view.m_mapFailed.count(1) == 1; }));
  // That a task is not lost cannot be polled for, so a fixed wait gives the dispatch time to offer
  // the photo to the pool.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the dispatch tries the pool
  ASSERT_TRUE(manager.ViewItem(device.strDeviceId, view));
  EXPECT_EQ(view.m_nState, EXTERN_ITEM_RUNNING);
  // The odd task and the photo make 2; the failure alone counts as done, so 1 of 2 leaves the run
  // open.
  EXPECT_EQ(view.m_nTaskCount, 2);
  EXPECT_EQ(view.m_nDoneCount, 1);
  // The view may be taken while the photo is being offered to the pool, when it sits in the
  // running map instead of the pending one. Only the sum is fixed.
  EXPECT_EQ(view.m_mapPending.size() + view.m_mapRunning.size(), 1u);
  EXPECT_TRUE(view.m_mapPending.count(7) == 1 || view.m_mapRunning.count(7) == 1);
  EXPECT_TRUE(manager.Stop());
  EXPECT_EQ(CExternDeviceManager::GetInstance(), nullptr);
}

// A fixed disk's photos go below a folder named after its label, made one safe name for the
// cloud and the cache alike: the folder's task comes first and the photo's paths follow it.
TEST_F(DeviceManagerTest, FixedDiskLabelIsOneSafeFolder) {
  backup::FTLPool pool(plat::SystemClock());
  pool.Stop(1000);  // keeps the photo's task pending
  device.nDeviceType = DEVICE_FIXED;
  // The label reads a:b\.. and both the colon and the backslash become underscores, giving a_b_..
  // as one name. Its dots may stay, since the whole name is not a parent reference.
  device.strLabel = L"a:b\\..";
  root.strPath = device.strRootPath + L"/a:b_..";  // as the service names it
  tagCatalogInfo labelFolder;
  labelFolder.catalogID = L"L";
  labelFolder.catalogName = L"a_b_..";
  service.createAnswers.push_back({0, labelFolder});
  // A fixed disk without a brand gets a folder name without its label. The create answer and the
  // listed page must agree on it, as a scan takes a folder listed under another name for a renamed
  // one.
  service.createAnswers[1].second.catalogName = L"来自-移动硬盘";
  service.pages.front().reply.catalogInfoList.front().catalogName = L"来自-移动硬盘";
  CExternDeviceManager::Setup setup;
  setup.app = &app;
  setup.rootId = L"ROOT";
  setup.cacheDir = plat::FromUtf8(home.File("cache"));
  setup.service = &periph;
  setup.pool = &pool;
  CExternDeviceManager manager(setup);
  ASSERT_EQ(manager.Init(), 1);
  const std::int32_t arrived = DEVICE_ARRIVED;
  ASSERT_TRUE(periph.callbacks.DeviceNotifyCallBack(&device, &arrived));
  ASSERT_TRUE(manager.PreTransportFiles(&device));
  CExternDeviceItem view;
  // The one finished task is the label folder's; the photo cannot finish with the pool stopped.
  ASSERT_TRUE(Within30s([&] { return manager.ViewItem(device.strDeviceId, view) && view.m_nDoneCount == 1; }));
  // Parent, device folder and label folder, in that order, so index 2 is the label folder and its
  // parent is the device folder D.
  ASSERT_EQ(service.creates.size(), 3u);
  EXPECT_EQ(service.creates[2].newCatalogName, L"a_b_..");
  EXPECT_EQ(service.creates[2].parentCatalogID, L"D");
  ASSERT_EQ(view.m_mapPending.size() + view.m_mapRunning.size(), 1u);
  const std::wstring cache = manager.DeviceCacheDir(device.strDeviceId);
  EXPECT_EQ(cache, plat::FromUtf8(home.File("cache")) + L"/SN&1");
  // The photo may be in the running map at this moment, and begin() of an empty map must not be
  // dereferenced.
  if (!view.m_mapPending.empty()) {
    const tagBackupTask& photoTask = view.m_mapPending.begin()->second;
    EXPECT_EQ(photoTask.LOCAL_PATH, cache + L"/a_b_../");
    // The cloud path starts with the device folder's id and goes on with names, while the cache
    // path above uses names below the device's cache folder.
    EXPECT_EQ(photoTask.REMOTE_PATH, L"\\D\\a_b_..\\");
  }
  // The photo is in the cache although its upload never ran: copying from the device does not wait
  // for the pool.
  EXPECT_EQ(support::ReadFile(plat::ToUtf8(cache + L"/a_b_../a.jpg")), "photo");
  EXPECT_TRUE(manager.Stop());
}

}  // namespace
