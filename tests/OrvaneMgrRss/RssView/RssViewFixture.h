#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Cache/CachePubAccItem.h"
#include "Cache/Manager/CCacheManager.h"
#include "DrawnTestSupport.h"
#include "RssView/CRDrawTileView.h"
#include "RssView/IPubAccViewSource.h"
#include "RssView/RssViewMessages.h"
#include "mfcctrl/Draw/CImageCache.h"
#include "mfcctrl/View/CDataManager.h"
#include "plat/ui/RecordingDC.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace rss_view_test {

using RECT = plat::ui::RECT;
using plat::ui::DrawCall;

inline constexpr int kClientW = 800;
inline constexpr int kClientH = 500;
// The service's HTTPS address the tests' logo gate allows.
inline constexpr wchar_t kServiceUrl[] = L"https://cloud.example.test:8443/";
inline constexpr wchar_t kLogoUrl[] = L"https://cloud.example.test:8443/logo/big.png";

// The public-account cache's list without its threads; its logos in a folder of the test's.
class RssTestCache : public CCacheManager {
 public:
  RssTestCache(plat::Clock& time, std::wstring logoFolder) : CCacheManager(3, time), logos_(std::move(logoFolder)) {}
  std::wstring GetThumbDir() override { return logos_; }
  using CCacheManager::folderGetter;

 private:
  std::wstring logos_;
};

// The cache's public-account side as the view asks it.
class FakeSource : public IPubAccViewSource {
 public:
  std::set<std::wstring> pending;  // catalogue ids
  int displayMode = 0;
  std::vector<int> tabs;
  CacheItemPtr shown;
  std::vector<std::vector<std::wstring>> readCalls;

  void SetTab(int tab) override { tabs.push_back(tab); }
  int DisplayMode() const override { return displayMode; }
  bool IsPending(const CacheItem& account) const override { return pending.count(account.Id) != 0; }
  CacheItemPtr QueryShownAccount() override { return shown ? shown->Copy() : nullptr; }
  bool SetAccountsRead(const std::vector<std::wstring>& ids) override {
    readCalls.push_back(ids);
    return true;
  }
};

// The pictures of the test's program folder, each of its own size so that a drawing shows
// which one it was.
struct PictureSpec {
  RssTilePicture picture;
  int width;
  int height;
};
inline constexpr PictureSpec kPictures[] = {
    {RssTilePicture::kTileNormal, 360, 92},   {RssTilePicture::kTileHover, 360, 91},
    {RssTilePicture::kTilePressed, 360, 90},  {RssTilePicture::kMaskNormal, 64, 64},
    {RssTilePicture::kMaskHover, 65, 65},     {RssTilePicture::kMaskPressed, 66, 66},
    {RssTilePicture::kOneKeyNormal, 200, 46}, {RssTilePicture::kOneKeyHover, 201, 46},
    {RssTilePicture::kOneKeyPressed, 202, 46}, {RssTilePicture::kSubscribe, 84, 84},
    {RssTilePicture::kOpen, 84, 83},          {RssTilePicture::kSubscribed, 84, 82},
    {RssTilePicture::kDefaultLogo, 60, 60},   {RssTilePicture::kLoading, 208, 26},
    {RssTilePicture::kEmptyCentre, 160, 120}, {RssTilePicture::kNewBadge, 32, 16},
};
plat::ui::SIZE SizeOf(RssTilePicture picture);

// One shown account.
struct Account {
  std::wstring id;
  std::wstring name;
  std::wstring desc;
  short subscribed = 0;
  short readStatus = 1;
  short shareLevel = 0;
  std::wstring logoUrl = kLogoUrl;
  std::wstring pubAccount = {};  // "P" + id when empty
};

// The tile painter with its logo requests kept instead of handed to the cache.
class TestTilePainter : public CRDrawTileView {
 public:
  using CRDrawTileView::CRDrawTileView;
  std::vector<std::vector<ThumbRequest>> handed;

 protected:
  void HandOverLogos(std::vector<ThumbRequest> requests) override { handed.push_back(std::move(requests)); }
};

// A window that keeps a copy of every tile command sent to it.
class CommandWindow : public plat::ui::Window {
 public:
  struct Got {
    int code = 0;
    int flag = 0;
    std::wstring pubAccount;
    std::wstring catalogId;
    std::wstring name;
    bool operator==(const Got&) const = default;
  };
  std::vector<Got> got;
  std::vector<int> viewCodes;  // the painters' other view commands
  // Runs while a command is being handled (a click that arrives meanwhile).
  std::function<void()> onCommand;
  std::vector<drawntest::Seen> others;  // other messages at or above WM_USER
  int allowFiles = 0;                    // the answer to WM_RSS_FILE_COMMANDS_ALLOWED

  plat::BOOL Make();

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
};
void PrintTo(const CommandWindow::Got& got, std::ostream* out);

// A view window, the test cache with its view data, a fake source and a tile painter over
// them, with the program folder's own pictures (build/bin/images).
class TileFixture : public drawntest::DrawnTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Fills the shown list with the accounts and attaches the painter.
  void Show(const std::vector<Account>& accounts);
  void Attach();
  // Paints into a fresh recording.
  void Paint(int sy = 0);
  // Writes a logo file for the catalogue id in the cache's logo folder.
  void WriteLogo(const std::wstring& id, plat::ui::COLORREF colour);
  std::string LogoFile(const std::wstring& id) const;

  std::vector<DrawCall> Texts() const { return dc.CallsOf(DrawCall::Kind::Text); }
  // The text call with exactly this text; fails the test without.
  DrawCall TextOf(const std::wstring& text) const;
  bool Drew(const std::wstring& text) const;
  std::vector<DrawCall> ImagesAt(const RECT& rect) const;
  // Where the picture was drawn (the destination rectangles, in order).
  std::vector<RECT> PlacesOf(RssTilePicture picture) const;

  // The running program's folder, whose pictures the screenshots show.
  static std::wstring ProgramDir();
  std::wstring TestPictureDir() const;

  support::TempDir dir;
  support::TempDir program;
  support::ManualClock clock;
  RssTestCache cache{clock, LogoFolder()};
  CDataManager data{&cache};
  FakeSource source;
  CImageCache images{clock};
  drawntest::RecordingWindow view;
  CommandWindow page;
  TestTilePainter tiles{images, clock, TestPictureDir(), ServiceUrlGate({kServiceUrl})};
  plat::ui::RecordingDC dc;

 private:
  std::wstring LogoFolder() const;
};

}  // namespace rss_view_test
