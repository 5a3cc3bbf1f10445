/*
 * Downloads upgrade packages, checks versions, sends plain HTTP messages and carries the rank,
 * user-creation and password calls to their services. Every export runs its work in an ExportFrame
 * made with its name. A download is started on a CUpgrade object that then owns itself; a caller
 * who asked to wait follows it through a shared UpgradeOutcome, whose event, report count and
 * state tell when and how it ended. Account calls take an optional callback, and userData is
 * passed on only together with one.
 */
#include <memory>
#include <vector>

#include "ExportFrame.h"
#include "QuorelSdk/SdkUpgrade.h"
#include "http/curl/CurlNetRequest.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "server/src/aas/Aas.h"
#include "server/src/config/IConfig.h"
#include "server/src/register/IRank.h"
#include "upgrade/Upgrade.h"

namespace {

// How long a waiting download may go without a report before the waiter gives up: well
// beyond the HTTP engine's own connect and receive time-outs, which normally end a dead
// transfer first and report it.
constexpr plat::DWORD kUpgradeStallMs = 120000;

// Until the download ends (true) or makes no report for kUpgradeStallMs (false), on the
// process clock. Messages other threads send to this thread are served meanwhile, so that
// reports sent to a window of this thread do not hold the download up.
bool AwaitDownloadEnd(UpgradeOutcome& outcome) {
  plat::Clock& clock = plat::ProcessClock();
  plat::ThreadWaitHook* hook = plat::CurrentThreadWaitHook();
  // The order fixes the wait results below: index 0 is the end of the download, index 1 the hook's
  // signal. Without a hook there is no index 1, so hook is not null wherever that result is
  // handled.
  std::vector<plat::Event*> events{&outcome.ended};
  if (hook != nullptr) events.push_back(&hook->SentSignal());
  std::uint64_t seen = outcome.reports;
  std::uint64_t lastReport = clock.TickCount64();
  for (;;) {
    const std::uint64_t quiet = clock.TickCount64() - lastReport;
    // Looks at the event once more, so a download that ended just as the limit ran out still
    // counts as ended. Returning here also keeps the subtraction below above zero: after 45000
    // quiet ms the wait is at most 75000.
    if (quiet >= kUpgradeStallMs) return outcome.ended.IsSet();
    const plat::DWORD woke = clock.WaitAny(events, static_cast<plat::DWORD>(kUpgradeStallMs - quiet));
    if (woke == plat::WAIT_OBJECT_0) return true;
    if (woke == plat::WAIT_OBJECT_0 + 1) hook->ServeSent();
    // A report does not itself end the wait, so the limit counts from when it is noticed. With a
    // report at 30 s and no other wake-up, the wait runs out at 120 s, the new count is seen, and
    // giving up moves to 240 s.
    if (outcome.reports != seen) {
      seen = outcome.reports;
      lastReport = clock.TickCount64();
    }
  }
}

// 1 when the download ended with its package complete, 0 when it failed or stalled.
int DownloadResult(const sdk::ExportFrame& frame, UpgradeOutcome& outcome, const std::wstring& target) {
  if (!AwaitDownloadEnd(outcome)) {
    frame.Log(LOG_WARN, L"no progress for %u ms, stopped waiting for [%s]", kUpgradeStallMs, target);
    return 0;
  }
  // The event says only that the download is over; state has to be 2 as well for a 1.
  return outcome.state == 2 ? 1 : 0;
}

// Password changes: the service's record into the caller's, 1; 0 for a missing record.
template <class Send>
int PasswordChangeExport(const char* name, ResultOfModifyPwd* result, Send send) {
  const sdk::ExportFrame frame(name);
  return frame.Run(0, [&] {
    // Tested before send runs, so without a place for the record no request is made, even if a
    // callback was given. A 1 means that the record was filled in; whether the password changed is
    // for the record to say.
    if (result == nullptr) return 0;
    *result = send();
    return 1;
  });
}

}  // namespace

QUOREL_SDK_API int UpgradeDownLoadFile(std::wstring url, std::wstring targetPath, int replace, plat::HWND window,
                                       std::uint32_t messageId, void* progressCallback, std::int64_t expectedSize,
                                       int wait, std::wstring proxyHost, std::wstring proxyPort, std::wstring proxyUser,
                                       std::wstring proxyPassword, std::uint32_t proxyType) {
  const sdk::ExportFrame frame("UpgradeDownLoadFile");
  return frame.Run(0, [&] {
    // Shared because the waiter may give up on a stalled download, which is not cancelled here and
    // can go on after this export has returned. Without wait there is no outcome, and 1 means only
    // that the download was started.
    const std::shared_ptr<UpgradeOutcome> outcome = wait != 0 ? std::make_shared<UpgradeOutcome>() : nullptr;
    // targetPath is copied while the other strings are moved, because the stall message still
    // needs it afterwards.
    CUpgrade* upgrade = CUpgrade::GetInstance(std::move(url), targetPath, replace, window, messageId, progressCallback,
                                              nullptr, std::move(proxyHost), std::move(proxyPort), std::move(proxyUser),
                                              std::move(proxyPassword), proxyType);
    if (upgrade == nullptr) return 0;
    // Has to come before DownLoadFile: once that is called the object may be gone, so the pointer
    // must not be used again.
    if (outcome != nullptr) upgrade->ShareOutcome(outcome);
    upgrade->DownLoadFile(expectedSize);  // the object owns itself from here on
    return outcome == nullptr ? 1 : DownloadResult(frame, *outcome, targetPath);
  });
}

QUOREL_SDK_API std::int64_t GetDownLoadFileSize(std::wstring url) {
  const sdk::ExportFrame frame("GetDownLoadFileSize");
  // The result type is spelled out because -1 alone is an int, and a size such as 3000000000 does
  // not fit in 32 bits.
  return frame.Run<std::int64_t>(-1, [&] { return CUpgrade::GetFileSize(url); });
}

QUOREL_SDK_API int CheckVersion(std::wstring& unused1, std::wstring& unused2, std::uint32_t& size,
                                tagCheckVersionRet& ret) {
  const sdk::ExportFrame frame("CheckVersion");
  return frame.Run(-1, [&] {
    // This object never starts a download, so it does not come to own itself and the unique_ptr
    // must free it. Calling DownLoadFile on it would give it two owners.
    const std::unique_ptr<CUpgrade> checker(
        CUpgrade::GetInstance(L"", L"", 0, nullptr, 0, nullptr, nullptr, L"", L"", L"", L"", 0));
    return checker == nullptr ? -1 : checker->CheckVersion(unused1, unused2, size, ret);
  });
}

QUOREL_SDK_API int SendMsg(std::wstring url, std::wstring method, std::wstring header, std::string body,
                           std::wstring& replyBody, std::wstring& replyHeaders, std::string& replyBytes) {
  const sdk::ExportFrame frame("SendMsg");
  // SendMsgFun takes the reply headers before the reply body, the reverse of this export. Both are
  // std::wstring references, so the compiler would not notice a swap.
  return frame.Run(-1, [&] { return SendMsgFun(url, method, header, body, replyHeaders, replyBody, replyBytes); });
}

QUOREL_SDK_API int GetUserRankInfo(const std::wstring& account, UserRankInfo& info, void* callback, void* userData) {
  const sdk::ExportFrame frame("GetUserRankInfo");
  return frame.Run(-1, [&] {
    Oxel::IRank rank(CIConfig::GetConfigParam()->OSE_HTTPS);
    // The third argument is 1 for a call without a callback and 0 with one; userData is dropped in
    // the first case.
    if (callback == nullptr) return rank.getUsrRank(account, info, 1, nullptr, nullptr);
    return rank.getUsrRank(account, info, 0, callback, userData);
  });
}

QUOREL_SDK_API int CreateUser(std::wstring msisdn, std::wstring dynamicPassword, std::wstring newPassword,
                              std::wstring clientType, ResultOfCreateUser* result, void* callback, void* userData) {
  const sdk::ExportFrame frame("CreateUser");
  frame.Guard([&] {
    // With neither a callback nor a result there is nowhere to deliver the outcome, so no user is
    // created.
    if (callback == nullptr && result == nullptr) return;
    Oxel::IRank rank(CIConfig::GetConfigParam()->ThirdLoginHttps);
    ResultOfCreateUser made =
        rank.createUser(std::move(msisdn), std::move(dynamicPassword), std::move(newPassword), std::move(clientType),
                        callback, callback == nullptr ? nullptr : userData);
    // With a callback, result is left untouched even if it was given; without one, the check above
    // has made sure that it is not null.
    if (callback == nullptr) *result = std::move(made);
  });
  return -1;
}

QUOREL_SDK_API int PcModifyPwd(std::wstring user, std::wstring userType, std::wstring oldPassword,
                               std::wstring newPassword, ResultOfModifyPwd* result, void* callback, void* userData) {
  // The strings are moved inside the lambda, so it can be run only once; PasswordChangeExport
  // calls it at most once.
  return PasswordChangeExport("PcModifyPwd", result, [&] {
    return CAas::PcModifyPwd(std::move(user), std::move(userType), std::move(oldPassword), std::move(newPassword),
                             callback, callback == nullptr ? nullptr : userData);
  });
}

QUOREL_SDK_API int ModifyPwd(std::wstring msisdn, std::wstring dynamicPassword, std::wstring newPassword,
                             ResultOfModifyPwd* result, void* callback, void* userData) {
  return PasswordChangeExport("ModifyPwd", result, [&] {
    return CAas::ModifyPwd(std::move(msisdn), std::move(dynamicPassword), std::move(newPassword), callback,
                           callback == nullptr ? nullptr : userData);
  });
}
