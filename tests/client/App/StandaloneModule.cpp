// A file-manager module that works alone, for whole-program tests: it accepts every call,
// has no view and may always be unloaded.
#include "PlugInHost/IModule.h"
#include "plat/Export.h"

namespace {

class StandaloneModule final : public IModule {
 public:
  bool Init(IApplication*) override { return true; }
  int GetModule(plat::HWND, wchar_t* name, wchar_t* title, plat::HWND* view) override {
    name[0] = L'\0';
    title[0] = L'\0';
    *view = nullptr;
    return 1;
  }
  int Notify(int, plat::WPARAM, plat::LPARAM) override { return 0; }
  int Sync(int, plat::WPARAM, plat::LPARAM) override { return 0; }
  bool CanQuit() override { return true; }
  void Stop() override {}
};

StandaloneModule g_standalone;

}  // namespace

ORVANE_EXTERN_C int CreateObject(int type, IModule** out, const void*, const void*) {
  if (type != 0) return 0;
  *out = &g_standalone;
  return 1;
}
