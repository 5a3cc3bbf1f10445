#pragma once

#include <string>

// A public account as the page reads it: a copy taken from the cache's snapshot of its
// account list, never an entry of the list the cache thread replaces.
struct RssAccount {
  std::wstring catalogId;  // the account's root folder
  std::wstring name;
  std::wstring path;  // the root folder's id path
  std::wstring pubAccount;
  std::wstring desc;
  std::wstring suffixUrl;
  short shareLev = 0;    // 1: always under my subscriptions, never cancelled
  short subFlag = 0;     // 1 subscribed
  short readStatus = 0;  // 2 unread content
  short pending = 0;     // 1 while a subscribe or cancel request is in flight
};
