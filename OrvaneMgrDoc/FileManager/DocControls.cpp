/*
 * Gives the window access to its skin controls through the DocCtrl enumeration. Bind looks up each
 * control by name and stores its handle; the other methods use these handles, so Bind has to run
 * first. A control that was not found keeps a null handle: changes to it do nothing, and the
 * checked, enabled and focus queries answer false.
 */
#include "FileManager/DocControls.h"

#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/skin/IDUIControlBase.h"

using namespace plat::skin;

namespace {

// The position is the link to DocCtrl, so a new name must go in at the place of its enumerator.
// Too few names would still compile and leave null pointers at the end.
constexpr std::array<const wchar_t*, static_cast<int>(DocCtrl::Count)> kNames = {
    L"ListViewHwndObj",     L"BackAddrBtn",       L"ForwardAddrBtn",     L"HomePageBtn",
    L"UpdateBtn",           L"TransBtn",          L"SearchEditCtrl",     L"SearchBtn",
    L"ToolForm",            L"AddressForm",       L"OutLinkToolForm",    L"OutLinkAddressForm",
    L"UpLoadBtn",           L"NewFolderBtn",      L"DownLoadBtn",        L"ShareFileBtn",
    L"ShareLinkBtn",        L"MoreBtn",           L"ViewChangeBtn",      L"SortChangeRadio",
    L"CheckShareLinkBtn",   L"CancelShareLinkBtn", L"CopyShareLinkBtn",  L"OutLinkHomePageBtn",
    L"OutLinkUpdateBtn",    L"SideBarCheckBox",   L"SideBarForm",        L"AllFileRadioBox",
    L"PicRadioBox",         L"videoRadioBox",     L"MusicRadioBox",      L"DocRadioBox",
    L"OtherRadioBox",       L"OutLinkRadioBox",   L"ChooseCountStatic",  L"FileNameStatic",
    L"FileFormatStatic",    L"FileSizeStatic",    L"FileChangetimeStatic", L"PreviewLogoObj",
    L"NetBreakStatic",      L"NetBreakLogoObj",   L"TranStateLogoObj",   L"TransInfoStatic",
    L"UpLoadAnimate",       L"DownloadAnimate",
};

// Picks the element that the following call on the returned control acts on, so it is needed
// before each operation. The handle must not be null.
IDUIControlBase* Select(CtrlBase* control) {
  control->ctrl->SelectElement(control->id);
  return control->ctrl;
}

}  // namespace

// No range check: Count itself would read past the table.
const wchar_t* DocControls::Name(DocCtrl which) { return kNames[static_cast<int>(which)]; }

// Replaces all handles, so binding again drops those of an earlier form. Returns how many names
// were not found, 0 when the form is complete.
int DocControls::Bind(ISkinObjResBase* form) {
  int missing = 0;
  for (size_t i = 0; i < handles_.size(); ++i) {
    handles_[i] = GetDuiChildCtrl(kNames[i], true, form);
    if (handles_[i] == nullptr) ++missing;
  }
  return missing;
}

void DocControls::Show(DocCtrl which, bool visible) const {
  if (CtrlBase* c = (*this)[which]) Select(c)->SetVisible(ToDuiBool(visible));
}

void DocControls::Enable(DocCtrl which, bool enabled) const {
  if (CtrlBase* c = (*this)[which]) Select(c)->SetEnabled(ToDuiBool(enabled));
}

void DocControls::Check(DocCtrl which, bool checked) const {
  if (CtrlBase* c = (*this)[which]) Select(c)->SetCheck(ToDuiBool(checked));
}

bool DocControls::IsChecked(DocCtrl which) const {
  CtrlBase* c = (*this)[which];
  return c != nullptr && Select(c)->GetCheck() != DUI_FALSE;
}

// Passes the handle on as it is, without selecting the element here.
bool DocControls::IsVisible(DocCtrl which) const { return IsDuiCtrlVisible((*this)[which]); }

bool DocControls::IsEnabled(DocCtrl which) const {
  CtrlBase* c = (*this)[which];
  return c != nullptr && Select(c)->IsEnabled() != DUI_FALSE;
}

bool DocControls::HasFocus(DocCtrl which) const {
  CtrlBase* c = (*this)[which];
  return c != nullptr && Select(c)->HasFocus() != DUI_FALSE;
}
