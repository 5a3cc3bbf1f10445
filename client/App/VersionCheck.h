#pragma once

#include <string>

#include "server/src/aas/AasRecords.h"

// Where the version request goes: the service's client-version check, synchronous.
class IVersionSource {
 public:
  virtual int CheckClientVersion(const tagCheckVersionReq& req, tagCheckVersionRet& ret) = 0;

 protected:
  ~IVersionSource() = default;
};

// The flat API's check.
class CSdkVersionSource final : public IVersionSource {
 public:
  int CheckClientVersion(const tagCheckVersionReq& req, tagCheckVersionRet& ret) override;
};

// What the version decision asks of the application: the tray, the log-in dialog, the
// message box and the version and upgrade dialogs. GUI thread; outlives the decision.
class IUpgradeHost {
 public:
  // The skinned message box with OK alone and the warning icon, no parent.
  virtual void ShowRestrictedBox(const std::wstring& text, const std::wstring& caption) = 0;
  // The tray's flag that a version check runs, its upgrade badge (0, 1, 2) and its icon.
  virtual void SetVersionChecking(bool on) = 0;
  virtual int UpgradeBadge() = 0;
  virtual void SetUpgradeBadge(int badge) = 0;
  virtual void HideTrayIcon() = 0;
  // The log-in dialog, while it exists.
  virtual bool LoginDialogVisible() = 0;
  virtual void ShowLoginDialog(bool show) = 0;
  // The version dialog: whether it may be shown now, and its modal run (1: upgrade).
  virtual bool SoftVersionDlgAllowed() = 0;
  virtual int ShowSoftVersionDlg(const std::wstring& version) = 0;
  // The upgrade window: whether it shows, and starting it; false: the client must end.
  virtual bool IsUpgradeDlgVisible() = 0;
  virtual bool StartUpgradeDlg(const tagCheckVersionRet& reply, int flags, bool userChose) = 0;

 protected:
  ~IUpgradeHost() = default;
};

// The decision's flags.
enum UpgradeFlags : int { kUpgradeAtStart = 1, kUpgradeAsked = 2, kUpgradeForced = 8 };

// The version request: 1 a newer client exists, 2 this version is refused ("9434"), -1 no
// newer client or no answer. An offered version that is not above version, compared as
// numbers (CompareVersions), is no newer client: ret then says none (bClientVersion 0).
// clientType is the installation's setting; empty sends "459". RequestVersion, then
// JudgeVersion.
int CheckVersion(IVersionSource& source, const std::wstring& version, const std::wstring& clientType,
                 tagCheckVersionRet* ret);
// The request alone: what the service answered, nothing logged; any thread.
tagCheckVersionRet RequestVersion(IVersionSource& source, const std::wstring& version, const std::wstring& clientType);
// What CheckVersion makes of an answer, with its log records.
int JudgeVersion(const std::wstring& version, tagCheckVersionRet* ret);

// The version decision for the flags; true when the caller must end the client.
bool CheckForceUpgrade(int flags, IVersionSource& source, IUpgradeHost& host, const std::wstring& version,
                       const std::wstring& clientType);
// The decision on an answer already had (RequestVersion's): the rest of CheckForceUpgrade,
// its log records and boxes in the same order.
bool DecideUpgrade(int flags, tagCheckVersionRet reply, IUpgradeHost& host, const std::wstring& version);
