#pragma once

#include <functional>
#include <string>
#include <vector>

#include "IpcWindow/WebLoginParam.h"

// The web log-in XML: a single root element "xml" holding either "login" (child elements
// account, token, userid, expiretime, gateid, unoid, tmpticket, deviceid, xmppaddr, boshurl,
// rifurl) or "download" holding "file" or "share". A text with another root, or with more
// than one top-level element, has no root.

// The kind of a web start; the only kind ParseCmdParam takes.
inline constexpr int kWebStartKind = 5;

// Fills param from text for kind kWebStartKind (else -1, param untouched): the whole text
// becomes the login text, and each non-empty login value is stored. 0 when the root and its
// "login" were found, else -1.
int ParseCmdParam(const std::wstring& text, WebLoginParam& param, int kind);

// What the request check needs of the running client.
struct WebAccountRules {
  std::function<bool(const std::wstring& account)> isOperatorNumber;
  std::wstring loginAccount;
};

// The web result index of a page's request: 7 no root or no request of a known kind; for a
// log-in, 8 when account, token or userid is empty or the account is no operator number, 10
// (over 8) when the account is not the logged-in one; 8 when a download's entry has a name
// the file manager would drop (Untils::IsOneWebName); else 0.
int CheckWebPullParam(const std::wstring& text, const WebAccountRules& rules);

// The names ("filename") of the entries of text's first "download" element, in their
// order: its children "file" and "share", their names compared without case, as the file
// manager takes them. Empty when there is none.
std::vector<std::wstring> DownloadNames(const std::wstring& text);
