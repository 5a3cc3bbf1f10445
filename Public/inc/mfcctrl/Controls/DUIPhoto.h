#pragma once

#include <string>

#include "mfcctrl/DUIBase.h"
#include "plat/ui/Image.h"

// The picture box of the photo preview: a window-less control that shows one picture
// fitted into its rectangle, zooms with the wheel between 20 % and 1500 % around the box's
// centre, pans by dragging while the scaled picture is larger than the box, turns by
// quarter turns, and shows a grey message instead of the picture when one is set. Kind 2.
// Host's GUI thread only. The host reads the zoom, the fit zoom and the pannable flag for
// its zoom display and cursor.
class CDUIPhoto : public CDUIBase {
 public:
  static constexpr int kMinWheelZoom = 20;
  static constexpr int kMaxWheelZoom = 1500;

  CDUIPhoto();
  ~CDUIPhoto() override = default;

  // Reads the picture and fits it. An empty path empties the box. A file that cannot be
  // read leaves the shown picture as it is; one that is no picture sets the message
  // "图片加载失败". true when a picture was loaded. The message flag is the host's to clear.
  bool LoadImage(const std::wstring& path);
  void SetMessage(int shown, const std::wstring& text);
  // Turns the picture by the angle in degrees (90: a quarter counter-clockwise, -90: a
  // quarter clockwise) and fits the turned picture. Nothing while empty, without a picture
  // or while a message is shown.
  void Rotate(int angle);
  // A wheel turn at (x, y): up 10 % more, down 10 % less, kept within 20 .. 1500 %; the
  // picture point at the box's centre stays in place. Nothing while empty, without a
  // picture or while a message is shown. The host repaints afterwards.
  void OnMouseWheel(int delta, int x, int y);
  // Recomputes the scaled size; with fit the zoom becomes the fit zoom first: 100 % when
  // the picture fits, else the largest whole percentage that fits it, never below 1.
  void CalcZoom(int fit);

  void Draw(plat::ui::DC& dc) override;
  void ReleaseImages() override;
  // A press inside starts a pan; moves while pressed drag a pannable picture, kept
  // covering the box; the release keeps the pan and then clicks as any control does.
  void OnMouseMove(int x, int y) override;
  void OnLButtonDown(int x, int y) override;
  void OnLButtonUp(int x, int y) override;
  // Marks the host's whole client area for repainting.
  void Invalidate() override;

  int IsEmpty() const { return empty_; }
  int IsMessageShown() const { return messageShown_; }
  int IsPannable() const { return pannable_; }
  int GetZoom() const { return zoom_; }
  int GetFitZoom() const { return fitZoom_; }
  plat::ui::SIZE GetPictureSize() const { return {pictureWidth_, pictureHeight_}; }
  plat::ui::SIZE GetScaledSize() const { return {scaledWidth_, scaledHeight_}; }
  // Top-left corner of the scaled picture in host coordinates, the pan in progress left out.
  plat::POINT GetOrigin() const { return {originX_, originY_}; }
  plat::POINT GetDragOffset() const { return {dragX_, dragY_}; }
  // Where the picture was drawn last, clipped to the box.
  const plat::ui::RECT& GetVisiblePart() const { return visible_; }

 private:
  bool Idle() const;
  void SetPicture(const plat::ui::Image& picture);
  void ClampPan();
  void DrawMessage(plat::ui::DC& dc) const;
  void DrawPanned(plat::ui::DC& dc);
  void DrawCentred(plat::ui::DC& dc);

  int empty_ = 0;
  int messageShown_ = 0;
  std::wstring message_;
  int pannable_ = 0;
  plat::ui::Image picture_;  // the loaded (or turned) picture; null after a failed read
  plat::ui::Image bitmap_;   // what is drawn; kept when a read fails
  plat::ui::RECT visible_;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  int scaledWidth_ = 0;
  int scaledHeight_ = 0;
  int zoom_ = 100;
  int fitZoom_ = 100;
  int originX_ = 0;
  int originY_ = 0;
  int lastX_ = 0;
  int lastY_ = 0;
  int dragX_ = 0;
  int dragY_ = 0;
};
