#include "ErrorTexts/ErrorBox.h"

#include <atomic>
#include <utility>

#include "ErrorTexts/ModuleErrorTexts.h"
#include "OrvaneMsgBox.h"

namespace {

constexpr const wchar_t* kErrorBoxCaption = L"Tessaly管家";
constexpr const wchar_t* kErrorBoxCheckText = L"下次不再提示";
constexpr plat::UINT kErrorBoxOkOnly = 0x0001;
constexpr plat::UINT kErrorBoxIcon = 0x20;

// Its own flag and the library's box.
class CMsgBoxErrorBoxHost final : public IErrorBoxHost {
 public:
  bool& ErrorBoxShown() override { return shown_; }
  int ShowMessageBox(const ErrorBoxRequest& r) override {
    return UMessageBox(r.parent, r.text.c_str(), r.caption.c_str(), r.buttonFlags, r.iconFlags, 0, r.autoCloseMs,
                       r.checkText.c_str(), nullptr);
  }

 private:
  bool shown_ = false;
};

std::atomic<IErrorBoxHost*> g_errorBoxHost{nullptr};

IErrorBoxHost& ErrorBoxHost() {
  static CMsgBoxErrorBoxHost fallback;
  IErrorBoxHost* host = g_errorBoxHost.load();
  return host ? *host : fallback;
}

}  // namespace

void SetErrorBoxHost(IErrorBoxHost* host) { g_errorBoxHost.store(host); }

void ShowErrorBox(int code, std::wstring text, plat::HWND parent) {
  ShowErrorBox(ErrorBoxHost(), code, std::move(text), parent);
}

void ShowErrorBox(IErrorBoxHost& host, int code, std::wstring text, plat::HWND parent) {
  bool& shown = host.ErrorBoxShown();
  if (shown) return;
  shown = true;
  ErrorBoxRequest request;
  request.parent = parent;
  request.text = text.empty() ? GetContentErrorText(code) : std::move(text);
  request.caption = kErrorBoxCaption;
  request.buttonFlags = kErrorBoxOkOnly;
  request.iconFlags = kErrorBoxIcon;
  request.checkText = kErrorBoxCheckText;
  host.ShowMessageBox(request);
  shown = false;
}
