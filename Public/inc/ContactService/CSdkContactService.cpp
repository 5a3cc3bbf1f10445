/*
 * Turns the callback-style calls of the flat API into calls that take a completion. Each method
 * parks its completion in the slot of its operation, then starts the call with a plain function as
 * callback; that function takes the completion out and runs it with the result. A call that
 * returns a non-zero status goes through FailedAtOnce instead, which takes from the same slot. The
 * slots are globals, so all instances of the class share them.
 */
#include "ContactService/CSdkContactService.h"

#include <mutex>
#include <utility>

#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkShare.h"

namespace {

const wchar_t* const kCredentialType = L"brztoken";

// The completion of one operation's pending call, taken once by whichever comes first: the
// callback, or the caller when the call failed at once.
template <class Fn>
class Slot {
 public:
  // Replaces whatever is still waiting, so an operation must not start again before its previous
  // completion was taken.
  void Put(Fn fn) {
    const std::lock_guard<std::mutex> hold(lock_);
    fn_ = std::move(fn);
  }
  Fn Take() {
    const std::lock_guard<std::mutex> hold(lock_);
    // The exchange leaves an empty function behind, so a second taker gets nothing to run and a
    // completion cannot run twice.
    return std::exchange(fn_, Fn());
  }

 private:
  std::mutex lock_;
  Fn fn_;
};

Slot<IContactService::Done> g_thirdLogin;
Slot<IContactService::Done> g_register;
Slot<IContactService::Done> g_token;
Slot<IContactService::GroupsDone> g_groups;
Slot<IContactService::ItemsDone> g_items;

void Finish(Slot<IContactService::Done>& slot, int status) {
  // The lock is already released and the slot empty when done runs, so a completion may start the
  // same operation again.
  if (auto done = slot.Take()) done(status);
}

void OnThirdLogin(int result, const tagOrvaneLoginShowRet&) { Finish(g_thirdLogin, result); }
void OnRegister(int result, const tagOrvaneRegisterAndLoginRet&) { Finish(g_register, result); }
void OnToken(int result, const tagAuthGetTokenRet&) { Finish(g_token, result); }
void OnGroups(int result, const tagGroupGetListRet& groups) {
  if (auto done = g_groups.Take()) done(result, groups);
}
void OnItems(int result, const tagItemGetListRet& items) {
  if (auto done = g_items.Take()) done(result, items);
}

// A call that failed at once never calls back: its completion runs here.
template <class Fn, class Record>
void FailedAtOnce(Slot<Fn>& slot, int status, const Record& empty) {
  // Status 0 means the call was accepted: the completion stays in the slot for the callback.
  if (status == 0) return;
  if (auto done = slot.Take()) {
    // The branch has to be chosen at compile time, because a Done takes no record and the
    // two-argument call would not compile for it.
    if constexpr (std::is_same_v<Fn, IContactService::Done>) {
      done(status);
    } else {
      done(status, empty);
    }
  }
}

}  // namespace

std::wstring CSdkContactService::AasToken() {
  std::wstring token;
  getTokenByDomain(L"AAS", token);
  return token;
}

void CSdkContactService::ThirdLogin(const std::wstring& token, Done done) {
  // The completion is stored before the call starts, since the callback may run on another thread
  // before the call returns.
  g_thirdLogin.Put(std::move(done));
  tagOrvaneThirdLoginParam param;
  param.strCredential = token;
  param.strType = kCredentialType;
  tagOrvaneLoginShowRet ret;
  // The cast to void* drops the type check, so the callback's parameter list must be kept in step
  // with the library by hand.
  FailedAtOnce(g_thirdLogin, OrvaneThirdLogin(param, ret, reinterpret_cast<void*>(&OnThirdLogin), nullptr), ret);
}

void CSdkContactService::RegisterAndLogin(const std::wstring& account, const std::wstring& token, Done done) {
  g_register.Put(std::move(done));
  tagOrvaneRegisterAndLoginParam param;
  param.strAccount = account;
  param.strCredential = token;
  param.strType = kCredentialType;
  tagOrvaneRegisterAndLoginRet ret;
  FailedAtOnce(g_register, OrvaneRegisterAndLogin(param, ret, reinterpret_cast<void*>(&OnRegister), nullptr), ret);
}

void CSdkContactService::AuthGetToken(Done done) {
  g_token.Put(std::move(done));
  tagAuthGetTokenRet ret;
  FailedAtOnce(g_token, authGetToken({}, ret, reinterpret_cast<void*>(&OnToken), nullptr), ret);
}

void CSdkContactService::GroupGetList(GroupsDone done) {
  g_groups.Put(std::move(done));
  tagGroupGetListRet ret;
  FailedAtOnce(g_groups, groupGetList({}, ret, reinterpret_cast<void*>(&OnGroups), nullptr), ret);
}

void CSdkContactService::ItemGetList(ItemsDone done) {
  g_items.Put(std::move(done));
  tagItemGetListParam param;
  param.sort = L"1";
  tagItemGetListRet ret;
  FailedAtOnce(g_items, itemGetList(param, ret, reinterpret_cast<void*>(&OnItems), nullptr), ret);
}
