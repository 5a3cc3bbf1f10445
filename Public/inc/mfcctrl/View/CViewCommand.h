#pragma once

#include "mfcctrl/View/ViewCommand.h"

// Sends a view's commands to one host window as WM_VIEW_COMMAND. A command issued after the
// host window is gone does nothing (OnClick answers 0). OnDelete, OnCancelUpload and
// OnCancelDownload pass lParam 0 whatever second is.
class CViewCommand final : public IViewCommand {
 public:
  explicit CViewCommand(plat::HWND host) : host_(host) {}

  int OnDelete(std::intptr_t argument, plat::LPARAM second) override;
  int OnCopy(std::intptr_t argument, plat::LPARAM second) override;
  int OnPaste(std::intptr_t argument, plat::LPARAM second) override;
  int OnCut(std::intptr_t argument, plat::LPARAM second) override;
  int OnClick(std::intptr_t argument, plat::LPARAM second) override;
  int OnOpen(std::intptr_t argument, plat::LPARAM second) override;
  int OnContextMenu(std::intptr_t argument, plat::LPARAM second) override;
  int OnKey(std::intptr_t argument, plat::LPARAM second) override;
  int OnRename(std::intptr_t argument, plat::LPARAM second) override;
  // Posted after the caller returns, with a heap record the host frees.
  int OnUpload(std::intptr_t argument, plat::LPARAM second) override;
  int OnCancelUpload(std::intptr_t argument, plat::LPARAM second) override;
  int OnCancelDownload(std::intptr_t argument, plat::LPARAM second) override;
  int OnSelectAll(std::intptr_t argument, plat::LPARAM second) override;
  int OnCommand20(std::intptr_t argument, plat::LPARAM second) override;
  int OnLostFocus(std::intptr_t argument, plat::LPARAM second) override;
  // The record carries argument as extra too.
  int OnMoveItems(std::intptr_t argument, plat::LPARAM second) override;
  int OnCommand23(std::intptr_t argument, plat::LPARAM second) override;

 private:
  // The host's answer to a record on this stack; 0 when the host is gone.
  plat::LRESULT Send(ViewCommandCode code, std::intptr_t argument, plat::LPARAM second,
                     std::intptr_t extra = 0) const;

  // Send, answering 1 whatever the host returned.
  int Report(ViewCommandCode code, std::intptr_t argument, plat::LPARAM second, std::intptr_t extra = 0) const;

  plat::HWND host_;
};
