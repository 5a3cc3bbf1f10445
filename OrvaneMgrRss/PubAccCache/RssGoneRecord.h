#pragma once

#include <string>

// The record of the public-account cache's account-gone notice (2053, PubAccMessages.h),
// made by the cache, sent on by the view and freed by the page.
inline constexpr int kAccountGoneKind = 3;

struct RssGoneRecord {
  int kind = kAccountGoneKind;
  int tab = 0;      // the tab the account left: 0 the subscription centre, 1 my subscriptions
  std::wstring id;  // the public account id
};
