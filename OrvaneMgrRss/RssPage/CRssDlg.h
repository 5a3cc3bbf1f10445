#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PubAccCache/RssGoneRecord.h"
#include "RssPage/IRssPage.h"
#include "RssView/RssViewMessages.h"
#include "mfcctrl/Skin/FormControls.h"
#include "plat/msg/WindowTimers.h"
#include "plat/ui/Dialog.h"

class IApplication;
class IRssAddrBar;
class IRssPageCache;
class IRssPageShell;
class RssPageShell;
class IRssPageView;
class IRssPopups;
struct CacheItem;
struct AddrListEntry;
struct RssAccount;
struct ViewCommandMsg;
namespace plat::skin {
class IUIFormObj;
class Skin;
struct CtrlBase;
}  // namespace plat::skin

// Messages of the page besides the skin kit's and the view's.
inline constexpr plat::UINT WM_RSS_HOST_KEY = 1285;        // w: a key pressed in the main window or view
inline constexpr plat::UINT WM_RSS_DETAILS = 4866;         // details panel and count
inline constexpr plat::UINT WM_RSS_NEW_COUNT = 4889;       // w: count << 16 | low part
inline constexpr plat::UINT WM_RSS_DOWNLOADS_DONE = 4932;  // l: heap std::vector<TransferNotification>
inline constexpr plat::UINT WM_RSS_SUBSCRIBE_DONE = 4971;  // w: failures, l: 1 cancel
inline constexpr plat::UINT WM_RSS_MAY_RUN = 1286;         // w: int* the subscribe check's answer
inline constexpr plat::UINT WM_RSS_ACCOUNT_GONE = 2053;    // w: heap RssGoneRecord
inline constexpr plat::UINT WM_RSS_TRANSFER_BADGE = 4993;
inline constexpr plat::UINT WM_RSS_TRANSFERS_ACTIVE = 2826;  // transfers run: the transfer line follows
inline constexpr plat::UINT WM_RSS_SHOW_QR = 6000;         // w: heap std::wstring, the written picture's path

// The subscription page the host places into its main window (form "RssDUI"): the tabs
// subscription centre (0) and my subscriptions (1) over one view, an address bar per tab,
// the tool bar that follows tab, place and selection, the details, the new-content badge
// and the transfer line; the commands subscribe, cancel, open, download, save to the own
// cloud and share a link. Host, skin, cache, view, bars, pop-ups and shell outlive the
// page. GUI thread only.
class CRssDlg final : public plat::ui::Dialog, public IRssPage {
 public:
  struct Parts {
    IRssPageCache* cache = nullptr;
    IRssPageView* view = nullptr;
    IRssAddrBar* centreBar = nullptr;
    IRssAddrBar* mineBar = nullptr;
    IRssPopups* popups = nullptr;
    IRssPageShell* shell = nullptr;         // null: RssPageShell
    plat::IWindowTimers* timers = nullptr;  // null: the message core's
  };
  explicit CRssDlg(const Parts& parts);
  ~CRssDlg() override;

  // IRssPage
  void SetSession(const std::wstring& account, const std::wstring& session) override;
  void SetHost(IApplication* host, plat::skin::Skin* skin) override;
  plat::HWND Create(plat::HWND parent) override;
  plat::HWND Window() const override;
  void SetDropWindow(plat::HWND window) override { dropWindow_ = window; }
  void ShowPage() override;
  void Close() override;

  int Tab() const { return tab_; }
  const FormControls& Controls() const { return controls_; }
  const std::wstring& Account() const { return account_; }
  const std::wstring& Session() const { return session_; }
  const std::wstring& PubAccount() const { return pubAccount_; }
  bool CurSubscribed() const { return curSubscribed_; }
  bool ReturnToList() const { return returnToList_; }
  bool FixedSubscription() const { return fixedSubscription_; }
  plat::HWND DropWindow() const { return dropWindow_; }

  // Navigation and panels (RssDlgPanels.cpp, RssDlgNavigation.cpp).
  void SwitchTab(int tab);
  void GoHome();
  void GoBack();
  void GoForward();
  void SwitchViewMode();
  void UpdateToolbar();
  void ShowDetails();
  void EnterFolder(const std::wstring& id, const std::wstring& name);
  // Commands (RssDlgCommands.cpp, RssDlgMenus.cpp).
  void OnBtnRssNow();
  void OnBtnCancelRss();
  void OnViewClickBook(const std::wstring& account, const RssAccountRef* target);
  void SubscribeAll();
  void OnAddPubaccResult(int failures, bool cancel);
  void Open();
  void Download(bool open);
  void SaveToCloud();
  void ShareLink();
  void CancelTransfer();
  // The subscribe check: 2 allowed as is, 1 allowed after a subscribe, 0 not allowed.
  int SubscribeCheck();
  void ApplySortChoice(int id);

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnSize(plat::UINT type, int cx, int cy) override;
  void OnTimer(plat::UINT_PTR id) override;

 private:
  // Messages (RssDlgMessages.cpp).
  bool OnPageMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam, plat::LRESULT& result);
  bool OnRecordMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
  void OnClick(plat::skin::CtrlBase* control);
  void OnMenuCommand(int id);
  void AcceptClicksSoon();
  void OnViewCommand(plat::WPARAM wParam, plat::LPARAM lParam);
  void OnHostKey(plat::UINT key);
  void OnNewCount(plat::WPARAM wParam, plat::LPARAM lParam);
  // record: {folder id, name, parent folder id, tag}.
  void OnAddrSelect(const AddrListEntry& record);
  void OnAccountGone(const RssGoneRecord& record);
  // Set-up (CRssDlg.cpp).
  void CreateView();
  void InitBars();
  // Panels (RssDlgPanels.cpp).
  void RefreshSelectionState();
  // True while transfers are listed (shown on the line, or behind the transfer window).
  bool UpdateTransferLine();
  // The line's timer runs while the page shows and transfers are listed, from creation, from
  // each WM_RSS_TRANSFERS_ACTIVE and from each showing of the page.
  void StartTransferTimer();
  void UpdateTransferBadge(plat::LPARAM lParam);
  void UpdateBackForward();
  void SetViewChangeImages(bool list);
  // The subscribe and cancel buttons of the current tab.
  void ShowTabButtons();
  // Navigation (RssDlgNavigation.cpp): the folder the bar now points at, after a step.
  void ShowBarFolder(bool back);
  bool AccountLeftTab(const std::wstring& tag);
  // Menus (RssDlgMenus.cpp).
  void ShowContextMenu();
  void ShowSortMenu();
  bool PopupMenu(const wchar_t* name, const std::vector<std::pair<int, bool>>& enabled, plat::POINT at);
  // Helpers (RssDlgCommands.cpp).
  int PageBox(int box);
  void DataPoint(const std::wstring& key, const std::wstring& value);
  void DataPointByTab(const wchar_t* centre, const wchar_t* mine, const std::wstring& value);
  bool SubscribeOne(const std::wstring& account);
  void OpenFile(CacheItem& item);
  int HostCode(int code, plat::WPARAM w, plat::LPARAM l);
  bool Locked();
  IRssAddrBar& Bar(int tab) const { return tab == 0 ? *parts_.centreBar : *parts_.mineBar; }
  bool Ready() const;
  bool Tiles() const;

  Parts parts_;
  plat::WindowTimers ownTimers_;
  plat::IWindowTimers& timers_;
  bool transferTimerOn_ = false;
  std::unique_ptr<RssPageShell> ownShell_;
  IRssPageShell& shell_;
  IApplication* host_ = nullptr;
  plat::skin::Skin* skin_ = nullptr;
  plat::skin::IUIFormObj* form_ = nullptr;
  FormControls controls_;
  std::wstring account_;   // first session string: the user
  std::wstring session_;   // second session string
  int tab_ = 0;
  std::wstring pubAccount_;
  std::wstring pubName_;
  bool curSubscribed_ = false;
  bool returnToList_ = false;
  bool fixedSubscription_ = false;
  bool boxOpen_ = false;
  plat::HWND dropWindow_ = nullptr;
  plat::HWND viewWindow_ = nullptr;
};
