/*
 * Brings a CCacheManager to the point where it can serve requests and wraps it in a CDocCache for
 * derived tests. SetUp creates the window, starts the manager on it, requests the root folder and
 * runs the message loop until OnMessage has set rootShown_.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/CacheMessages.h"
#include "Module/CDocCache.h"
#include "StaticTable/StaticTable.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Window.h"
#include "sdk/SdkFixture.h"

// A catalogue cache of the signed-in test account that serves requests: its view window
// has asked for the root, as the file-manager window does, and the root has been shown.
class RunningDocCache : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    view_ = plat::CreateWindow(L"RunningDocCacheView", L"", nullptr,
                               [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
                                 return OnMessage(h, m, w, l);
                               });
    ASSERT_NE(view_, nullptr);
    manager_ = std::make_unique<CCacheManager>();
    ASSERT_TRUE(manager_->InitCache(view_, L"user-1", Account()));
    cache_ = std::make_unique<CDocCache>(*manager_);
    manager_->FolderGetter().RequestFolder(MY_FILE_ID);
    ASSERT_EQ(plat::RunLoopUntil([this] { return rootShown_; }, 20000), plat::LoopEnd::Done);
  }

  void TearDown() override {
    // Released first because it was built on *manager_. The window goes only after the manager, so
    // it still exists while the cache's threads finish.
    cache_.reset();
    manager_.reset();  // joins the cache's threads
    plat::DestroyWindow(view_);
    SdkTest::TearDown();
  }

  plat::HWND view_ = nullptr;
  bool rootShown_ = false;
  std::unique_ptr<CCacheManager> manager_;
  std::unique_ptr<CDocCache> cache_;

 private:
  plat::LRESULT OnMessage(plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
    if (m != WM_CACHE_DATA_CHANGE_EVENT) return plat::DefWindowProc(h, m, w, l);
    // lParam carries a heap record that the receiver owns, so it is taken over before the kind is
    // checked and freed for other changes too.
    const std::unique_ptr<CacheChangeInfo> info(reinterpret_cast<CacheChangeInfo*>(l));
    if (info->kind == CacheChangeInfo::kChanged && info->Id == MY_FILE_ID) rootShown_ = true;
    return 0;
  }
};
