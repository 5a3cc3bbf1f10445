#pragma once

#include <functional>
#include <string>

#include "plat/WinTypes.h"

class CAccountRequests;
class CCmdManager;
class CDocSession;
class CFeedbackUploads;
class CLockSettings;
class CWebPages;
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
  CDocSession* session = nullptr;   // never null; its log-in manager is null outside Init..Stop
  CAccountRequests* account = nullptr;
  CWebPages* pages = nullptr;
  CLockSettings* lock = nullptr;
  CFeedbackUploads* feedback = nullptr;
  IDocCache* cache = nullptr;
  ITransferEngine* engine = nullptr;
  // The download folder dialog over parent: true with the folder chosen, false when the
  // user cancelled.
  std::function<bool(plat::HWND parent, std::wstring& folder)> chooseFolder;
};
