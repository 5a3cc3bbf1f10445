#pragma once

class IApplication;
class IDocCache;
class IDocWindow;

// What the dispatch reaches: the module's units, each null while it does not exist (the
// codes that need it then do nothing). Owned by the module object; user-interface thread.
struct ModuleParts {
  IApplication* host = nullptr;  // null until Init
  IDocWindow* window = nullptr;  // the file-manager window; never null
  IDocCache* cache = nullptr;
};
