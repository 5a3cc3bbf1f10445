/*
 * Joins the clipboard, drag and notice parts around one shared CStagedFiles. The watcher's
 * callback only posts a path to the window; OnNotice then adopts it on the view's thread and
 * passes it to notice_.
 */
#include "mfcctrl/DragDrop/CViewDragDrop.h"

#include "Log/Log.h"
#include "plat/msg/Messaging.h"

CViewDragDrop::CViewDragDrop(const Parts& parts)
    : window_(parts.window),
      staged_(parts.stagingFolder),
      deletions_(parts.timers, parts.window),
      clipboard_(parts.host, staged_),
      drag_(parts.host, staged_, parts.commands, parts.label),
      notice_(parts.host, staged_, clipboard_, drag_.Items(), deletions_, parts.clock) {}

bool CViewDragDrop::RegShell(std::vector<std::string> roots) {
  // The old watcher goes before its successor is made, so two never run together.
  watcher_.reset();
  // A local copy lets the callback work without capturing this.
  const plat::HWND window = window_;
  watcher_ = std::make_unique<CStagedFileWatcher>(std::move(roots), [window](const std::wstring& path) {
    plat::PostOwnedMessage(window, kNoticeMessage, std::make_unique<std::wstring>(path));
  });
  if (watcher_->Start()) return true;
  MGR_LOG(CLog::kInfo, L"CViewBase::RegShell", L"注册监控事件失败");
  return false;
}

int CViewDragDrop::OnNotice(plat::WPARAM wParam) {
  const std::unique_ptr<std::wstring> path = plat::AdoptRecord<std::wstring>(wParam);
  if (path) notice_.OnCreated(*path);
  return 0;
}
