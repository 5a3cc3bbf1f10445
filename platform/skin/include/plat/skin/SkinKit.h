#pragma once

#include "plat/Export.h"
#include "plat/skin/IDUIControlBase.h"
#include "plat/skin/IDUIMenu.h"
#include "plat/skin/IDUIStatic.h"
#include "plat/skin/ISkinObjResBase.h"
#include "plat/skin/IUIFormObj.h"
#include "plat/skin/Skin.h"
#include "plat/skin/SkinTypes.h"

namespace plat::ui {
class Image;
}

// The kit's entry functions in the shape the client calls them. Each library that links the
// kit keeps its own list of open skins. GUI thread only.
namespace plat::skin {

// Opens a skin from its skin file and theme file as the client names them
// ("DocSkin\\OrvaneMgr.dui", "DocSkin\\Default.skn"): backslashes separate, relative paths
// start at the program folder, names ignore case. The three further arguments are not
// used. The skin stays open until _FreeSkin; nullptr when it cannot be opened.
ORVANE_EXPORT Skin* _OpenSkinW(const wchar_t* skinFile, const wchar_t* themeFile, int reserved1 = 0, int reserved2 = 0,
                               int reserved3 = 0);

// The control handle of an element; nullptr for nullptr, menus and images.
ORVANE_EXPORT CtrlBase* _GetCtrlBase(ISkinObjResBase* element);

// Shows a picture that is no resource of the skin (a file the program loaded) in the
// element, as IDUIControlBase::SetPicture does, and repaints it; a null image removes the
// picture. Selects the element. Nothing for nullptr.
ORVANE_EXPORT void SetPictureImage(CtrlBase* control, const plat::ui::Image& image);

// Closes every skin this library opened with _OpenSkinW, with their forms.
ORVANE_EXPORT void _FreeSkin();

}  // namespace plat::skin
