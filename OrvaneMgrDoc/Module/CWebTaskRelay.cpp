/*
 * Turns three window messages into a two-stage hand-over of web downloads. The posted text goes to
 * the receiver together with a folder obtained from the host; a later show-view message arms a
 * timer, and its tick makes the receiver add the task. OnMessage answers false for what it does
 * not handle.
 */
#include "Module/CWebTaskRelay.h"

#include <memory>
#include <string>

#include "PlugInHost/IApplication.h"
#include "Transport/TransportManager/CGetNetDiskInfo.h"
#include "plat/msg/Messages.h"
#include "plat/msg/WindowTimers.h"
#include "plat/ui/WindowApi.h"

bool CWebTaskRelay::OnMessage(plat::HWND window, plat::UINT message, plat::WPARAM w, plat::LPARAM,
                              plat::LRESULT& result) {
  switch (message) {
    case kMsgWebTask:
      result = OnWebTask(reinterpret_cast<const wchar_t*>(w));
      return true;
    case kMsgShowView:
      timers_.Set(window, kTimerAddTask, kAddTaskDelayMs);
      result = 0;
      return true;
    case plat::WM_TIMER:
      if (w != kTimerAddTask) return false;
      OnAddTaskTimer(window);
      result = 0;
      return true;
    default:
      return false;
  }
}

// The text is posted, so nobody else can free it: it is freed whether or not a folder was
// chosen.
plat::LRESULT CWebTaskRelay::OnWebTask(const wchar_t* text) {
  const std::unique_ptr<const wchar_t[]> owned(text);
  if (owned == nullptr || host_ == nullptr) return 0;
  int chosen = 0;
  std::wstring folder;
  host_->CustomMessage(kCodeChooseFolder, reinterpret_cast<plat::WPARAM>(&chosen),
                       reinterpret_cast<plat::LPARAM>(&folder));
  // Both start out empty, so a host that fills in nothing counts as a cancelled choice.
  if (chosen != 1 || folder.empty()) return 0;
  receiver_.HandleWebTask(folder, owned.get());
  return 1;
}

void CWebTaskRelay::OnAddTaskTimer(plat::HWND window) {
  // A window timer repeats until killed; without this, AddTask would run again about every 100 ms.
  timers_.Kill(window, kTimerAddTask);
  plat::ui::SetForegroundWindow(window);
  receiver_.AddTask();
}
