/*
 * Asks the service whether this client version may go on and carries the answer out through the
 * host's windows. RequestVersion fetches the reply, JudgeVersion classifies it and may clear its
 * bClientVersion, and DecideUpgrade acts on that changed reply. A refusal without a download
 * address ends in a message box; any other reply leads to the upgrade offer or to resetting the
 * badge. A true result means that the client must end.
 */
#include "App/VersionCheck.h"

#include "Log/Log.h"
#include "QuorelSdk/SdkLogin.h"
#include "plat/Text.h"
#include "upgrade/UpgradeVersionCompare.h"

namespace {

const wchar_t* const kRefusedCode = L"9434";

bool HasAddress(const std::wstring& url) { return url.find(L"://") != std::wstring::npos; }

// The tray's version-check flag, set for the decision's life.
class VersionChecking {
 public:
  // Tied to scope, so the flag is cleared on every return path of DecideUpgrade, after the dialogs
  // have run.
  explicit VersionChecking(IUpgradeHost& host) : host_(host) { host_.SetVersionChecking(true); }
  ~VersionChecking() { host_.SetVersionChecking(false); }
  VersionChecking(const VersionChecking&) = delete;
  VersionChecking& operator=(const VersionChecking&) = delete;

 private:
  IUpgradeHost& host_;
};

// A badge of 2 is left alone: neither an offer (1) nor a reply without one (0) overwrites it.
void SetBadgeUnlessTwo(IUpgradeHost& host, int badge) {
  if (host.UpgradeBadge() != 2) host.SetUpgradeBadge(badge);
}

// A newer client exists: offer or run the upgrade; true when the client must end.
bool OfferUpgrade(int flags, const tagCheckVersionRet& reply, IUpgradeHost& host) {
  SetBadgeUnlessTwo(host, 1);
  if (plat::ToLower(reply.strReturn) == kRefusedCode) {
    host.HideTrayIcon();
    // The added bit is used below: it starts the upgrade without asking and keeps the log-in
    // window hidden, and StartUpgradeDlg receives it as well.
    flags |= kUpgradeForced;
  }
  const bool hidLogin = host.LoginDialogVisible();
  if (hidLogin) host.ShowLoginDialog(false);
  bool chose = false;
  if ((flags & kUpgradeAsked) != 0 && !host.IsUpgradeDlgVisible() && host.SoftVersionDlgAllowed())
    chose = host.ShowSoftVersionDlg(reply.version) == 1;
  // With flags 2 alone the upgrade starts only if the user chose it; with 1 or 8 set it starts
  // whatever the dialog returned.
  if ((flags & (kUpgradeAtStart | kUpgradeForced)) != 0 || chose) {
    if (!host.StartUpgradeDlg(reply, flags, chose)) return true;
  }
  // The upgrade window runs beside the client; a forced one ends it, so the log-in window
  // stays hidden meanwhile.
  if (hidLogin && (flags & kUpgradeForced) == 0) host.ShowLoginDialog(true);
  return false;
}

}  // namespace

int CSdkVersionSource::CheckClientVersion(const tagCheckVersionReq& req, tagCheckVersionRet& ret) {
  // The leading :: selects the flat API's function; the bare name would find this method instead.
  return ::CheckClientVersion(req, ret, nullptr, nullptr);
}

int CheckVersion(IVersionSource& source, const std::wstring& version, const std::wstring& clientType,
                 tagCheckVersionRet* ret) {
  *ret = RequestVersion(source, version, clientType);
  return JudgeVersion(version, ret);
}

tagCheckVersionRet RequestVersion(IVersionSource& source, const std::wstring& version, const std::wstring& clientType) {
  tagCheckVersionReq req;
  req.vecConditions.emplace_back(L"version", version);
  req.vecConditions.emplace_back(L"clientType", clientType.empty() ? std::wstring(L"459") : clientType);
  tagCheckVersionRet ret;
  source.CheckClientVersion(req, ret);
  return ret;
}

int JudgeVersion(const std::wstring& version, tagCheckVersionRet* ret) {
  if (ret->bClientVersion == 0) {
    MGR_LOG(CLog::kInfo, L"COrvaneMgrApp::CheckVersion", L"retCheckVersion.iClientVersion = %d, result = %s", 0,
            ret->strReturn.c_str());
    return -1;
  }
  // The refusal is tested before the versions are compared, so a refused client gets 2 even if the
  // offered version is not above its own.
  if (ret->strReturn == kRefusedCode) return 2;
  if (ret->strReturn != L"0") return -1;
  if (CompareVersions(ret->version, version) > 0) return 1;
  // An offer of this version or an older one is no newer client.
  MGR_LOG(CLog::kInfo, L"COrvaneMgrApp::CheckVersion", L"offered version %s is not above %s", ret->version.c_str(),
          version.c_str());
  // Clearing the field, not just returning -1, is what makes DecideUpgrade treat the reply as no
  // offer.
  ret->bClientVersion = 0;
  return -1;
}

bool CheckForceUpgrade(int flags, IVersionSource& source, IUpgradeHost& host, const std::wstring& version,
                       const std::wstring& clientType) {
  return DecideUpgrade(flags, RequestVersion(source, version, clientType), host, version);
}

bool DecideUpgrade(int flags, tagCheckVersionRet reply, IUpgradeHost& host, const std::wstring& version) {
  // Called for its change to reply and its log records; the result is not needed. reply is a
  // by-value copy, so the caller's answer stays as it was.
  JudgeVersion(version, &reply);
  if (reply.strReturn == kRefusedCode && !HasAddress(reply.url)) {
    host.ShowRestrictedBox(L"该版本已经限制使用，请到官网下载最新版本。", L"提示");
    return true;
  }
  VersionChecking checking(host);
  if (reply.bClientVersion != 0) return OfferUpgrade(flags, reply, host);
  if ((flags & kUpgradeAsked) != 0 && host.SoftVersionDlgAllowed()) host.ShowSoftVersionDlg(L"");
  SetBadgeUnlessTwo(host, 0);
  return false;
}
