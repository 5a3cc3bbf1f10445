#pragma once

#include <string>

#include "PlugInContract/IApplication.h"
#include "plat/WinTypes.h"

// What a fake module library does, decided by the test: the fake forwards every call of
// CreateObject and IModule here, naming itself ("Doc", "Share", "Backup").
class FakeModuleControl {
 public:
  // False makes CreateObject return 0.
  virtual bool OnCreate(const char* module, int type, const std::wstring& first, const std::wstring& second) = 0;
  virtual bool OnInit(const char* module, IApplication* host) = 0;
  virtual void OnGetModule(const char* module, plat::HWND parent, plat::HWND* view) = 0;
  virtual int OnNotify(const char* module, int code, plat::WPARAM w, plat::LPARAM l) = 0;
  virtual int OnSync(const char* module, int code, plat::WPARAM w, plat::LPARAM l) = 0;
  virtual void OnStop(const char* module) = 0;
  virtual bool OnCanQuit(const char* module) = 0;

 protected:
  ~FakeModuleControl() = default;
};

// The fake library's second export: sets (or with null clears) its control.
using FakeModuleAttachFn = void (*)(FakeModuleControl* control);
inline constexpr const char* kFakeModuleAttachName = "FakeModuleAttach";
