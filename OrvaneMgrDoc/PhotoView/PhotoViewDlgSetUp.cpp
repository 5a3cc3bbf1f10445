/*
 * Dresses the photo viewer's buttons, strip and picture box and puts them where the layout says.
 * MakeButtons has to run before PlaceControls, because it settles which tools are visible and only
 * visible tools are given a slot. The controls are members of the dialog, and controls_ receives
 * their addresses.
 */
#include "Log/Log.h"
#include "PhotoView/CPhotoViewDlg.h"
#include "plat/Folders.h"
#include "plat/Text.h"

namespace {

struct ButtonLook {
  int id;
  const wchar_t* tooltip;
  const wchar_t* normal;
  const wchar_t* hover;
  const wchar_t* disabled = nullptr;  // the normal picture when null
};

// The tool bar in slot order.
constexpr ButtonLook kTools[] = {
    {CPhotoViewDlg::kTurnLeft, L"逆时针旋转", L"ScaleN.png", L"ScaleO.png"},
    {CPhotoViewDlg::kTurnRight, L"顺时针旋转", L"RScaleN.png", L"RScaleO.png"},
    {CPhotoViewDlg::kLink, L"分享链接", L"LinkN.png", L"LinkO.png"},
    {CPhotoViewDlg::kShare, L"共享文件", L"shareN.png", L"shareO.png"},
    {CPhotoViewDlg::kDownload, L"下载", L"DownN.png", L"DownO.png"},
    {CPhotoViewDlg::kDelete, L"删除", L"DelN.png", L"DelO.png"},
};
constexpr ButtonLook kCloseLook{CPhotoViewDlg::kClose, L"关闭", L"close_normal.png", L"close_hot.png"};
constexpr ButtonLook kPreviousLook{CPhotoViewDlg::kPrevious, L"上一张", L"ViewPreN.png", L"ViewPreO.png", L"ViewPreD.png"};
constexpr ButtonLook kNextLook{CPhotoViewDlg::kNext, L"下一张", L"ViewNextN.png", L"ViewNextO.png", L"ViewNextD.png"};

std::string ImageFolder() { return plat::ProgramDir() + "/images/MyDocImg/"; }

// The file names are wide and the folder is UTF-8, so each name is converted before joining. The
// pressed state reuses the hover picture and so must be set after that has loaded.
void Dress(CDUIBitmapButton& button, const ButtonLook& look, plat::HWND owner) {
  button.SetID(look.id);
  button.SetOwner(owner);
  button.SetToolTip(look.tooltip);
  button.m_imgNormal.Load(ImageFolder() + plat::ToUtf8(look.normal));
  button.m_imgHover.Load(ImageFolder() + plat::ToUtf8(look.hover));
  button.m_imgPressed = button.m_imgHover;
  if (look.disabled != nullptr) button.m_imgDisabled.Load(ImageFolder() + plat::ToUtf8(look.disabled));
}

}  // namespace

// Link and share belong to mode 0. Delete also shows in mode 1, except when the folder is
// kShareRoot; the rotate, download and other ids always show.
bool CPhotoViewDlg::Shows(int id) const {
  switch (id) {
    case kLink:
    case kShare:
      return mode_ == 0;
    case kDelete:
      return mode_ == 0 || (mode_ == 1 && folderId_ != kShareRoot);
    default:
      return true;
  }
}

void CPhotoViewDlg::MakeButtons() {
  const plat::HWND self = GetSafeHwnd();
  Dress(close_, kCloseLook, self);
  controls_.Add(&close_);
  // tools_ and kTools are matched by index, so kTools needs an entry for each element of tools_,
  // in the same order.
  for (std::size_t i = 0; i < tools_.size(); ++i) {
    Dress(tools_[i], kTools[i], self);
    tools_[i].SetVisible(Shows(kTools[i].id));
    controls_.Add(&tools_[i]);
  }
  Dress(previous_, kPreviousLook, self);
  Dress(next_, kNextLook, self);
  controls_.Add(&previous_);
  controls_.Add(&next_);
  strip_.SetID(kStrip);
  strip_.SetOwner(self);
  controls_.Add(&strip_);
  picture_.SetID(kPictureBox);
  picture_.SetOwner(self);
  controls_.Add(&picture_);
}

void CPhotoViewDlg::PlaceControls() {
  const PhotoViewLayout& at = *layout_;
  const auto place = [](CDUIBase& control, const plat::ui::RECT& r) { control.SetRect(r.left, r.top, r.right, r.bottom); };
  place(close_, at.close);
  // Hidden tools use up no slot, so the bar has no gaps: in mode 2 the two rotate buttons and
  // download take slots 0, 1 and 2.
  int slot = 0;
  for (CDUIBitmapButton& tool : tools_) {
    if (tool.IsVisible()) place(tool, at.Slot(slot++));
  }
  place(previous_, at.previous);
  place(next_, at.next);
  place(strip_, at.strip);
  place(picture_, at.picture);
}

void CPhotoViewDlg::LoadLoadingImages() {
  // The files are numbered from 1. One that does not load is logged and the rest are still tried.
  for (std::size_t i = 0; i < loadingImages_.size(); ++i) {
    const std::string path = ImageFolder() + "Loading/" + std::to_string(i + 1) + ".png";
    if (!loadingImages_[i].Load(path)) MGR_LOG(CLog::kInfo, L"CPhotoViewDlg", L"no loading picture %s", plat::FromUtf8(path));
  }
}
