#pragma once

#include <string>

#include "mfcctrl/Draw/SkinText.h"
#include "plat/msg/Messages.h"
#include "plat/skin/IUIFormObj.h"
#include "plat/skin/Skin.h"
#include "plat/skin/SkinTypes.h"

// How the file-manager plug-in's windows reach the skin kit. Every routine on a control
// handle selects the handle's element on its interface, then makes one kit call there.
// Nothing is checked: a null skin, form or handle gives null, an empty rectangle or false,
// and does nothing; callers skip what they did not find. Handles and objects belong to the
// kit. GUI thread only. SetDuiCtrlString (text drawn at once) comes from Draw/SkinText.h.

// The named form attached to window; nullptr when skin is null or holds no such form.
plat::skin::IUIFormObj* AttachDuiForm(const std::wstring& formName, plat::HWND window, plat::skin::Skin* skin);

// A resource of the skin by kind and name: DUI_RES_CONTROL for menus and controls,
// DUI_RES_IMAGE for pictures ("ViewChangeBtn.Normal"); nullptr when there is none.
plat::skin::ISkinObjResBase* CallDuiCtrlByName(int kind, const std::wstring& name, plat::skin::Skin* skin);

// The control of that name in the form, at any depth when recursive, else among the
// form's direct children; nullptr when missing.
plat::skin::CtrlBase* GetDuiChildCtrl(const std::wstring& name, bool recursive, plat::skin::ISkinObjResBase* form);

// The handle of the element's container (the form's root for its top elements); nullptr
// for the root.
plat::skin::CtrlBase* GetDuiCtrlHandle(plat::skin::CtrlBase* control);

// The element's rectangle, and applying a changed one to it.
plat::skin::DuiRect GetDuiCtrlObject(plat::skin::CtrlBase* control);
// The element's rectangle as the form lays it out at its design size.
plat::skin::DuiRect GetDuiCtrlLayout(plat::skin::CtrlBase* control);
void SetDuiCtrlRect(plat::skin::CtrlBase* control, const plat::skin::DuiRect& rect);
int GetDuiRectLeft(const plat::skin::DuiRect& rect);
int GetDuiRectWidth(const plat::skin::DuiRect& rect);

// True when the kit reports the element's own visible flag set.
bool IsDuiCtrlVisible(plat::skin::CtrlBase* control);

// The kit's placement refresh with the argument 0.
void HideDuiCtrl(plat::skin::CtrlBase* control);

// Shows or hides the element itself.
void SetDuiCtrlVisible(plat::skin::CtrlBase* control, bool visible);
// Moves the element by dx, dy pixels.
void MoveDuiCtrl(plat::skin::CtrlBase* control, int dx, int dy);
// True when the element's check state is set.
bool IsDuiCtrlChecked(plat::skin::CtrlBase* control);

// The width in pixels of text in the skins' default font ("微软雅黑", 12 pixels).
int GetDuiTextWidth(const std::wstring& text);

// Sets the element's text; without redraw the kit draws it at its next refresh.
void SetDuiCtrlText(const std::wstring& text, bool redraw, plat::skin::CtrlBase* control);
std::wstring GetDuiCtrlText(plat::skin::CtrlBase* control);

// Shows the skin's picture of that name in the element.
void SetDuiCtrlPicture(plat::skin::CtrlBase* control, plat::skin::Skin* skin, const std::wstring& image);
// The skin's pictures of a button's four states, by name.
struct DuiStatePictures {
  const wchar_t* normal;
  const wchar_t* pressed;
  const wchar_t* hot;
  const wchar_t* disabled;
};
// Gives the element those pictures for its states and redraws it; a picture the skin lacks
// leaves its state's picture as it was.
void SetDuiCtrlStatePictures(plat::skin::CtrlBase* control, plat::skin::Skin* skin, const DuiStatePictures& pictures);
// A progress element's position, 0 to 100.
void SetDuiCtrlProgress(plat::skin::CtrlBase* control, int percent);

// The kit's edit set-up call with the argument 0.
void DisableDuiCtrl(plat::skin::CtrlBase* control);
