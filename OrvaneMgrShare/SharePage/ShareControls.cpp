/*
 * Ties each ShareCtrl value to the element name the skin form uses. The constructor hands the name
 * table to a FormControls, which Bind in the header then resolves against a form, and Find turns a
 * clicked element back into its enum value.
 */
#include "SharePage/ShareControls.h"

#include <array>

using namespace plat::skin;

namespace {

// Position is the key: entry n names the ShareCtrl with value n, so a new element goes at the same
// place in both lists, before Count.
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

}  // namespace

ShareControls::ShareControls() : table_(std::vector<const wchar_t*>(kNames.begin(), kNames.end())) {}

const wchar_t* ShareControls::Name(ShareCtrl which) { return kNames[static_cast<int>(which)]; }

// FormControls gives a negative index for an unknown element; Count stands for that, so a switch
// over the result falls to its default.
ShareCtrl ShareControls::Find(const CtrlBase* control) const {
  const int at = table_.Find(control);
  return at < 0 ? ShareCtrl::Count : static_cast<ShareCtrl>(at);
}
