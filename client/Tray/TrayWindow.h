#pragma once

#include "plat/msg/Messages.h"

class CTray;

// A menu request (message 1040, the record's address in lParam); the tray window frees it.
struct TrayMenuRequest {
  plat::DWORD tick = 0;  // when it was posted
  int show = 0;          // 0 closes the menu
  int x = 0;
  int y = 0;
  int kind = 0;
};

// The process's one tray window and the trays registered on it by message id, with the
// state all trays share (the click flag, the last menu kind). GUI thread only, except
// Handle.
class CTrayWindow {
 public:
  // The window, made when there is none; null when it cannot be made.
  static plat::HWND Acquire();
  static plat::HWND Handle();
  static void Add(plat::UINT messageId, CTray* tray);
  // Forgets the tray; destroys the window when no tray is left.
  static void Remove(plat::UINT messageId);
  static CTray* Find(plat::UINT messageId);

  static int MenuKind();
  static void SetMenuKind(int kind);
  static bool ClickFlag();
  static void SetClickFlag(bool on);

 private:
  static plat::LRESULT Proc(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
  static CTray* First();
};
