#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "PeriphService/IInterface.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Thread.h"

namespace periph {

// A release the client asked for: when (clock ticks) and which device (may be null).
struct tagReleaseItem {
  std::uint64_t dwTick = 0;
  tagDeviceInfo* pDevice = nullptr;
};

// How to make one device component; null when it cannot be made.
using ComponentMaker = std::function<IDeviceInterface*()>;

// The facade (class Interface): makes the device components at Init, passes every call
// on to all of them in the order of their class ids, or to the one that owns the record,
// and releases devices the client hands back 300000 ms of the clock later, on a release
// thread of its own.
//
// Destruction stops the release thread (bounded wait; releases still queued are dropped)
// and then ends the components. Any thread may call the methods.
class CInterface final : public IInterface {
 public:
  static constexpr std::uint64_t kReleaseDelayMs = 300000;

  // components: class id ("{...}") to maker; the clock must outlive the facade.
  CInterface(std::map<std::wstring, ComponentMaker> components, plat::Clock& clock);
  ~CInterface() override;
  CInterface(const CInterface&) = delete;
  CInterface& operator=(const CInterface&) = delete;

  // Makes the components (once), passes lpParam to each and starts the release thread.
  plat::HRESULT Init(plat::VARIANT lpParam) override;
  plat::HRESULT GetAllDevices(plat::VARIANT* lpDevices) override;
  plat::HRESULT GetDevicesFiles(plat::VARIANT* lpDevices) override;
  plat::HRESULT MonitorDevices() override;
  plat::HRESULT StopMonitor() override;
  plat::HRESULT CopyFile2Des(plat::VARIANT lpFile, plat::VARIANT strDesFilePath) override;
  plat::HRESULT LoadFileToMemory(plat::VARIANT lpFile, std::uint64_t* iBufSize, std::uint8_t* lpData) override;
  // Queues the release and answers S_FALSE.
  plat::HRESULT FreeDevice(plat::VARIANT* lpDevices) override;
  plat::HRESULT IsThisDevice(plat::VARIANT*) override { return plat::S_FALSE; }
  plat::HRESULT Reflash() override { return plat::S_OK; }
  void Release() override { delete this; }

 private:
  using Component = std::shared_ptr<IDeviceInterface>;
  struct Shared;

  void MakeComponents();
  static void ThreadOfReleaseDevice(const std::shared_ptr<Shared>& shared, plat::StopSignal& stop);
  static Component FindComponent(Shared& shared, tagDeviceInfo* device);

  std::map<std::wstring, ComponentMaker> makers_;
  std::shared_ptr<Shared> shared_;
  plat::Thread releaser_{"periph-release"};  // last: stopped first
};

}  // namespace periph
