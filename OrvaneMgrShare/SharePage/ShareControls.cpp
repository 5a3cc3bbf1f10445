#include "SharePage/ShareControls.h"

#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/skin/IDUIControlBase.h"

using namespace plat::skin;

namespace {

constexpr std::array<const wchar_t*, static_cast<int>(ShareCtrl::Count)> kNames = {
    L"SListViewHwndObj",     L"ReceiveRadioBox",     L"SentRadioBox",        L"ViewChangeBtn",
    L"ChangeToSaveBtn",      L"DownLoadBtn",         L"ExitShareBtn",        L"ManageMemberBtn",
    L"CancelShareBtn",       L"BackAddrBtn",         L"ForwardAddrBtn",      L"HomePageBtn",
    L"UpdateBtn",            L"UpLoadBtn",           L"NewFolderBtn",        L"FromCloudBtn",
    L"ChooseCountStatic",    L"FileNameStatic",      L"FileFormatStatic",    L"FileSizeStatic",
    L"FileChangetimeStatic", L"PreviewLogoObj",      L"TransInfoStatic",     L"UpLoadAnimate",
    L"DownloadAnimate",      L"TransBtn",            L"TranStateLogoObj",    L"NewRecNumStatic",
    L"NewRecDoubleNumStatic", L"SortChangeRadio",
};

IDUIControlBase* Select(CtrlBase* control) {
  control->ctrl->SelectElement(control->id);
  return control->ctrl;
}

}  // namespace

const wchar_t* ShareControls::Name(ShareCtrl which) { return kNames[static_cast<int>(which)]; }

int ShareControls::Bind(ISkinObjResBase* form) {
  int missing = 0;
  for (std::size_t i = 0; i < handles_.size(); ++i) {
    handles_[i] = GetDuiChildCtrl(kNames[i], true, form);
    if (handles_[i] == nullptr) ++missing;
  }
  return missing;
}

ShareCtrl ShareControls::Find(const CtrlBase* control) const {
  for (std::size_t i = 0; i < handles_.size(); ++i) {
    if (control != nullptr && handles_[i] == control) return static_cast<ShareCtrl>(i);
  }
  return ShareCtrl::Count;
}

void ShareControls::Show(ShareCtrl which, bool visible) const { SetDuiCtrlVisible((*this)[which], visible); }

void ShareControls::Enable(ShareCtrl which, bool enabled) const {
  if (CtrlBase* c = (*this)[which]) Select(c)->SetEnabled(ToDuiBool(enabled));
}

void ShareControls::Check(ShareCtrl which, bool checked) const {
  if (CtrlBase* c = (*this)[which]) Select(c)->SetCheck(ToDuiBool(checked));
}

void ShareControls::SetText(ShareCtrl which, const std::wstring& text) const {
  if (CtrlBase* c = (*this)[which]) SetDuiCtrlText(text, true, c);
}

bool ShareControls::IsVisible(ShareCtrl which) const { return IsDuiCtrlVisible((*this)[which]); }

void ShareControls::PlaceX(ShareCtrl which, int left, int right) const {
  CtrlBase* c = (*this)[which];
  if (c == nullptr) return;
  DuiRect rect = GetDuiCtrlObject(c);
  rect.left = left;
  rect.right = right;
  SetDuiCtrlRect(c, rect);
}

int ShareControls::Left(ShareCtrl which) const {
  CtrlBase* c = (*this)[which];
  return c != nullptr ? GetDuiCtrlObject(c).left : 0;
}
