#pragma once

#include <cwchar>

#include "plat/WinTypes.h"

class IApplication;

// The longest name and title GetModule writes, terminator included.
inline constexpr int kModuleTextUnits = 100;

// Writes text into a GetModule name or title buffer: cut to fit, terminated, the rest of
// the buffer zeroed; nothing for a null buffer.
inline void CopyModuleText(wchar_t* buffer, const wchar_t* text) {
  if (buffer == nullptr) return;
  std::wmemset(buffer, 0, kModuleTextUnits);
  std::wcsncpy(buffer, text, kModuleTextUnits - 1);
}

// A module's one object, handed out by its library's CreateObject. The library owns it; the
// host never frees it. The order of the virtual members is the contract: never reorder.
class IModule {
 public:
  // Keeps the host interface (it outlives the module) and opens the module's skin and log;
  // false when the module cannot work.
  virtual bool Init(IApplication* host) = 0;
  // Creates the module's view as a child of parent and writes its handle to view, a fixed
  // name and a caption (each at most kModuleTextUnits units, terminated).
  virtual int GetModule(plat::HWND parent, wchar_t* name, wchar_t* title, plat::HWND* view) = 0;
  // Asynchronous request or event; non-zero when the module handled the code.
  virtual int Notify(int code, plat::WPARAM w, plat::LPARAM l) = 0;
  // Synchronous query, run on the caller's thread; answers through the parameters or the
  // result.
  virtual int Sync(int code, plat::WPARAM w, plat::LPARAM l) = 0;
  virtual void Reserved1() {}
  virtual void Reserved2() {}
  // True when the module may be unloaded; polled at exit.
  virtual bool CanQuit() = 0;
  // Stops the module's view and background work.
  virtual void Stop() = 0;

 protected:
  ~IModule() = default;
};
