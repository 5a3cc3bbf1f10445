/*
 * Shows a picture file in a fixed-size popup and deletes that file afterwards. The constructor
 * only stores the path and fonts; OnInitDialog loads the picture, DrawBackground paints from the
 * loaded copy, and OnDestroy drops the picture and removes the file. The destructor removes it
 * too, which covers a dialog that was never run.
 */
#include "QrDialog/QRcodeDlg.h"

#include "mfcctrl/Draw/ImageLoad.h"
#include "plat/FileSystem.h"
#include "plat/ui/GdiObjects.h"

using namespace plat::ui;

namespace {

constexpr int kQrWidth = 280;
constexpr int kQrHeight = 330;
constexpr RECT kPictureSquare{33, 45, 33 + 210, 45 + 210};
constexpr COLORREF kQrText = RGB(54, 54, 54);

// The picture at its own size centred in the square when it fits, so that every module
// keeps its whole pixels; shrunk into the square otherwise.
RECT PicturePlace(const Image& picture) {
  const int width = static_cast<int>(picture.GetWidth());
  const int height = static_cast<int>(picture.GetHeight());
  const int side = Width(kPictureSquare);
  if (width > side || height > side) return kPictureSquare;
  // A 180-pixel picture gets a margin of 15 on each side and starts at (48, 60).
  const int left = kPictureSquare.left + (side - width) / 2;
  const int top = kPictureSquare.top + (side - height) / 2;
  return RECT{left, top, left + width, top + height};
}

}  // namespace

QRcodeDlg::QRcodeDlg(std::wstring imagePath)
    : CRssPopupDlg(kQrWidth, kQrHeight),
      m_strImagePath(std::move(imagePath)),
      titleFont_(L"微软雅黑", -14, 500),
      hintFont_(L"微软雅黑", -12, 500) {}

QRcodeDlg::~QRcodeDlg() { RemovePicture(); }

void QRcodeDlg::RemovePicture() {
  // The path is kept after the removal, so a dialog that ran comes here twice, from OnDestroy and
  // from the destructor.
  if (!m_strImagePath.empty()) plat::RemoveFile(m_strImagePath);
}

plat::BOOL QRcodeDlg::OnInitDialog() {
  CRssPopupDlg::OnInitDialog();
  AddButton(close_, kCloseId, {kQrWidth - 28, 14, kQrWidth - 15, 25}, Folder::kShare, L"CloseBtn_n.png",
            L"CloseBtn_h.png", L"CloseBtn_p.png");
  // The result is not needed here, since DrawPicture tests the picture itself before drawing.
  LoadImageFromFile(m_strImagePath, &picture_);
  return plat::TRUE;
}

void QRcodeDlg::OnControlClick(int id) {
  if (id == kCloseId) EndDialog(IDCANCEL);
}

void QRcodeDlg::DrawBackground(DC& dc) {
  // The fill has to come first because it covers the whole panel; the two lines at y 38 and 268
  // are drawn last, over everything else.
  dc.FillSolidRect(RECT{0, 0, kQrWidth, kQrHeight}, RGB(255, 255, 255));
  dc.SetBkMode(TRANSPARENT);
  DrawTexts(dc);
  DrawPicture(dc);
  CRssPopupDlg::DrawBackground(dc);
  const Pen previous = dc.SelectPen(CreatePen(PS_SOLID, 1, RGB(207, 207, 207)));
  for (const int y : {38, kQrHeight - 62}) {
    dc.MoveTo(0, y);
    dc.LineTo(kQrWidth, y);
  }
  // Puts back the pen that was selected on entry.
  dc.SelectPen(previous);
}

void QRcodeDlg::DrawPicture(DC& dc) const {
  if (!picture_.IsNull()) dc.DrawImage(picture_, PicturePlace(picture_));
}

void QRcodeDlg::DrawTexts(DC& dc) const {
  dc.SetTextColor(kQrText);
  Font previous = dc.SelectFont(titleFont_);
  RECT title{10, 10, 130, 31};
  dc.DrawText(L"分享到微信朋友圈", &title, DT_SINGLELINE);
  // The return value is dropped on purpose: it is only the title font, while previous already
  // holds the font to restore.
  dc.SelectFont(hintFont_);
  RECT hint{8, kQrHeight - 48, kQrWidth - 8, kQrHeight - 2};
  dc.DrawText(L"打开微信，点击底部的“发现”，使用“扫一扫”即可将网页分享到我的朋友圈。", &hint,
              DT_WORDBREAK | DT_EDITCONTROL);
  dc.SelectFont(previous);
}

void QRcodeDlg::OnDestroy() {
  // Released before RemovePicture, so that an image still holding its file open cannot block the
  // deletion.
  picture_ = Image();
  CRssPopupDlg::OnDestroy();
  RemovePicture();
}
