#pragma once

#include <string>

// Log-in values handed over by a web page or a restart. kind is 2 after a hand-over to a
// running client that is not logged in; loginText is the whole XML text.
struct WebLoginParam {
  int kind = 0;
  std::wstring loginText;
  std::wstring spare;
  std::wstring account;
  std::wstring token;
  std::wstring expiretime;
  std::wstring deviceid;
  std::wstring gateid;
  std::wstring unoid;
  std::wstring tmpticket;
  std::wstring userid;
  std::wstring xmppaddr;
  std::wstring boshurl;
  std::wstring rifurl;
};
