#pragma once

#include <string>

// The contacts open API's built-in application credentials, settings of section "SDK" of
// sdkconfig.ini with their shipped values as defaults (an empty value reads as the default).
// Read at each use; any thread.
class ContactsApiSettings {
 public:
  ContactsApiSettings() = delete;

  // "ContactsAppKey": sent as "app_key" and signed.
  static std::wstring AppKey();
  // "ContactsAppSecret": appended to every signature base string, never sent nor logged.
  static std::wstring AppSecret();
};
