/*
 * Gathers the user's settings into one record, applies changes to them, and turns service answers
 * into window messages. A request first puts the host's reply record in its slot and then calls
 * the service with this object as user data; a static callback finds the object again, fills the
 * record and posts it. When the request cannot be sent, the failure code is posted from the
 * calling thread instead. Space figures and the level from the answers also go to the settings
 * file, where FillUserSettings reads them later.
 */
#include "Settings/CUserSettings.h"

#include <mutex>
#include <utility>

#include "Log/Log.h"
#include "Settings/AutoRun.h"
#include "Settings/DownloadFolder.h"
#include "Settings/ISettingsSession.h"
#include "plat/msg/Messaging.h"

namespace {

// Callers fill the record before this call, because the host may read it as soon as the message is
// posted.
template <class Reply>
void PostReply(Reply* reply) {
  if (reply == nullptr || reply->hWnd == nullptr) return;
  plat::PostMessage(reply->hWnd, reply->uMsg, reinterpret_cast<plat::WPARAM>(reply), 0);
}

// Keeps the service's own sense, without the inversion ChangeServiceSetting makes: "0" gives 0,
// "1" gives 1, and other text, empty included, gives -1.
int LoginNotifyValue(const std::wstring& text) {
  if (text == L"0") return 0;
  if (text == L"1") return 1;
  return -1;
}

}  // namespace

// call_once makes a single object even when threads race; later calls return it and ignore their
// arguments. The pointer is atomic because a call without arguments skips call_once and may read
// it from another thread.
CUserSettings* CUserSettings::GetInstance(ISettingsSession* session, ISettingsService* service) {
  static std::atomic<CUserSettings*> instance{nullptr};
  static std::once_flag made;
  if (session != nullptr && service != nullptr) {
    std::call_once(made, [&] { instance.store(new CUserSettings(*session, *service)); });
  }
  return instance.load();
}

CUserSettings::CUserSettings(ISettingsSession& session, ISettingsService& service)
    : session_(session), service_(service), file_(session) {}

void CUserSettings::FillUserSettings(tagUserSettingsRecord& record) {
  record.passId = session_.PassId();
  const std::wstring unified = session_.UnifiedId();
  record.unifiedId = unified.empty() ? record.passId : unified;
  record.account = session_.Account();
  // This read can also write: the default folder is stored when the user store has none.
  record.downloadPath = GetDownloadPath();
  record.autoRun = autorun::GetAutoRun() ? 1 : 0;
  record.showSuspension = file_.GetShowSuspension() ? 1 : 0;
  record.transferTips = file_.GetTransferTips() ? 1 : 0;
  record.backupPhoto = file_.GetBackupPhoto() ? 1 : 0;
  record.userLevel = file_.GetUserLevel();
  SpaceStatus space;
  // One test decides for both figures, so a live total is not paired with a stored usage.
  const bool live = session_.GetSpaceStatus(space);
  record.usedBrz = live ? space.usedSpace : file_.GetUsedBrz();
  record.totalBrz = live ? space.totalSpace : file_.GetTotalBrz();
}

std::wstring CUserSettings::GetDownloadPath() {
  return downloadfolder::GetDownloadPath(session_.UserConfig());
}

void CUserSettings::SetDownloadPathConfig(std::wstring folder) {
  downloadfolder::SetDownloadPathConfig(session_.UserConfig(), std::move(folder));
}

void CUserSettings::RequestServiceSettings(tagSvcSettingReply* reply) {
  if (reply == nullptr) return;
  // Stored before sending, since the answer may run on a service thread before the call returns. A
  // second request made meanwhile replaces the record, and both answers then go to the newer one.
  svcSlot_.store(reply);
  QueryServiceSettings();
}

// A request that was not sent is answered at once with its code: no answer would come.
void CUserSettings::QueryServiceSettings() {
  const int sent = service_.GetSvcSetting(session_.Account(), &CUserSettings::OnSvcSetting, this);
  if (sent == 0) return;
  MGR_LOG(CLog::kError, L"CUserSettings::QueryServiceSettings", L"GetSvcSetting not sent: %d", sent);
  if (tagSvcSettingReply* reply = svcSlot_.load()) {
    reply->nResult = sent;
    PostReply(reply);
  }
}

void CUserSettings::OnSvcSetting(int result, const tagGetSvcSettingRes& record) {
  auto* self = static_cast<CUserSettings*>(record.pUserData);
  tagSvcSettingReply* reply = self == nullptr ? nullptr : self->svcSlot_.load();
  if (reply == nullptr) return;
  reply->nResult = result;
  reply->loginNotify = LoginNotifyValue(record.loginNotify);
  SpaceStatus space;
  // While no figures are known, the record's space fields keep what the host put there and the
  // stored figures stay.
  if (self->session_.GetSpaceStatus(space)) {
    reply->totalSpace = space.totalSpace;
    reply->usedSpace = space.usedSpace;
    reply->spaceText = space.spaceText;
    reply->spaceValue = space.spaceValue;
    self->file_.SetUsedBrz(space.usedSpace);
    self->file_.SetTotalBrz(space.totalSpace);
  }
  PostReply(reply);
}

// The flags are independent, and a value is used only under its own flag. The local changes are
// carried out before the service request is sent, so they stand even if that request fails.
void CUserSettings::ApplyUserSetting(const tagChangedSettings* change, tagSvcSettingReply* reply) {
  if (change == nullptr) return;
  // Only the service setting is answered: a change without it leaves a pending answer's
  // record in place.
  if (change->svcSettingChanged) changeSlot_.store(reply);
  if (change->autoRunChanged) autorun::SetAutoRun(change->autoRun != 0);
  if (change->downloadPathChanged) SetDownloadPathConfig(change->downloadPath);
  if (change->transferTipsChanged) file_.SetTransferTips(change->transferTips != 0);
  if (change->backupPhotoChanged) file_.SetBackupPhoto(change->backupPhoto != 0);
  if (change->suspensionChanged) file_.SetShowSuspension(change->showSuspension != 0);
  if (change->svcSettingChanged) ChangeServiceSetting(change->svcSetting != 0);
}

// The service's "loginNotify" is the opposite of the dialog's option: "0" when it is on.
void CUserSettings::ChangeServiceSetting(bool on) {
  const int sent =
      service_.SetSvcSetting(session_.Account(), on ? L"0" : L"1", &CUserSettings::OnSetSvcSetting, this);
  if (sent == 0) return;
  MGR_LOG(CLog::kError, L"CUserSettings::ApplyUserSetting", L"SetSvcSetting not sent: %d", sent);
  // The slot is null when the caller gave no reply; the failure is then only logged.
  if (tagSvcSettingReply* reply = changeSlot_.load()) {
    reply->nResult = sent;
    PostReply(reply);
  }
}

void CUserSettings::OnSetSvcSetting(int result, const tagSetSvcSettingRes& record) {
  auto* self = static_cast<CUserSettings*>(record.pUserData);
  tagSvcSettingReply* reply = self == nullptr ? nullptr : self->changeSlot_.load();
  if (reply == nullptr) return;
  reply->nResult = result;
  PostReply(reply);
}

// Differs from RequestUserRankInfo2 only in slot and callback, so two records can wait at once
// without one replacing the other.
void CUserSettings::RequestUserRankInfo(tagRankReply* reply) {
  if (reply == nullptr) return;
  rankSlot_.store(reply);
  QueryUserRankInfo(rankSlot_, &CUserSettings::OnRank);
}

void CUserSettings::RequestUserRankInfo2(tagRankReply* reply) {
  if (reply == nullptr) return;
  rankSlot2_.store(reply);
  QueryUserRankInfo(rankSlot2_, &CUserSettings::OnRank2);
}

// Not sent: the four values become -1 and the code is posted at once.
void CUserSettings::QueryUserRankInfo(std::atomic<tagRankReply*>& slot, ISettingsService::RankAnswer answer) {
  const int sent = service_.GetUserRankInfo(session_.Account(), answer, this);
  if (sent == 0) return;
  tagRankReply* reply = slot.load();
  if (reply == nullptr) return;
  for (int& value : reply->values) value = -1;
  reply->nResult = sent;
  PostReply(reply);
}

// The callback itself tells which slot is meant, as both requests pass the same user data.
void CUserSettings::OnRank(int result, const UserRankInfo& info, void* userData) {
  auto* self = static_cast<CUserSettings*>(userData);
  if (self != nullptr) self->AnswerRank(self->rankSlot_, result, info);
}

void CUserSettings::OnRank2(int result, const UserRankInfo& info, void* userData) {
  auto* self = static_cast<CUserSettings*>(userData);
  if (self != nullptr) self->AnswerRank(self->rankSlot2_, result, info);
}

void CUserSettings::AnswerRank(std::atomic<tagRankReply*>& slot, int result, const UserRankInfo& info) {
  tagRankReply* reply = slot.load();
  if (reply == nullptr) return;
  reply->nResult = result;
  // The other elements keep the host's values. This one is set for a failed answer too, so nResult
  // decides whether it counts.
  reply->values[1] = info.level;
  // Kept before the post, since the host may read it on the message; a failed answer has
  // no level to keep.
  if (result == 0) file_.SetUserLevel(info.level);
  PostReply(reply);
}
