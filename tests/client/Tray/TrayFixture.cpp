/*
 * Fakes record what the tray asks of the notification area, the module and the host, and the
 * fixture drives a real tray window against them. Tests set fields on the fakes, trigger the tray
 * through posted or sent window messages and a manually advanced clock, then read the recordings
 * back. The watcher's waits are recorded under a lock, so a test can hold off until the watcher is
 * really waiting before it moves time.
 */
#include "TrayFixture.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>
#include <QCursor>

#include "Menu/MenuCreator.h"
#include "PlugInContract/ModuleRecords.h"
#include "Tray/TrayCodes.h"
#include "clienttest/ProgramSkin.h"
#include "plat/msg/Messaging.h"
#include "support/UiPump.h"

namespace traytest {

namespace {

// The menus' host: the test's skin and auto-shutdown flag.
class MenuHost final : public IMenuHost {
 public:
  FakeHost* tray = nullptr;
  plat::skin::Skin* SkinObject() override { return tray->skin; }
  bool GetAutoShutdown() override { return tray->autoShutdown; }
  void SetAutoShutdown(bool on) override { tray->autoShutdown = on; }
  plat::ui::RECT WorkArea() override { return {0, 0, 1920, 1040}; }
};

MenuHost menuHost;

}  // namespace

// A refused call is recorded too, so tests can count the retries.
bool FakeBackend::Notify(TrayOp op, const TrayNotifyData& data) {
  calls.push_back({op, data});
  return !failing;
}

bool FakeBackend::TrayHostReturned() { return std::exchange(hostReturned, false); }

// Searches from the newest call back, skipping deletes and calls without the icon flag, so a
// tip-only change doesn't hide the icon. Null means either that no icon was given or that the last
// one was empty, as in a blink.
const plat::ui::Image* FakeBackend::ShownIcon() const {
  for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
    if (it->op != TrayOp::Delete && (it->data.flags & kTrayFlagIcon) != 0) return it->data.icon;
  }
  return nullptr;
}

std::wstring FakeBackend::ShownTip() const {
  for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
    if (it->op != TrayOp::Delete && (it->data.flags & kTrayFlagTip) != 0) return it->data.tip;
  }
  return {};
}

int FakeBackend::Count(TrayOp op) const {
  int n = 0;
  for (const Call& c : calls) n += c.op == op ? 1 : 0;
  return n;
}

int FakeModule::Notify(int code, plat::WPARAM w, plat::LPARAM l) {
  Call call{code, w, l, {}};
  if (code == 1232) {
    // For code 1232 the w parameter carries a pointer; its text is joined here so that tests
    // needn't follow it after the call.
    const auto* point = reinterpret_cast<const UsageRecord*>(w);
    call.dataPoint = point->account + L"|" + point->key + L"|" + point->value;
  }
  notified.push_back(call);
  return 1;
}

int FakeModule::Sync(int code, plat::WPARAM, plat::LPARAM l) {
  if (code != 1153) return 0;
  ++syncs;
  int* values = reinterpret_cast<int*>(l);
  values[0] = allPaused;
  values[1] = pauseEnabled;
  return 1;
}

int FakeHost::RecordUsage(tagUserBehaviorLog& record) {
  usage.push_back(record.key);
  return usageResult;
}

void TrayTest::SetUp() {
  skin = clienttest::OpenProgramSkin();
  ASSERT_TRUE(skin);
  host.skin = skin.get();
  menuHost.tray = &host;
  MenuCreator::SetHost(&menuHost);
  QCursor::setPos(500, 500);
  // Set before the tray exists, so that none of its waits is missed.
  clock.ObserveWaits([this](plat::DWORD ms) {
    std::lock_guard<std::mutex> hold(waitsLock);
    waits.push_back(ms);
  });
  tray = std::make_unique<CTray>(host, backend, clock);
  ASSERT_EQ(tray->Create(), 1);
  tray->SetMouseHandler([this](plat::UINT event, int x, int y, plat::UINT id) { events.push_back({event, x, y, id}); });
}

void TrayTest::TearDown() {
  // The tray goes first: events and waits are declared after it and would otherwise be destroyed
  // while it could still use them.
  tray.reset();
  MenuCreator::SetHost(nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TrayTest::Mouse(plat::UINT event) {
  plat::PostMessage(CTray::Window(), tray::kMessageId, tray::kMessageId, event);
  Settle();
}

void TrayTest::FlashTick() {
  plat::SendMessage(CTray::Window(), plat::WM_TIMER, tray::kMessageId + tray::kFlashTimerBase, 0);
}

void TrayTest::WatchSecond() {
  ASSERT_TRUE(AwaitWatchWait(1000)) << "the watcher waits a second only while the hover is armed";
  // Read before the clock moves; read later, the count might already include the next wait.
  const std::uint64_t begun = clock.WaitsBegun();
  clock.Advance(1000);
  // The tick is posted before the watcher waits again.
  ASSERT_TRUE(clock.AwaitWaits(begun + 1));
  Settle();
  Settle();  // what the tick posted (a leave event)
}

bool TrayTest::AwaitWatchWait(plat::DWORD ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(waitsLock);
      if (!waits.empty() && waits.back() == ms && clock.Waiting() > 0) break;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return clock.AwaitSettled();
}

void TrayTest::Settle() { ASSERT_TRUE(support::PumpPosted()); }

}  // namespace traytest
