#pragma once

#include <string>

// The contacts open API's application credentials, settings of section "SDK" of
// sdkconfig.ini: their values live only in the shipped file (the code holds none, so an
// empty or missing setting reads as empty and the service refuses the request). Read at
// each use; any thread.
class ContactsApiSettings {
 public:
  ContactsApiSettings() = delete;

  // "ContactsAppKey": sent as "app_key" and signed.
  static std::wstring AppKey();
  // "ContactsAppSecret": appended to every signature base string, never sent nor logged.
  static std::wstring AppSecret();
};
