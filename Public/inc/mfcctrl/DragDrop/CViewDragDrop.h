#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mfcctrl/DragDrop/CPendingDeletions.h"
#include "mfcctrl/DragDrop/CStagedFileNotice.h"
#include "mfcctrl/DragDrop/CStagedFileWatcher.h"
#include "mfcctrl/DragDrop/CStagedFiles.h"
#include "mfcctrl/DragDrop/CViewClipboard.h"
#include "mfcctrl/DragDrop/CViewDrag.h"

class IMoveLabel;
class IViewCommand;
class IViewDropHost;

// The clipboard, drag-and-drop and staged-file handling of one file view, which owns it
// and forwards: view commands 16/18 to Clipboard().DoCopyOrCut, 17 to DoPaste, message
// 0x9D1 to Drag().OnDragStart, its drag events to Drag(), kNoticeMessage to OnNotice, the
// timer CPendingDeletions::kTimerId to Deletions().OnTimer.
//
// View's thread only, apart from the watcher's thread, which only posts to the window.
// Everything in Parts must outlive the object; the watcher stops first when it goes.
class CViewDragDrop {
 public:
  // Posted to the view's window for a copy of a staged file: wParam a std::wstring path
  // the receiver takes (plat::AdoptRecord), lParam 0.
  static constexpr plat::UINT kNoticeMessage = 0x526;

  struct Parts {
    IViewDropHost& host;
    IViewCommand& commands;
    IMoveLabel* label;  // may be null
    plat::IWindowTimers& timers;
    plat::HWND window;
    plat::Clock& clock;
    std::string stagingFolder = CStagedFiles::DefaultFolder();
  };

  explicit CViewDragDrop(const Parts& parts);
  CViewDragDrop(const CViewDragDrop&) = delete;
  CViewDragDrop& operator=(const CViewDragDrop&) = delete;

  CViewClipboard& Clipboard() { return clipboard_; }
  CViewDrag& Drag() { return drag_; }
  CPendingDeletions& Deletions() { return deletions_; }
  CStagedFiles& Staged() { return staged_; }

  // Watches the roots for copies of staged files; false when the watch cannot start.
  bool RegShell(std::vector<std::string> roots = CStagedFileWatcher::DefaultRoots());
  // kNoticeMessage: takes the path and handles it as Notice does; returns 0.
  int OnNotice(plat::WPARAM wParam);
  // A file was created at path; true when it was a copy of a staged file that started a
  // download.
  bool Notice(const std::wstring& path) { return notice_.OnCreated(path); }

 private:
  plat::HWND window_;
  CStagedFiles staged_;
  CPendingDeletions deletions_;
  CViewClipboard clipboard_;
  CViewDrag drag_;
  CStagedFileNotice notice_;
  std::unique_ptr<CStagedFileWatcher> watcher_;  // last: stops before the rest goes
};
