// A module library for the host's tests: serves one type and hands every call to the
// control the test attached.
#include <string>

#include "FakeModuleControl.h"
#include "PlugInContract/IModule.h"
#include "plat/Export.h"

namespace {

FakeModuleControl* g_control = nullptr;

class FakeModule final : public IModule {
 public:
  bool Init(IApplication* host) override { return g_control->OnInit(FAKE_MODULE_NAME, host); }
  int GetModule(plat::HWND parent, wchar_t* name, wchar_t* title, plat::HWND* view) override {
    name[0] = L'\0';
    title[0] = L'\0';
    g_control->OnGetModule(FAKE_MODULE_NAME, parent, view);
    return 1;
  }
  int Notify(int code, plat::WPARAM w, plat::LPARAM l) override {
    return g_control->OnNotify(FAKE_MODULE_NAME, code, w, l);
  }
  int Sync(int code, plat::WPARAM w, plat::LPARAM l) override {
    return g_control->OnSync(FAKE_MODULE_NAME, code, w, l);
  }
  bool CanQuit() override { return g_control->OnCanQuit(FAKE_MODULE_NAME); }
  void Stop() override { g_control->OnStop(FAKE_MODULE_NAME); }
};

FakeModule g_module;

}  // namespace

ORVANE_EXTERN_C void FakeModuleAttach(FakeModuleControl* control) { g_control = control; }

#ifndef FAKE_NO_CREATE
namespace {

// The strings as each type passes them: wide string objects for 1, texts for 2.
std::wstring Text(int type, const void* s) {
  if (s == nullptr) return {};
  if (type == 1) return *static_cast<const std::wstring*>(s);
  return static_cast<const wchar_t*>(s);
}

}  // namespace

ORVANE_EXTERN_C int CreateObject(int type, IModule** out, const void* first, const void* second) {
  if (type != FAKE_MODULE_TYPE || g_control == nullptr) return 0;
  if (!g_control->OnCreate(FAKE_MODULE_NAME, type, Text(type, first), Text(type, second))) return 0;
  *out = &g_module;
  return 1;
}
#endif
