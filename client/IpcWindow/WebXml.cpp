/*
 * Reads the XML a web page hands over, either to fill a WebLoginParam or to judge a request and
 * list its download names. ParseCmdParam, CheckWebPullParam and DownloadNames each parse the text
 * anew and enter it through EnterRoot. The cursor carries a position, so the helpers reset it
 * before they search, which makes the order of elements irrelevant.
 */
#include "IpcWindow/WebXml.h"

#include <algorithm>
#include <array>
#include <utility>

#include "IpcWindow/WebResult.h"
#include "Untils/WebAddress.h"
#include "plat/Text.h"
#include "plat/XmlCursor.h"

namespace {

using Field = std::wstring WebLoginParam::*;

constexpr std::array<std::pair<const wchar_t*, Field>, 11> kLoginFields = {{
    {L"account", &WebLoginParam::account},
    {L"token", &WebLoginParam::token},
    {L"userid", &WebLoginParam::userid},
    {L"expiretime", &WebLoginParam::expiretime},
    {L"gateid", &WebLoginParam::gateid},
    {L"unoid", &WebLoginParam::unoid},
    {L"tmpticket", &WebLoginParam::tmpticket},
    {L"deviceid", &WebLoginParam::deviceid},
    {L"xmppaddr", &WebLoginParam::xmppaddr},
    {L"boshurl", &WebLoginParam::boshurl},
    {L"rifurl", &WebLoginParam::rifurl},
}};

// Parses text and steps into its one root "xml"; false when there is no such single root.
bool EnterRoot(plat::XmlCursor& xml, const std::wstring& text) {
  if (!xml.SetDoc(text) || !xml.FindElem() || xml.GetTagName() != L"xml") return false;
  // The look for a second root runs on a copy, so xml itself still stands on the first root when
  // it is entered.
  plat::XmlCursor after = xml;
  if (after.FindElem()) return false;
  return xml.IntoElem();
}

// The data of a child of the main element wherever it stands.
std::wstring ChildData(plat::XmlCursor& xml, const wchar_t* name) {
  xml.ResetChildPos();
  return xml.FindChildElem(name) ? xml.GetChildData() : std::wstring();
}

bool FindFromFirst(plat::XmlCursor& xml, const wchar_t* name) {
  xml.ResetMainPos();
  return xml.FindElem(name);
}

int LoginIndex(plat::XmlCursor& xml, const WebAccountRules& rules) {
  std::wstring account = ChildData(xml, L"account");
  bool complete = !account.empty() && !ChildData(xml, L"token").empty() && !ChildData(xml, L"userid").empty();
  int index = webresult::kSuccess;
  // A missing isOperatorNumber rule counts as invalid, not as passed.
  if (!complete || !rules.isOperatorNumber || !rules.isOperatorNumber(account)) index = webresult::kParamInvalid;
  // Compared last, so it overrides the line before: an incomplete login for another account gives
  // index 10, not 8.
  if (account != rules.loginAccount) index = webresult::kOtherAccount;
  return index;
}

bool IsDownload(plat::XmlCursor& xml) {
  if (!FindFromFirst(xml, L"download") || !xml.IntoElem()) return false;
  bool known = FindFromFirst(xml, L"file") || FindFromFirst(xml, L"share");
  // Steps back out so that the cursor is at the root's children again for the caller.
  xml.OutOfElem();
  return known;
}

}  // namespace

int ParseCmdParam(const std::wstring& text, WebLoginParam& param, int kind) {
  if (kind != kWebStartKind) return -1;
  // Stored before parsing, so the caller has the text even when -1 is returned for bad XML. A
  // wrong kind leaves param untouched.
  param.loginText = text;
  plat::XmlCursor xml;
  if (!EnterRoot(xml, text) || !xml.FindElem(L"login")) return -1;
  for (const auto& [name, field] : kLoginFields) {
    std::wstring value = ChildData(xml, name);
    // An empty or absent element keeps the field's earlier value, so a reused param is not
    // cleared.
    if (!value.empty()) param.*field = std::move(value);
  }
  return 0;
}

int CheckWebPullParam(const std::wstring& text, const WebAccountRules& rules) {
  plat::XmlCursor xml;
  if (!EnterRoot(xml, text)) return webresult::kBadRequest;
  bool login = FindFromFirst(xml, L"login");
  int index = login ? LoginIndex(xml, rules) : webresult::kSuccess;
  // A text without a login must hold a download with a file or share entry; with a login, no
  // download is needed.
  if (!login && !IsDownload(xml)) return webresult::kBadRequest;
  const std::vector<std::wstring> names = DownloadNames(text);
  // Names are checked for login texts too, but can only turn a success into index 8; an index of
  // 10 stays. Without a download the list is empty and all_of is true.
  if (index == webresult::kSuccess && !std::all_of(names.begin(), names.end(), Untils::IsOneWebName))
    return webresult::kParamInvalid;
  return index;
}

std::vector<std::wstring> DownloadNames(const std::wstring& text) {
  std::vector<std::wstring> names;
  plat::XmlCursor xml;
  if (!EnterRoot(xml, text) || !FindFromFirst(xml, L"download") || !xml.IntoElem()) return names;
  while (xml.FindElem()) {
    const std::wstring tag = xml.GetTagName();
    // Each file or share entry adds one name in document order, duplicates included, so the list's
    // size is the number of entries.
    if (plat::EqualsNoCase(tag, L"file") || plat::EqualsNoCase(tag, L"share")) names.push_back(xml.GetAttrib(L"filename"));
  }
  return names;
}
