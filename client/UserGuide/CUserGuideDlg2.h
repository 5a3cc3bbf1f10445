#pragma once

#include <string>

#include "mfcctrl/BaseDialog.h"
#include "plat/ui/BufferDC.h"

// The full-screen guide: a topmost, half-dark layer over the whole screen with the guide's
// picture, its line of text and two buttons that close it, drawn by the base dialog's drawn
// buttons. Without a compositing manager the layer cannot let the screen show through: it
// darkens a picture of the screen taken as it opens. Pictures are "guide_*.png" files of the
// given folder. Run modally; GUI thread only.
class CUserGuideDlg2 : public CBaseDialog {
 public:
  static constexpr int kPictureId = 2001;
  static constexpr int kCloseId = 2000;
  static constexpr int kGoId = 2002;

  // screenWidth x screenHeight: the screen the layer covers; folder ends with "/".
  CUserGuideDlg2(int screenWidth, int screenHeight, std::wstring folder);
  ~CUserGuideDlg2() override;

  // Creates the layer and runs it until one of its buttons closes it; -1 when no window
  // could be made, else IDOK.
  plat::ui::INT_PTR RunGuide();
  // The rectangle of a button, in the layer's coordinates (screen pixels).
  plat::ui::RECT ButtonRect(int id);

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  plat::BOOL OnInitDialog() override;
  void OnDestroy() override;
  void DrawBackground(plat::ui::DC& dc) override;

 private:
  void SetUpButton(CDUIBitmapButton& button, int id, const wchar_t* normal, const wchar_t* hover);

  int width_;
  int height_;
  std::wstring folder_;
  CDUIBitmapButton picture_;
  CDUIBitmapButton close_;
  CDUIBitmapButton go_;
  plat::ui::Font textFont_;
  plat::ui::BufferDC backdrop_{0, 0};  // the screen under the layer; empty with a compositor
  bool hasBackdrop_ = false;
};
