#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Cache/CacheItem.h"
#include "PlugInContract/IApplication.h"
#include "PlugInContract/ModuleRecords.h"
#include "RssPage/IRssAddrBar.h"
#include "RssPage/IRssPageCache.h"
#include "RssPage/IRssPageShell.h"
#include "RssPage/IRssPageView.h"
#include "RssPage/IRssPopups.h"
#include "plat/ui/Window.h"

// The page's neighbours as the tests see them: every call noted in one journal, in order,
// answers set beforehand.
struct Journal {
  // A line starts with its source, such as "host", "cache", "view", "popup", "box", "usage" or a
  // bar's label, and its arguments follow, separated by spaces. With relies on these openings, so
  // changing one changes which lines a prefix finds.
  std::vector<std::wstring> lines;
  void Add(const std::wstring& line) { lines.push_back(line); }
  // The lines that start with prefix.
  std::vector<std::wstring> With(const std::wstring& prefix) const;
};

// Holds the host's answers as fields. GetSkin returns null, so a page under test has to be given
// its skin separately.
class FakeHost final : public IApplication {
 public:
  explicit FakeHost(Journal& journal) : journal_(journal) {}
  int Query() override { return 1; }
  int CustomMessage(int code, plat::WPARAM w, plat::LPARAM l) override;
  plat::skin::Skin* GetSkin() override { return nullptr; }

  // Every code received, in order, including those the journal leaves out.
  std::vector<int> codes;
  // Read on each 1254, which answers 1 while this is true and 0 otherwise.
  bool locked = false;
  void* transferManager = nullptr;          // the answer to 4994
  std::wstring pictureFirst, pictureSecond;  // the record of the last 4979
  // Copied field by field into the caller's record on 4910.
  TransferSummary summary;

 private:
  Journal& journal_;
};

// Keeps subscription flags in a map and does no work in the background: Start only stores the
// view's handle and notes the account and session.
class FakeCache final : public IRssPageCache {
 public:
  explicit FakeCache(Journal& journal) : journal_(journal) {}
  void Start(plat::HWND view, const std::wstring& account, const std::wstring& session) override;
  void Close() override { journal_.Add(L"cache close"); }
  void Refresh() override { journal_.Add(L"cache refresh"); }
  void SetMore() override { journal_.Add(L"cache more"); }
  int ChangeSubscription(int subscribe, const std::vector<std::wstring>& accounts) override;
  void SetSubscribeFlag(const std::wstring& account, int flag) override;
  int IsSubscribeState(const std::wstring& account, int expected) override;
  int SubscribeSync(RssSubscribeResult& result, const std::wstring& user,
                    const std::vector<std::wstring>& accounts) override;
  IShareCopyOwner* CopyOwner() override { return nullptr; }

  plat::HWND startedView = nullptr;
  // Any value but 0 makes SubscribeSync return it without filling the result, so syncCode and
  // entryCodes count only while this is 0.
  int syncReturn = 0;
  // The result code for the whole answer; codes for single accounts come from entryCodes.
  std::wstring syncCode = L"0";
  std::map<std::wstring, std::wstring> entryCodes;  // per account; "0" when missing
  std::map<std::wstring, int> subscribed;           // accounts' flags for IsSubscribeState

 private:
  Journal& journal_;
};

// One tab's bar: a history of {folder, name, tag} with a position.
class FakeBar final : public IRssAddrBar {
 public:
  struct Entry {
    std::wstring folder, name, tag;
  };
  // The label opens the bar's journal lines, which is how two bars sharing one journal are told
  // apart.
  FakeBar(Journal& journal, std::wstring label) : journal_(journal), label_(std::move(label)) {}
  void BindControls(plat::skin::Skin*, plat::skin::IUIFormObj*) override {}
  void Init(plat::HWND page, const std::wstring& rootId, const std::wstring& rootName, int tab) override;
  bool OnClick(plat::skin::CtrlBase*) override { return false; }
  void HideDropList() override {}
  void ResetArrows() override {}
  void OnDropListClosed() override {}
  void OnSize() override {}
  void Refresh() override {}
  void HideAllCrumbs() override {}
  bool CanGoBack() const override { return position > 0; }
  // The size is cast to int to compare signed values. Before Init this is 0 < 0, so both
  // directions answer false.
  bool CanGoForward() const override { return position + 1 < static_cast<int>(history.size()); }
  void GoBack() override;
  void GoForward() override;
  // The check comes before the index, so at either end of the history the answer is an empty
  // string, not a read outside the vector.
  std::wstring GetBackTag() const override { return CanGoBack() ? history[position - 1].tag : L""; }
  std::wstring GetForwardTag() const override { return CanGoForward() ? history[position + 1].tag : L""; }
  std::wstring GetForwardFolder() const override { return CanGoForward() ? history[position + 1].folder : L""; }
  std::wstring GetCurrentFolder() const override { return current.folder; }
  std::wstring GetCurrentName() const override { return current.name; }
  std::wstring GetCurrentTag() const override { return current.tag; }
  // The setters change only current, which the getters return at once. The history takes the
  // values in with Navigate, so all three should be set before it is called.
  void SetCurrentFolder(const std::wstring& id) override { current.folder = id; }
  void SetCurrentName(const std::wstring& name) override { current.name = name; }
  void SetCurrentTag(const std::wstring& tag) override { current.tag = tag; }
  void Navigate() override;
  void ResetHistory() override;
  void RemoveTagFromHistory(const std::wstring& tag) override;

  std::vector<Entry> history;
  // Stays -1 until Init adds the root; Navigate and RemoveTagFromHistory index the history with
  // it, so Init must come first.
  int position = -1;
  Entry current;

 private:
  Journal& journal_;
  std::wstring label_;
};

// The view: a plain child window; tiles or folders, a selection of items it owns, and
// accounts by selection.
class FakeView final : public IRssPageView {
 public:
  // The cache must be the one the page uses, or the flags the page sets would not show up in
  // QueryShownAccount.
  FakeView(Journal& journal, FakeCache& cache) : journal_(journal), cache_(cache) {}
  plat::HWND Create(plat::HWND page, int id) override;
  void Close() override { window.DestroyWindow(); }
  void ShowCentreTab(bool goHome) override;
  void ShowMineTab(bool goHome) override;
  void OpenFolder(const std::wstring& id, const std::wstring& displayPath) override;
  void SwitchPainter(int kind) override;
  int PainterKind() const override { return painter; }
  bool IsTilePainter() const override { return tiles; }
  void StartLoading() override { journal_.Add(L"view loading"); }
  bool IsLoading() const override { return loading; }
  bool IsListLoaded() const override { return loaded; }
  void ClearSelection() override;
  void SetClickAccept(bool accept) override { clickAccept = accept; }
  void Focus() override {}
  // True only when an account is set and its pending field is exactly 1; the selected indexes are
  // not looked at.
  bool IsSelectedPending() override { return selectedAccount && selectedAccount->pending == 1; }
  std::optional<RssAccount> GetCurrentAccount() override;
  // The shown account's flag as the cache holds it.
  void QueryShownAccount() override;
  std::wstring ShownAccount() const override { return shownAccount; }
  bool ShownAccountSubscribed() const override { return shownSubscribed; }
  std::optional<RssAccount> GetSelectedAccount() override { return selectedAccount; }
  std::vector<std::wstring> CollectUnsubscribed() override { return unsubscribed; }
  void SetOpenedRead(const std::vector<CacheItem*>& items) override;
  void SetAccountRead(const std::wstring& catalogId) override { journal_.Add(L"view read " + catalogId); }
  std::vector<CacheItem*> Selected() override;
  std::vector<CacheItem*> Shown() override;
  // The first index in selected, not the lowest one, or -1 when nothing is selected.
  int SelectionIndex() override { return selected.empty() ? -1 : selected.front(); }
  std::wstring ShownFolder() const override { return folder; }
  std::wstring ShownPath() const override { return path; }
  std::wstring ShownFolderName() const override { return folderName; }
  std::wstring ThumbnailDir() const override { return L"/thumbs/"; }
  void DownloadItems(bool open) override { journal_.Add(open ? L"view download open" : L"view download"); }
  ViewSortState GetSort() const override { return sort; }
  void SetSort(const ViewSortState& given) override;

  // Adds a shown item; its index.
  int AddItem(short kind, const std::wstring& id, const std::wstring& name, short style = 0);

  // Decides where GetCurrentAccount looks: selectedAccount among tiles, currentAccount in a
  // folder. Opening a folder clears it, and the tab calls work it out again from folder.
  bool tiles = true;
  int painter = kPainterIcon;
  bool loading = false;
  bool loaded = true;
  bool clickAccept = true;
  // Indexes into items, so clear or refill both together.
  std::vector<int> selected;
  // Independent of selected: ClearSelection empties the indexes but leaves this account set, and a
  // test that selects a tile fills in both.
  std::optional<RssAccount> selectedAccount;
  std::optional<RssAccount> currentAccount;
  std::wstring shownAccount;
  // A snapshot taken by QueryShownAccount; a later flag change in the cache does not alter it
  // until the next query.
  bool shownSubscribed = false;
  std::vector<std::wstring> unsubscribed;
  std::wstring folder = L"00019700101000000001";
  std::wstring path = L"00019700101000000001";
  std::wstring folderName;
  ViewSortState sort{0, 0, 1, 0};
  // Owns the items. Pointers given out by Selected and Shown hold only until the list is cleared.
  CacheItemList items;
  // A real child window, so the page has a valid handle to place and send messages to.
  plat::ui::Window window;

 private:
  Journal& journal_;
  FakeCache& cache_;
};

// Notes what would be shown and opens no window, so a test never has to close one.
class FakePopups final : public IRssPopups {
 public:
  explicit FakePopups(Journal& journal) : journal_(journal) {}
  void ShowShareLink(plat::HWND, const RssAccount& account, const std::wstring& folderPath,
                     const std::wstring& folderName) override {
    journal_.Add(L"popup link " + account.pubAccount + L" " + folderPath + L" " + folderName);
  }
  void ShowQrCode(plat::HWND, const std::wstring& path) override { journal_.Add(L"popup qr " + path); }

 private:
  Journal& journal_;
};

// Box returns at once instead of waiting for a user, and journals the text alone, without title or
// flags.
class FakeShell final : public IRssPageShell {
 public:
  explicit FakeShell(Journal& journal) : journal_(journal) {}
  int Box(plat::HWND, const std::wstring& text, const std::wstring&, plat::UINT, plat::UINT) override {
    journal_.Add(L"box " + text);
    return answer;
  }
  void Usage(const std::wstring& owner, const std::wstring& key, const std::wstring& value) override {
    journal_.Add(L"usage " + owner + L" " + key + L" " + value);
  }
  // What every Box returns; set it before the action that asks, to play the other choice.
  int answer = 1;

 private:
  Journal& journal_;
};
