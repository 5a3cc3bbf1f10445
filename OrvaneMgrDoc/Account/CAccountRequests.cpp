/*
 * Sends account requests to the SDK and posts each answer to the window named in the caller's
 * reply record. A request first stores its record in a process-wide slot, where the SDK's callback
 * finds it, fills it and posts it under the slots' lock. Each slot holds one record, so a newer
 * request of the same kind takes over any answer still to come. Apart from GetPictureCode, a
 * request that returns kNoNetwork posts that result itself.
 */
#include "Account/CAccountRequests.h"

#include <array>
#include <mutex>
#include <random>

#include "Account/IAccountSession.h"
#include "Log/Log.h"
#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkUpgrade.h"
#include "plat/msg/Messaging.h"

namespace {

constexpr int kNoNetwork = -10;
constexpr int kDyncKinds = 3;
constexpr wchar_t kPictureKey[] = L"vmrt-PasswordErrorMax";
constexpr wchar_t kNoNetworkText[] = L"网络不可用，Quorel_SDK::CreateUser登陆失败";

// The last reply record of each kind; answers arrive on service threads.
struct ReplySlots {
  // Guards the pointers and also the filling of the records they point to.
  std::mutex lock;
  // Indexed by kind less one: kind 3 is in slot 2.
  std::array<tagAccountReply*, kDyncKinds> dync{};
  tagVerifyCodeReply* picture = nullptr;
  tagVerifyCodeReply* verify = nullptr;
  tagAccountReply* create = nullptr;
  tagAccountReply* reset = nullptr;
};

ReplySlots& Slots() {
  static ReplySlots slots;
  return slots;
}

// The member pointer names the slot; the record in it before is replaced without being posted or
// freed.
template <class Reply>
void Keep(Reply* ReplySlots::*slot, Reply* reply) {
  std::lock_guard guard(Slots().lock);
  Slots().*slot = reply;
}

// Sets the result and posts the record; the caller holds the slots' lock.
template <class Reply>
void PostLocked(Reply* reply, int result) {
  // A null record is allowed, since CreateUser and ResetPasswd store reply unchecked.
  if (reply == nullptr) return;
  reply->nResult = result;
  // The message carries the record's address, not a copy, so the record must live until the window
  // has handled it.
  if (reply->hWnd != nullptr) plat::PostMessage(reply->hWnd, reply->uMsg, reinterpret_cast<plat::WPARAM>(reply), 0);
}

void PostDync(int kind, int result) {
  std::lock_guard guard(Slots().lock);
  PostLocked(Slots().dync[kind - 1], result);
}

// The callback's arguments do not tell the kind, so each kind gets a function of its own.
template <int kKind>
void OnDyncPasswd(int result, const tagGetDyncPasswdRet&) {
  PostDync(kKind, result);
}

// The order must follow the kinds, as GetDyncPasswd picks entry kind - 1.
constexpr RequestCallback<tagGetDyncPasswdRet> kDyncAnswers[kDyncKinds] = {&OnDyncPasswd<1>, &OnDyncPasswd<2>,
                                                                           &OnDyncPasswd<3>};

void OnPictureCode(int result, const tagPictureVerifyCodeRet& record) {
  std::lock_guard guard(Slots().lock);
  tagVerifyCodeReply* reply = Slots().picture;
  // Id and picture are copied only together and on success; otherwise the record keeps what it
  // held and only the result is new.
  if (reply != nullptr && result == 0 && !record.strPicId.empty() && !record.strPicture.empty()) {
    reply->strCodeId = record.strPicId;
    reply->strPicture = record.strPicture;
  }
  PostLocked(reply, result);
}

void OnVerifyCode(int result, const tagGetVerifyCodeRet& record) {
  std::lock_guard guard(Slots().lock);
  tagVerifyCodeReply* reply = Slots().verify;
  // Only the picture is checked here; the id, taken from strReply, may be empty.
  if (reply != nullptr && result == 0 && !record.strPicture.empty()) {
    reply->strCodeId = record.strReply;
    reply->strPicture = record.strPicture;
  }
  PostLocked(reply, result);
}

// The text is copied whatever the result, so the window also gets the description that comes with
// a failure.
void PostWithText(tagAccountReply* ReplySlots::*slot, int result, const std::wstring& text) {
  std::lock_guard guard(Slots().lock);
  tagAccountReply* reply = Slots().*slot;
  if (reply != nullptr) reply->strText = text;
  PostLocked(reply, result);
}

void OnCreateUser(int result, const ResultOfCreateUser& record, void*) {
  PostWithText(&ReplySlots::create, result, record.strDesc);
}

void OnResetPasswd(int result, const ResultOfModifyPwd& record, void*) {
  PostWithText(&ReplySlots::reset, result, record.strDesc);
}

// Takes the slots' lock itself, so it must not be called with that lock held.
template <class Reply>
void PostNow(Reply* ReplySlots::*slot, int result) {
  std::lock_guard guard(Slots().lock);
  PostLocked(Slots().*slot, result);
}

// A list that is too short yields an empty text instead of a read past its end.
std::wstring Text(const AccountRequestTexts& texts, std::size_t position) {
  return position < texts.size() ? texts[position] : std::wstring();
}

// Each digit is drawn by itself and kept as text, so leading zeros stay, as in 004271. The
// generator is per thread and needs no lock.
std::wstring SixRandomDigits() {
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> digit(0, 9);
  std::wstring digits;
  for (int i = 0; i < 6; ++i) digits += static_cast<wchar_t>(L'0' + digit(generator));
  return digits;
}

// Only the exact texts count: "01" or an empty text gives 0, and GetDyncPasswd then returns
// without posting anything.
int DyncKind(const std::wstring& text) {
  if (text == L"1") return 1;
  if (text == L"2") return 2;
  if (text == L"3") return 3;
  return 0;
}

}  // namespace

CAccountRequests::CAccountRequests(IAccountSession& session) : session_(session) {}

void CAccountRequests::GetDyncPasswd(const AccountRequestTexts* request, tagAccountReply* reply) {
  if (request == nullptr || reply == nullptr) return;
  const int kind = DyncKind(Text(*request, 0));
  if (kind == 0) return;
  {
    std::lock_guard guard(Slots().lock);
    // Stored before the call, because the answer may arrive on another thread before getDyncPasswd
    // returns.
    Slots().dync[kind - 1] = reply;
    reply->nKind = kind;
  }
  const tagGetDyncPasswdParam param{Text(*request, 1), SixRandomDigits(), L"0", Text(*request, 4)};
  // Other return codes are not handled here; the result is then left to the callback.
  if (getDyncPasswd(param, reinterpret_cast<void*>(kDyncAnswers[kind - 1]), nullptr) == kNoNetwork) {
    PostDync(kind, kNoNetwork);
  }
}

// The call's result is not examined: the answer always comes through the callback.
void CAccountRequests::GetPictureCode(const void* request, tagVerifyCodeReply* reply) {
  if (request == nullptr || reply == nullptr) return;
  Keep(&ReplySlots::picture, reply);
  GetPictureVerifyCode(tagPictureVerifyCodeParam{kPictureKey}, &OnPictureCode);
}

void CAccountRequests::GetVerifyCode(const wchar_t* account, tagVerifyCodeReply* reply) {
  if (account == nullptr || reply == nullptr) return;
  Keep(&ReplySlots::verify, reply);
  const tagGetVerifyCodeReq req{account, session_.AccountType(account)};
  tagGetVerifyCodeRet ret;
  if (GetAasVerifyCode(req, ret, &OnVerifyCode, nullptr) == kNoNetwork) PostNow(&ReplySlots::verify, kNoNetwork);
}

// A null reply does not stop the request: it is still sent, and the answer finds an empty slot and
// is dropped.
void CAccountRequests::CreateUser(const AccountRequestTexts* request, tagAccountReply* reply) {
  if (request == nullptr) return;
  Keep(&ReplySlots::create, reply);
  ResultOfCreateUser queued;
  // The leading :: selects the SDK's function; without it the name would mean this member.
  const int sent = ::CreateUser(Text(*request, 0), Text(*request, 1), Text(*request, 2), Text(*request, 3), &queued,
                                reinterpret_cast<void*>(&OnCreateUser), nullptr);
  if (sent != kNoNetwork) return;
  MGR_LOG(CLog::kError, L"CLogin::CreateUser", L"%s", kNoNetworkText);
  PostNow(&ReplySlots::create, kNoNetwork);
}

void CAccountRequests::ResetPasswd(const AccountRequestTexts* request, tagAccountReply* reply) {
  if (request == nullptr) return;
  Keep(&ReplySlots::reset, reply);
  ResultOfModifyPwd queued;
  // Uses texts 0, 2 and 3; text 1 is not read.
  const int sent = ModifyPwd(Text(*request, 0), Text(*request, 2), Text(*request, 3), &queued,
                             reinterpret_cast<void*>(&OnResetPasswd), nullptr);
  if (sent != kNoNetwork) return;
  MGR_LOG(CLog::kError, L"CLogin::ResetPasswd", L"%s", kNoNetworkText);
  PostNow(&ReplySlots::reset, kNoNetwork);
}
