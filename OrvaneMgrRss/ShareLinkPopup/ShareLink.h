#pragma once

#include <optional>
#include <string>

// The share link of a public account, or of a folder it publishes, and the addresses of the
// outside share pages that carry it. Plain functions of their inputs; any thread.
namespace sharelink {

// Where the links point: the service's public-account portal and the three outside share
// pages with their app keys. Each value is a setting (Load); the defaults stand for the
// service's own.
struct ShareLinkSettings {
  // Plain HTTP, port 7070, path "/portal/pub/".
  std::wstring portalBase = L"http://pub.orvane.example:7070/portal/pub/";
  std::wstring qzonePage = L"https://sns.qzone.qq.com/cgi-bin/qzshare/cgi_qzshare_onekey";
  std::wstring sinaPage = L"https://service.weibo.com/share/share.php";
  std::wstring tencentPage = L"https://share.v.t.qq.com/index.php";
  std::wstring sinaAppKey = L"6038247795";
  std::wstring tencentAppKey = L"357904862";

  // The defaults, each replaced by its key in section "RssShare" of the program's
  // "config.ini" (per-user copy first) when that key holds a value: "PortalBase",
  // "QzonePage", "SinaPage", "TencentPage", "SinaAppKey", "TencentAppKey".
  static ShareLinkSettings Load();
};

// What the page knows of the account it shows (its stored row) and of the folder shown.
struct ShareLinkSource {
  std::wstring catalogName;  // the account's display name
  std::wstring path;         // the account folder's path
  std::wstring desc;         // the account's description: the title at its top level
  std::wstring suffixUrl;    // the account's web page
  std::wstring folderPath;   // "/"-separated ids of the folder the view shows
  std::wstring folderName;   // display name of that folder
};

// The pop-up's texts. Links are plain (not encoded); they are encoded where they are put
// into an address.
struct ShareLinkFields {
  std::wstring pubName;  // for log lines only
  std::wstring title;
  std::wstring shareUrl;  // the link the outside pages get
  std::wstring qrUrl;     // the link the QR code holds
};

// The link of the shown account or folder. The folder id is the folder path after its last
// "/". At the account's top level (the folder id empty, the root id "00019700101000000001"
// or the account's own folder, the last id of its path: the tiles, or the account opened)
// title = desc, shareUrl = suffixUrl, qrUrl = portal base + key; inside a folder title =
// folderName, shareUrl = suffixUrl + "#pubfile/" + folder id, qrUrl = portal base + key +
// "?path=" + folder id, where key is suffixUrl after its last "/" (key and folder id
// percent-encoded in qrUrl). Nothing when suffixUrl or desc is empty: the page then
// says "获取分享链接失败！".
std::optional<ShareLinkFields> ComposeShareLink(const ShareLinkSource& source, const ShareLinkSettings& settings);

enum class ShareTarget { kQzone, kSina, kTencent };

// The outside page's address with the link and the title (cut to 259 characters) as query
// values, each percent-encoded as UTF-8 (every byte but A-Z, a-z, 0-9 and "-._~", a blank as
// "+"); the Sina and Tencent pages also get their app keys.
std::wstring TargetAddress(ShareTarget target, const ShareLinkFields& fields, const ShareLinkSettings& settings);

}  // namespace sharelink
