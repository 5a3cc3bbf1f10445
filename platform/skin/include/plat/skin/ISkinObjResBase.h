#pragma once

#include <string>

#include "plat/skin/SkinTypes.h"

namespace plat::skin {

class IDUIMenu;

// The common face of every kit object: forms, elements (controls, rows), menus, images.
// The kit owns them; a caller never deletes one. An element lives as long as its form
// (a list row until the list drops it), a menu or image as long as its skin.
// GUI thread only.
class ISkinObjResBase {
 public:
  virtual std::wstring Name() const = 0;

  // The first element below this one (document order) named exactly name. kind must be
  // DUI_RES_CONTROL; depth 0 looks at the direct children only, DUI_FIND_DEEP at every
  // level. nullptr when there is none, for another kind, or for menus and images.
  virtual ISkinObjResBase* FindControl(int kind, const std::wstring& name, int depth) = 0;

  // The element's control handle (what _GetCtrlBase gives); nullptr for menus and images.
  virtual CtrlBase* CtrlHandle() = 0;

  // This object as a menu; nullptr for everything else.
  virtual IDUIMenu* AsMenu() = 0;

 protected:
  ~ISkinObjResBase() = default;
};

}  // namespace plat::skin
