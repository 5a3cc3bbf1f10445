/*
 * Keeps a map of device components and forwards calls to them: general calls go to each component
 * in turn, file calls to the one whose IsThisDevice claims the record's volume. A forwarding call
 * first copies the component list under the lock and then calls out with the lock free. Init has
 * to come first, since the map is empty until then and a call would reach nobody. FreeDevice only
 * queues the record; the thread started by Init waits out the delay and hands it to its owner.
 */
#include "Facade/CInterface.h"

#include <optional>
#include <vector>

#include "DeviceLog/Log.h"

namespace periph {

// What the release thread shares with the facade; it may outlive the facade by the
// bounded stop. The components are made by the first Init and ended with the facade.
struct CInterface::Shared {
  explicit Shared(plat::Clock& c) : clock(c) {}

  plat::Clock& clock;
  std::mutex lock;  // guards components, queRelease and initialised; no call is made under it
  std::map<std::wstring, Component> components;
  std::deque<tagReleaseItem> queRelease;
  bool initialised = false;
  // Stays set until a wait consumes it, so an item queued after the thread has let go of the lock,
  // but before it waits, still wakes it.
  plat::Event queued{plat::Event::Mode::Auto};

  // The copies share ownership, so a component stays alive while a caller is using it even if the
  // destructor empties the map meanwhile.
  std::vector<Component> InOrder() {
    std::lock_guard<std::mutex> hold(lock);
    std::vector<Component> list;
    for (const auto& entry : components) list.push_back(entry.second);
    return list;
  }
};

CInterface::CInterface(std::map<std::wstring, ComponentMaker> components, plat::Clock& clock)
    : makers_(std::move(components)), shared_(std::make_shared<Shared>(clock)) {}

CInterface::~CInterface() {
  releaser_.RequestStop();
  // The join may give up while the thread is still busy. The thread holds its own reference to
  // Shared, so what it touches remains valid.
  releaser_.Join(plat::Thread::kDestroyWaitMs);
  // Declared outside the locked block, so the components the map held are let go, and possibly
  // released, only after the lock is free.
  std::map<std::wstring, Component> components;
  {
    std::lock_guard<std::mutex> hold(shared_->lock);
    components.swap(shared_->components);
    shared_->queRelease.clear();
  }
}

plat::HRESULT CInterface::Init(plat::VARIANT lpParam) {
  bool first = false;
  {
    std::lock_guard<std::mutex> hold(shared_->lock);
    // Test and set happen under one lock, so among concurrent calls just one makes the components
    // and starts the thread. Later calls only pass lpParam on again.
    first = !shared_->initialised;
    shared_->initialised = true;
  }
  if (first) MakeComponents();
  for (const Component& component : shared_->InOrder()) component->Init(lpParam);
  // Captures the shared state and not this, so the thread never reaches into a facade that may be
  // gone.
  if (first) releaser_.Start([shared = shared_](plat::StopSignal& stop) { ThreadOfReleaseDevice(shared, stop); });
  return plat::S_OK;
}

void CInterface::MakeComponents() {
  for (const auto& [clsid, make] : makers_) {
    IDeviceInterface* component = make ? make() : nullptr;
    // An empty maker or one that returns null just leaves its class id out; the remaining
    // components are still made.
    if (component == nullptr) continue;
    std::lock_guard<std::mutex> hold(shared_->lock);
    // The deleter calls Release because a component is ended through its interface, not by delete
    // from here.
    shared_->components.emplace(clsid, Component(component, [](IDeviceInterface* c) { c->Release(); }));
  }
}

plat::HRESULT CInterface::GetAllDevices(plat::VARIANT* lpDevices) {
  // What a component returns is dropped, so one that fails neither stops the others nor changes
  // the S_OK answer.
  for (const Component& component : shared_->InOrder()) component->GetAllDevices(lpDevices);
  return plat::S_OK;
}

plat::HRESULT CInterface::GetDevicesFiles(plat::VARIANT* lpDevices) {
  for (const Component& component : shared_->InOrder()) component->GetDevicesFiles(lpDevices);
  return plat::S_OK;
}

plat::HRESULT CInterface::MonitorDevices() {
  for (const Component& component : shared_->InOrder()) component->MonitorDevices();
  return plat::S_OK;
}

plat::HRESULT CInterface::StopMonitor() {
  for (const Component& component : shared_->InOrder()) component->StopMonitor();
  return plat::S_OK;
}

plat::HRESULT CInterface::CopyFile2Des(plat::VARIANT lpFile, plat::VARIANT strDesFilePath) {
  const auto* file = plat::RecordOf<tagDeviceFile>(lpFile);
  // A record without a folder has no owner, and the call then answers S_FALSE without reaching a
  // component.
  const Component owner = file != nullptr && file->pFolder != nullptr ? FindComponent(*shared_, file->pFolder->pDevice)
                                                                        : nullptr;
  return owner ? owner->CopyFile2Des(lpFile, strDesFilePath) : plat::S_FALSE;
}

plat::HRESULT CInterface::LoadFileToMemory(plat::VARIANT lpFile, std::uint64_t* iBufSize, std::uint8_t* lpData) {
  const auto* file = plat::RecordOf<tagDeviceFile>(lpFile);
  const Component owner = file != nullptr && file->pFolder != nullptr ? FindComponent(*shared_, file->pFolder->pDevice)
                                                                        : nullptr;
  return owner ? owner->LoadFileToMemory(lpFile, iBufSize, lpData) : plat::S_FALSE;
}

plat::HRESULT CInterface::FreeDevice(plat::VARIANT* lpDevices) {
  if (lpDevices == nullptr) return plat::S_FALSE;
  tagDeviceInfo* device = plat::RecordOf<tagDeviceInfo>(lpDevices);
  {
    std::lock_guard<std::mutex> hold(shared_->lock);
    // The tick is read under the same lock as the push, which keeps the queue in time order. A
    // null device is queued too and dropped by the thread when it falls due.
    shared_->queRelease.push_back({shared_->clock.TickCount64(), device});
  }
  shared_->queued.Set();
  if (device != nullptr) {
    PERIPH_LOG(CLog::kInfo, L"CInterface::FreeDevice", L"外部调用FreeDevice释放设备[%s]=>[%s(%s)]",
               device->strDeviceId, device->strLabel, device->strRootPath);
  }
  return plat::S_FALSE;
}

CInterface::Component CInterface::FindComponent(Shared& shared, tagDeviceInfo* device) {
  plat::VARIANT record = plat::ByRef(device);
  // The first component to answer S_OK wins, in class id order. This is static and takes Shared so
  // that the release thread can use it without a facade.
  for (const Component& component : shared.InOrder()) {
    if (component->IsThisDevice(&record) == plat::S_OK) return component;
  }
  return nullptr;
}

void CInterface::ThreadOfReleaseDevice(const std::shared_ptr<Shared>& shared, plat::StopSignal& stop) {
  while (!stop.Requested()) {
    std::optional<tagReleaseItem> due;
    plat::DWORD waitMs = plat::INFINITE;
    {
      std::lock_guard<std::mutex> hold(shared->lock);
      if (!shared->queRelease.empty()) {
        // Only the front needs looking at, as it is the oldest. For an item queued at tick 1000,
        // at tick 301000 waited is 300000, not yet over the limit, so waitMs is 1; at 301001 the
        // item is due.
        const std::uint64_t waited = shared->clock.TickCount64() - shared->queRelease.front().dwTick;
        if (waited > kReleaseDelayMs) {
          due = shared->queRelease.front();
          shared->queRelease.pop_front();
        } else {
          waitMs = static_cast<plat::DWORD>(kReleaseDelayMs + 1 - waited);
        }
      }
    }
    if (!due) {
      // With an empty queue the wait is endless and ends on a stop or a new item. Whatever ended
      // it, the loop looks at everything afresh.
      shared->clock.WaitAny({&stop.StopEvent(), &shared->queued}, waitMs);
      continue;
    }
    if (const Component owner = due->pDevice != nullptr ? FindComponent(*shared, due->pDevice) : nullptr) {
      plat::VARIANT record = plat::ByRef(due->pDevice);
      owner->FreeDevice(&record);
    }
  }
}

}  // namespace periph
