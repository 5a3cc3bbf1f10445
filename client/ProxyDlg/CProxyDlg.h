#pragma once

#include <QPointer>
#include <string>

#include "Combo/ComboxText.h"
#include "ProxyDlg/IProxyStore.h"
#include "ProxyDlg/ProxySetting.h"
#include "mfcctrl/BaseDialog.h"
#include "mfcctrl/DUIBitmapButton.h"
#include "plat/ui/Font.h"

class QLineEdit;

// The network settings dialog "网络设置": a borderless 400 x 200 window that draws itself,
// with the proxy type list, address and port edits and drawn close, "确定" and "取消"
// buttons. It reads the stored settings at initialisation, edits a copy and hands the copy
// to the store when the user saves ("确定" or Enter); the close button, "取消" and Escape
// leave everything as it was. GUI thread only; the store outlives the dialog.
class CProxyDlg : public CBaseDialog {
 public:
  explicit CProxyDlg(IProxyStore& store);
  ~CProxyDlg() override;

  // Creates the dialog centred over parent (or the screen); false when it cannot.
  bool Create(plat::HWND parent);
  // Creates and runs it modally; its end code (1 saved, 2 not, -1 not created).
  plat::ui::INT_PTR DoModal(plat::HWND parent);

  const ProxySetting& Setting() const { return setting_; }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  plat::BOOL OnInitDialog() override;
  void OnOK() override;
  void DrawBackground(plat::ui::DC& dc) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnDestroy() override;

 private:
  void SetUpButtons();
  void SetUpTypeList();
  QLineEdit* MakeEdit(const char* name, const plat::ui::RECT& rect);
  // Shows the entry of the type in the edits, enabled for HTTP and SOCKS, else empty and
  // disabled.
  void OnTypeChanged(int type);
  void OnButton(int id);
  void DrawLabels(plat::ui::DC& dc) const;

  IProxyStore& store_;
  ProxySetting setting_;
  int postedType_ = 0;
  plat::HWND parent_ = nullptr;
  plat::ui::Font font_;
  plat::ui::Font titleFont_;
  plat::ui::Font labelFont_;
  CComboxText typeList_;
  CDUIBitmapButton closeBtn_;
  CDUIBitmapButton okBtn_;
  CDUIBitmapButton cancelBtn_;
  QPointer<QLineEdit> address_;
  QPointer<QLineEdit> port_;
};
