/*
 * Requests the verification codes of the log-in dialog and puts the answers on its pages. Each SMS
 * purpose has its own edit, button, countdown and record slot, while RequestVerifyCode chooses
 * between picture and account code by the pending kind. A request fills a cleared reply record
 * with the window and message and hands its address to Notify; the answer returns through
 * OnMessage, which matches that address. SMS answers start a countdown or show a warning, and the
 * other two fill the verify row.
 */
#include "LoginDlg/LoginCodes.h"

#include "ErrorText/ErrorText.h"
#include "LoginDlg/ILoginPages.h"
#include "LoginDlg/PageControls.h"
#include "LoginDlg/VerifyPicture.h"
#include "PlugInContract/AccountRecords.h"

using namespace loginpages;

namespace {

constexpr int kCodeLimitReached = 200059508;
constexpr wchar_t kSmsKind[] = L"3";
constexpr wchar_t kPictureKey[] = L"vmrt-PasswordErrorMax";
constexpr int kLoginBtnDown = 13;
constexpr int kForgetBtnDown = 12;

// What differs between the three SMS purposes.
struct SmsPage {
  const wchar_t* numberEdit;
  const wchar_t* button;
  plat::UINT_PTR timerId;
  const wchar_t* prefix;
};

// A purpose other than register or reset gets the log-in page. The timer ids must differ, because
// OnTimer offers an id to one countdown after another and stops at the first that takes it.
const SmsPage& PageOf(int purpose) {
  static constexpr SmsPage kRegisterPage{L"RegNumEdit", L"RegGetSmsPwdBtn", 4, L"Reg"};
  static constexpr SmsPage kResetPage{L"ResetNumEdit", L"ResetGetSmsPwdBtn", 5, L"Reset"};
  static constexpr SmsPage kLoginPage{L"SmsLoginUserEdit", L"GetSmsPwdBtn", 3, L""};
  if (purpose == LoginCodes::kRegister) return kRegisterPage;
  if (purpose == LoginCodes::kReset) return kResetPage;
  return kLoginPage;
}

template <class T>
plat::WPARAM AsParam(T* record) {
  return reinterpret_cast<plat::WPARAM>(record);
}

}  // namespace

// Each purpose has its own request and reply, so requests of different purposes can be out
// together without overwriting each other.
struct LoginCodes::Records {
  std::array<AccountRequestTexts, 3> smsRequest;
  std::array<tagAccountReply, 3> smsReply;
  std::wstring pictureRequest = kPictureKey;
  std::wstring accountRequest;
  tagVerifyCodeReply pictureReply;
  tagVerifyCodeReply accountReply;
};

LoginCodes::Records& LoginCodes::Kept() {
  // The static set outlives the dialog, so a module that answers late still writes to valid
  // memory. Another LoginCodes object would share the same set.
  static Records records;
  return records;
}

LoginCodes::LoginCodes(ILoginPages& pages) : pages_(pages), records_(Kept()) {
  for (int purpose = kRegister; purpose <= kLogin; ++purpose) {
    const SmsPage& page = PageOf(purpose);
    // The index purpose - 1 is also used for the request and reply arrays, so the purposes must
    // stay consecutive from kRegister to kLogin.
    countdowns_[purpose - 1] =
        std::make_unique<LoginCountdown>(pages, LoginCountdown::Setup{page.timerId, page.prefix, page.button});
  }
}

LoginCodes::~LoginCodes() = default;

void LoginCodes::RequestLoginSmsCode() { RequestSmsCode(kLogin); }
void LoginCodes::RequestRegisterSmsCode() { RequestSmsCode(kRegister); }
void LoginCodes::RequestResetSmsCode() { RequestSmsCode(kReset); }

// A disabled button means a request of this purpose is out: a second click sends nothing.
void LoginCodes::RequestSmsCode(Purpose purpose) {
  const SmsPage& page = PageOf(purpose);
  SetPurposeWarning(purpose, L"");
  const std::wstring number = TrimmedEditText(pages_, page.numberEdit);
  if (number.empty()) return SetPurposeWarning(purpose, L"请输入手机号");
  if (!pages_.IsOperatorPhoneNumber(number)) return SetPurposeWarning(purpose, L"请输入正确的手机号");
  // This test must stay ahead of the writes below, because a request still out has its texts and
  // reply in the same slot.
  if (!IsControlEnabled(pages_, page.button)) return;
  records_.smsRequest[purpose - 1] = {std::to_wstring(purpose), number, L"", L"", kSmsKind};
  tagAccountReply& reply = records_.smsReply[purpose - 1];
  reply = tagAccountReply{};
  reply.hWnd = pages_.Window();
  reply.uMsg = kMsgSmsCode;
  reply.nKind = -1;
  if (!pages_.HasModule()) return;
  // Disabled before the request goes out, and enabled again on a refusal, since no answer will
  // then come to do it. Without a module the button is left as it was.
  EnableControl(pages_, page.button, false);
  if (!pages_.Notify(kMsgSmsCode, AsParam(&records_.smsRequest[purpose - 1]), AsParam(&reply))) {
    EnableControl(pages_, page.button, true);
  }
}

// Acts on the pending kind alone; with no code pending nothing is sent.
void LoginCodes::RequestVerifyCode() {
  if (pendingCodeKind_ == kPictureCode) {
    records_.pictureReply = tagVerifyCodeReply{};
    records_.pictureReply.hWnd = pages_.Window();
    records_.pictureReply.uMsg = kMsgPictureCode;
    // The old session id is dropped with the request, so it cannot be paired with the next
    // picture; a successful answer stores the new one.
    pictureSession_.clear();
    pages_.Notify(kMsgPictureCode, AsParam(&records_.pictureRequest), AsParam(&records_.pictureReply));
  } else if (pendingCodeKind_ == kAccountCode) {
    records_.accountRequest = TrimmedEditText(pages_, L"NormalLoginUserEdit");
    records_.accountReply = tagVerifyCodeReply{};
    records_.accountReply.hWnd = pages_.Window();
    records_.accountReply.uMsg = kMsgAccountCode;
    // This request is the bare character pointer, unlike the picture request, which passes the
    // address of the wstring. It holds until accountRequest is next assigned.
    pages_.Notify(kMsgAccountCode, AsParam(records_.accountRequest.c_str()), AsParam(&records_.accountReply));
  }
}

bool LoginCodes::OnMessage(plat::UINT message, plat::WPARAM w) {
  if (message == kMsgSmsCode) {
    // The parameter is only compared, not followed, so an unknown value does no harm and the
    // message is reported as not handled.
    for (const tagAccountReply& reply : records_.smsReply) {
      if (w == AsParam(&reply)) return DealGetSmsPwdResult(reply), true;
    }
    return false;
  }
  if (message == kMsgPictureCode && w == AsParam(&records_.pictureReply)) {
    return DealGetChatraVerifyResult(records_.pictureReply), true;
  }
  if (message == kMsgAccountCode && w == AsParam(&records_.accountReply)) {
    return DealGetOrvaneVerifyResult(records_.accountReply), true;
  }
  return false;
}

void LoginCodes::DealGetSmsPwdResult(const tagAccountReply& reply) {
  // A kind outside the range, such as the -1 set before sending, counts as log-in, which keeps the
  // index purpose - 1 within the arrays.
  const auto purpose = static_cast<Purpose>(reply.nKind >= kRegister && reply.nKind <= kLogin ? reply.nKind : kLogin);
  std::wstring warning;
  if (reply.nResult == 0) {
    // After a success the button is left to the countdown, which was given its name; after a
    // failure it is enabled below for another try. The warning stays empty on success, which
    // clears the line.
    Countdown(purpose).Start();
  } else {
    warning = reply.nResult == kCodeLimitReached ? L"获取短信密码次数达到上限" : GetLoginErrorText(reply.nResult);
    EnableControl(pages_, PageOf(purpose).button, true);
  }
  SetPurposeWarning(purpose, warning);
}

void LoginCodes::DealGetChatraVerifyResult(const tagVerifyCodeReply& reply) { DealVerifyResult(reply, true); }

void LoginCodes::DealGetOrvaneVerifyResult(const tagVerifyCodeReply& reply) { DealVerifyResult(reply, false); }

// Only the picture code brings a session id to keep. The row is asked for after a failure too, so
// that its button stays within reach.
void LoginCodes::DealVerifyResult(const tagVerifyCodeReply& reply, bool keepSession) {
  if (reply.nResult != 0) {
    pages_.SetWarningText(GetContentErrorText(reply.nResult));
  } else {
    ShowVerifyPicture(reply.strPicture);
    if (keepSession) pictureSession_ = reply.strCodeId;
  }
  ShowVerifyRow(true);
}

// Passing true is not enough: the row appears only for an account log-in whose typed account is
// the one the code is pending for. With a code pending for "user1" and "user2" in the edit, the
// row is hidden and the typed code erased.
void LoginCodes::ShowVerifyRow(bool show) {
  const bool withRow = show && pages_.LoginType() == ILoginPages::kAccountLogin &&
                       PendingFor(TrimmedEditText(pages_, L"NormalLoginUserEdit"));
  LayoutVerifyRow(withRow);
  if (!withRow) SetEditText(pages_, L"VerifyEdit", L"");
  pages_.Repaint();
}

// The two controls below the row stand where the form places them without it and move
// down (the log-in button 13 pixels, the forgotten-password link 12) with it.
void LoginCodes::LayoutVerifyRow(bool withRow) {
  // The design positions are read once, before the first move. Read later, they could include the
  // shift, and the controls would slide further down with each call. A button designed at top 200
  // goes to 213 with the row and back to 200 without it, however often this runs.
  if (!designKnown_) {
    loginBtnDesign_ = ControlRect(pages_, L"NormalLoginBtn");
    forgetBtnDesign_ = ControlRect(pages_, L"ForgetPwdBtn");
    designKnown_ = true;
  }
  // The rectangle is taken by value, so the stored design stays unchanged; moving top and bottom
  // alike keeps the height.
  const auto place = [this](const wchar_t* name, plat::skin::DuiRect rect, int down) {
    rect.top += down;
    rect.bottom += down;
    MoveControl(pages_, name, rect);
  };
  place(L"NormalLoginBtn", loginBtnDesign_, withRow ? kLoginBtnDown : 0);
  place(L"ForgetPwdBtn", forgetBtnDesign_, withRow ? kForgetBtnDown : 0);
  for (const wchar_t* name : {L"VerifyEdit", L"VerifyLogo", L"GetVerifyBtn"}) ShowControl(pages_, name, withRow);
}

void LoginCodes::ShowVerifyPicture(const std::string& bytes) {
  if (plat::skin::CtrlBase* logo = pages_.Control(L"VerifyLogo")) ShowPictureOnBlack(logo, bytes);
}

// Kind and account are set together: RequestVerifyCode goes by the kind, PendingFor by the
// account.
void LoginCodes::SetPendingCode(int kind, const std::wstring& account) {
  pendingCodeKind_ = kind;
  pendingCodeAccount_ = account;
}

void LoginCodes::ForgetPendingCode() {
  pendingCodeKind_ = kNoCode;
  pendingCodeAccount_.clear();
  pictureSession_.clear();
}

bool LoginCodes::PendingFor(const std::wstring& account) const {
  // Without the empty test, an empty account edit would match the state in which no code is
  // pending.
  return !pendingCodeAccount_.empty() && pendingCodeAccount_ == account;
}

void LoginCodes::StopCountdowns() {
  for (auto& countdown : countdowns_) countdown->Stop();
}

// False tells the caller that the timer belongs to none of the countdowns.
bool LoginCodes::OnTimer(plat::UINT_PTR id) {
  for (auto& countdown : countdowns_) {
    if (countdown->OnTimer(id)) return true;
  }
  return false;
}

LoginCountdown& LoginCodes::Countdown(Purpose purpose) { return *countdowns_[purpose - 1]; }

void LoginCodes::SetPurposeWarning(Purpose purpose, const std::wstring& text) {
  if (purpose == kRegister) return pages_.SetRegisterWarning(text);
  if (purpose == kReset) return pages_.SetResetWarning(text);
  pages_.SetWarningText(text);
}
