#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "plat/Event.h"

// The user's consent to what a page of unknown origin (an "orvanemgr:" address) asks of
// the client: the questions, in the message box's two lines, and one question's answer,
// given on the GUI thread while the link's thread waits for it.
class WebConsent {
 public:
  // The names of the entries a download asks for (some may be empty).
  explicit WebConsent(std::vector<std::wstring> names) : names_(std::move(names)) {}
  WebConsent(const WebConsent&) = delete;
  WebConsent& operator=(const WebConsent&) = delete;

  const std::vector<std::wstring>& Names() const { return names_; }
  // Once, from the thread that asked the user.
  void Answer(bool agreed) {
    agreed_ = agreed;
    answered_.Set();
  }
  // Set once answered.
  plat::Event& Answered() { return answered_; }
  bool Agreed() const { return agreed_; }

 private:
  const std::vector<std::wstring> names_;
  std::atomic<bool> agreed_{false};
  plat::Event answered_{plat::Event::Mode::Manual};
};

namespace webconsent {

inline constexpr wchar_t kCaption[] = L"提示";
// What the message box's two lines hold, in units of a narrow character (a wide one is
// two): longer names are cut, with "…".
inline constexpr int kQuestionUnits = 72;

// "网页请求用帐号…登录Tessaly管家，是否同意？": the account only, never a secret.
std::wstring SignInQuestion(const std::wstring& account);
// The first entry's name (and how many there are) and the folder they go to; a long name
// keeps its start and end, a long folder its end.
std::wstring DownloadQuestion(const std::vector<std::wstring>& names, const std::wstring& folder);
// The width of text in narrow units.
int Units(const std::wstring& text);

}  // namespace webconsent
