#pragma once

#include <memory>
#include <vector>

#include "Tray/TrayBackend.h"

class QSystemTrayIcon;
class TrayHostWatch;

// The tray backend over QSystemTrayIcon. Adding the icon succeeds also while the desktop
// shows no tray: Qt docks the icon once a tray host appears. Clicks come as Qt's
// activation reasons and are posted to the record's window as the raw mouse messages
// they stand for (MouseEventsFor). GUI thread only.
class CQtTrayBackend final : public ITrayBackend {
 public:
  // Connects to the session bus, whose tray the backend asks about when it is made: on any
  // thread once the application object exists, so that the start can do it beside its work.
  static void ConnectSessionBus();

  CQtTrayBackend();
  ~CQtTrayBackend();
  CQtTrayBackend(const CQtTrayBackend&) = delete;
  CQtTrayBackend& operator=(const CQtTrayBackend&) = delete;

  bool Notify(TrayOp op, const TrayNotifyData& data) override;
  bool TrayHostReturned() override;
  // The X11 tray manager's window (as Qt's xcb layer reports its changes) and the owner of
  // the StatusNotifier watcher's name on the session bus.
  void WatchTrayHost(std::function<void()> changed) override;

 private:
  void Apply(const TrayNotifyData& data);
  void OnActivated(int reason);

  std::unique_ptr<QSystemTrayIcon> icon_;
  std::unique_ptr<TrayHostWatch> watch_;
  TrayNotifyData target_;
  bool hostSeen_ = false;
};

// The raw mouse messages a Qt activation reason (QSystemTrayIcon::ActivationReason) stands
// for, in order; empty for a reason without a click.
std::vector<plat::UINT> MouseEventsFor(int reason);
