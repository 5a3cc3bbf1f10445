#pragma once

#include <functional>
#include <string>

#include "plat/WinTypes.h"

class CCmdManager;
class IApplication;
class IDocCache;
class IDocWindow;
class ITransferEngine;

// What the dispatch reaches: the module's units, each null while it does not exist (the
// codes that need it then do nothing). Owned by the module object; user-interface thread.
struct ModuleParts {
  IApplication* host = nullptr;  // null until Init
  IDocWindow* window = nullptr;  // the file-manager window; never null
  CCmdManager* commands = nullptr;  // never null
  IDocCache* cache = nullptr;
  ITransferEngine* engine = nullptr;
  // The download folder dialog over parent: true with the folder chosen, false when the
  // user cancelled.
  std::function<bool(plat::HWND parent, std::wstring& folder)> chooseFolder;
};
