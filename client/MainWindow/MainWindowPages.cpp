/*
 * Keeps the main window's face in step with its state: the shown page, the level and counter
 * badges, the new-feature logos and the backup state. The message handlers unpack a parameter and
 * hand the value to a helper, which sets named controls through face_. Module windows are reached
 * through host_ by slot, so a page switch changes both the skin's controls and the module views.
 * SetCheckNewIcon loads the badge flags from the account's settings, and the flags then decide
 * what the logos show.
 */
#include "Log/Log.h"
#include "MainWindow/Badges.h"
#include "MainWindow/COrvaneMgrUIDlg.h"
#include "MainWindow/MainMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using plat::LPARAM;
using plat::LRESULT;
using plat::WPARAM;

namespace {

struct PageFace {
  const wchar_t* radio;
  int refreshCode;  // relayed to the modules when the page shows; 0 none
};
// ShowPage indexes this table by the page number, so the rows must stay in the order of the kPage
// constants.
constexpr PageFace kPages[] = {
    {L"MyFileRadio", 0},
    {L"ShareRadio", mainmsg::kShareRefresh},
    {L"RssRadio", mainmsg::kRssRefresh},
    {L"FunctionRadio", 0},
};

// The backup state images by state; an empty name clears the type logo's image.
struct BackupFace {
  int state;
  const wchar_t* image;
};
// A state without a row, such as 4, leaves the logo's picture as it was.
constexpr BackupFace kBackupFaces[] = {
    {0, L"BackupErrorImg"}, {1, L"BackupCompeleteImg"}, {2, L"BackupPauseImg"}, {7, L""}};
constexpr int kBackupRunning = 4;

// The count travels in bits 16 to 31: 0x00050002 gives 5. The low word is ignored and the result
// lies in 0 to 65535.
int HighWord(WPARAM w) { return static_cast<int>((static_cast<std::uint64_t>(w) >> 16) & 0xFFFF); }

}  // namespace

plat::HWND COrvaneMgrUIDlg::PageView(int page) {
  switch (page) {
    case kPageDoc:
      return host_.View(kSlotDoc);
    case kPageShare:
      return host_.View(kSlotShare);
    case kPageRss:
      return host_.View(kSlotFourth);
    default:
      // Null makes ShowViews hide the module views, as the function panel needs.
      return nullptr;
  }
}

void COrvaneMgrUIDlg::ShowPage(int page) {
  // The range check guards the index into kPages. A refused call changes nothing, page_ included.
  if (page < kPageDoc || page > kPageFunction || !face_.Has(L"FunctionForm")) return;
  face_.SelectRadio(kPages[page].radio);
  const bool panel = page == kPageFunction;
  face_.Show(L"FunctionForm", panel);
  if (!panel) tip_.Hide();
  // Sent on each call, even when the page is already the current one.
  if (kPages[page].refreshCode != 0) host_.CustomMessage(kPages[page].refreshCode, 0, 0);
  page_ = page;
  ShowViews(PageView(page));
}

// Shows one view (none for the function panel) and hides the others.
void COrvaneMgrUIDlg::ShowViews(plat::HWND shown) {
  for (ModuleSlot slot : {kSlotDoc, kSlotShare, kSlotFourth}) {
    // A slot may have no window yet; the test below also keeps such a slot from matching a null
    // shown.
    const plat::HWND view = host_.View(slot);
    if (view != nullptr) plat::ui::ShowWindow(view, view == shown ? plat::ui::SW_SHOW : plat::ui::SW_HIDE);
  }
}

void COrvaneMgrUIDlg::UpdateUserLevelUI(int level) {
  const LevelBadge badge = MakeLevelBadge(level);
  if (!badge.visible) {
    face_.Show(L"UserLevelBtn", false);
    return;
  }
  if (badge.capped)
    MGR_LOG(CLog::kInfo, L"COrvaneMgrUIDlg::UpdateUserLevelUI", L"[MainFrame]UpdateUserLevelUI, UserLevel=[%d]", level);
  // Text and width are set before the button is shown, so it does not appear with the old level.
  face_.SetText(L"UserLevelBtn", badge.text);
  face_.SetWidth(L"UserLevelBtn", badge.width);
  if (!face_.Visible(L"UserLevelBtn")) face_.Show(L"UserLevelBtn", true);
}

void COrvaneMgrUIDlg::ShowLevelIfChanged(int level) {
  // With 3 stored, 3 and -1 do nothing, while 4 is stored and drawn.
  if (level < 0 || level == settings_.userLevel) return;
  settings_.userLevel = level;
  UpdateUserLevelUI(level);
}

void COrvaneMgrUIDlg::ShowCounter(int count, const wchar_t* single, const wchar_t* twoDigit) {
  const CounterBadge badge = MakeCounterBadge(count);
  // At most one of the two controls shows; kNone hides both and sets no text.
  face_.Show(single, badge.which == CounterBadge::kSingle);
  face_.Show(twoDigit, badge.which == CounterBadge::kDouble);
  if (badge.which != CounterBadge::kNone)
    face_.SetText(badge.which == CounterBadge::kSingle ? single : twoDigit, badge.text);
}

LRESULT COrvaneMgrUIDlg::OnReceivedCount(WPARAM w, LPARAM) {
  receivedCount_ = HighWord(w);
  ShowCounter(receivedCount_, L"NewReceiveCount", L"NewReceiveDoubleCount");
  return 0;
}

LRESULT COrvaneMgrUIDlg::OnRssCount(WPARAM w, LPARAM) {
  rssCount_ = HighWord(w);
  // While the RSS new-feature logo is on, the count is kept but not drawn.
  if (!rssBadge_) ShowCounter(rssCount_, L"NewRssCount2", L"NewRssDoubleCount2");
  return 0;
}

LRESULT COrvaneMgrUIDlg::OnShowSharePage(WPARAM, LPARAM) {
  ShowPage(kPageShare);
  return 0;
}

void COrvaneMgrUIDlg::SetCheckNewIcon() {
  const CUserSettings settings = Settings();
  backupBadge_ = settings.BadgeOn(kBadgeBackup);
  lockBadge_ = settings.BadgeOn(kBadgeLock);
  rssBadge_ = settings.BadgeOn(kBadgeRss);
  face_.Show(L"AutoBackupNewLogoObj", backupBadge_);
  face_.Show(L"LockUINewLogoObj", lockBadge_);
  face_.Show(L"RssNewLogoObj", rssBadge_);
  UpdateMainBadge();
  MGR_LOG(CLog::kInfo, L"COrvaneMgrUIDlg::SetCheckNewIcon", L"路径信息：\r\n%s", settings.Path());
  MGR_LOG(CLog::kInfo, L"COrvaneMgrUIDlg::SetCheckNewIcon", L"配置信息：\r\n%s", settings.SectionsText());
}

// RSS has a logo of its own and does not count here.
void COrvaneMgrUIDlg::UpdateMainBadge() { face_.Show(L"MainNewLogoObj", backupBadge_ || lockBadge_); }

// Changes the flag and the logos in memory; the settings file is not written.
void COrvaneMgrUIDlg::ClearBackupBadge() {
  backupBadge_ = false;
  face_.Show(L"AutoBackupNewLogoObj", false);
  UpdateMainBadge();
}

void COrvaneMgrUIDlg::ClearLockBadge() {
  lockBadge_ = false;
  face_.Show(L"LockUINewLogoObj", false);
  UpdateMainBadge();
}

void COrvaneMgrUIDlg::SetBackupState(int state) {
  // Starts from the still logo, so that leaving the running state also stops showing the
  // animation.
  face_.Show(L"AutoBackupTypeLogoObj", true);
  face_.Show(L"AutoBkAnimate", false);
  if (state == kBackupRunning) {
    face_.Show(L"AutoBackupTypeLogoObj", false);
    face_.Show(L"AutoBkAnimate", true);
  }
  for (const BackupFace& face : kBackupFaces) {
    if (face.state == state) face_.SetPicture(L"AutoBackupTypeLogoObj", face.image);
  }
  if (face_.Visible(L"AutoBackupNewLogoObj") || backupBadge_) ClearBackupBadge();
}

LRESULT COrvaneMgrUIDlg::OnBackupState(WPARAM w, LPARAM) {
  SetBackupState(static_cast<int>(w));
  return 0;
}

CUserSettings COrvaneMgrUIDlg::Settings() { return CUserSettings::ForAccount(host_.Account()); }
