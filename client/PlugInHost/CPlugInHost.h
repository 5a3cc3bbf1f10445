#pragma once

#include <string>

#include "PlugInContract/IApplication.h"
#include "PlugInHost/CMessageRouter.h"
#include "PlugInHost/IHostShell.h"
#include "PlugInHost/ModuleLibrary.h"
#include "PlugInHost/ModuleSlots.h"
#include "plat/Clock.h"

class IModule;

// Loads the module libraries, keeps their objects and views, and serves the modules as
// their IApplication. Loaders run on the user-interface thread; CustomMessage on any
// thread. Libraries stay loaded and module objects are never freed while the host lives
// (it lives as long as the process in the client). The shell and clock must outlive it.
class CPlugInHost final : public IApplication {
 public:
  // folder: where lib<module>.so lie (the program folder in the client).
  CPlugInHost(IHostShell& shell, std::string folder, plat::Clock& clock = plat::ProcessClock());

  int Query() override { return 1; }
  int CustomMessage(int code, plat::WPARAM w, plat::LPARAM l) override { return router_.Route(code, w, l); }
  plat::skin::Skin* GetSkin() override { return shell_.Skin(); }

  // Loads and initialises the file-manager module; true only when all steps succeed.
  bool InitDocModule();
  // The file-manager view: loads the module when needed, creates and shows its view.
  bool CreateDocumentDlg();
  // Loads the share module and creates its view (not shown); false when already loaded.
  bool CreateShareDlg();
  // Loads the subscription module (type 1, like the share module) into the fourth slot and
  // creates its view (not shown); false when already loaded.
  bool CreateRssDlg();
  // Loads the backup module and creates its view; false when already loaded.
  bool CreateBackupDlg();

  // At exit: stops the file-manager, share, subscription and backup modules (the backup module's engine
  // threads end within its own bound).
  void StopModules();
  // The exit poll's condition: the file-manager and share modules both exist and both may
  // be unloaded (the backup module is not asked).
  bool ModulesCanQuit();

  IModule* Module(ModuleSlot slot) const { return slots_.module[slot].load(); }
  plat::HWND View(ModuleSlot slot) const { return slots_.view[slot].load(); }

 private:
  // Loads lib<name>.so unless loaded; logs a failure.
  bool LoadLibrary(ModuleLibrary& lib, const char* name);
  // Loads lib<name>.so and creates the module of type; logs and returns null on failure.
  IModule* LoadModule(ModuleLibrary& lib, const char* name, int type, const void* first, const void* second);
  bool InitModule(ModuleSlot slot, IModule* module);
  // Asks the file-manager module (when loaded) for the module values, and the catalogue
  // string when catalogue is given, and stores the values.
  void QueryModuleValues(std::wstring* account, std::wstring* prefix, std::wstring* catalogue);
  void CreateView(ModuleSlot slot);
  // A module of type 1 made with the module values, and its view; label names it in the log.
  bool CreateSessionModule(ModuleSlot slot, ModuleLibrary& lib, const char* name, const wchar_t* label);
  void GiveFloatingWindow();

  IHostShell& shell_;
  std::string folder_;
  plat::Clock& clock_;
  ModuleLibrary doc_;
  ModuleLibrary share_;
  ModuleLibrary backup_;
  ModuleLibrary rss_;
  ModuleSlots slots_;
  CMessageRouter router_{slots_, shell_};
};
