#pragma once

#include <cstdint>

#include "plat/WinTypes.h"

// What the user asks for inside a file view, reported to the view's host window as
// WM_VIEW_COMMAND: wParam the address of a ViewCommandMsg, lParam the second argument.
// The record lives only during the send, except for VCC_UPLOAD, which is posted with a heap
// record the host takes with plat::AdoptRecord<ViewCommandMsg>.
inline constexpr plat::UINT WM_VIEW_COMMAND = 0x720;

enum ViewCommandCode : std::int32_t {
  VCC_CLICK = 0,
  VCC_CONTEXT_MENU = 1,
  VCC_OPEN = 2,
  VCC_DELETE = 10,
  VCC_CANCEL_UPLOAD = 11,
  VCC_CANCEL_DOWNLOAD = 12,
  VCC_RENAME = 13,
  VCC_KEY = 14,
  VCC_UPLOAD = 15,
  VCC_COPY = 16,
  VCC_PASTE = 17,
  VCC_CUT = 18,
  VCC_SELECT_ALL = 19,
  VCC_COMMAND20 = 20,
  VCC_LOST_FOCUS = 21,
  VCC_MOVE_ITEMS = 22,
  VCC_COMMAND23 = 23,
};

// argument and extra are wide enough for a pointer.
struct ViewCommandMsg {
  std::int32_t code = 0;
  std::intptr_t argument = 0;
  std::intptr_t extra = 0;  // 0, except VCC_MOVE_ITEMS: the argument again
};

// A view's command sink. argument: the first argument of the operation (for OnMoveItems the
// list of item records to move); second: lParam (OnMoveItems: the target folder record,
// OnKey: the key code). Called on the host window's thread only.
class IViewCommand {
 public:
  virtual ~IViewCommand() = default;

  virtual int OnDelete(std::intptr_t argument, plat::LPARAM second) = 0;
  virtual int OnCopy(std::intptr_t argument, plat::LPARAM second) = 0;
  virtual int OnPaste(std::intptr_t argument, plat::LPARAM second) = 0;
  virtual int OnCut(std::intptr_t argument, plat::LPARAM second) = 0;
  // The host's answer.
  virtual int OnClick(std::intptr_t argument, plat::LPARAM second) = 0;
  virtual int OnOpen(std::intptr_t argument, plat::LPARAM second) = 0;
  virtual int OnContextMenu(std::intptr_t argument, plat::LPARAM second) = 0;
  virtual int OnKey(std::intptr_t argument, plat::LPARAM second) = 0;
  virtual int OnRename(std::intptr_t argument, plat::LPARAM second) = 0;
  virtual int OnUpload(std::intptr_t argument, plat::LPARAM second) = 0;
  virtual int OnCancelUpload(std::intptr_t argument, plat::LPARAM second) = 0;
  virtual int OnCancelDownload(std::intptr_t argument, plat::LPARAM second) = 0;
  virtual int OnSelectAll(std::intptr_t argument, plat::LPARAM second) = 0;
  virtual int OnCommand20(std::intptr_t argument, plat::LPARAM second) = 0;
  virtual int OnLostFocus(std::intptr_t argument, plat::LPARAM second) = 0;
  virtual int OnMoveItems(std::intptr_t argument, plat::LPARAM second) = 0;
  virtual int OnCommand23(std::intptr_t argument, plat::LPARAM second) = 0;
};
