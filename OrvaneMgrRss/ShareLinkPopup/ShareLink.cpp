/*
 * Builds the addresses for sharing an account or one of its folders. Load supplies page addresses
 * and keys, ComposeShareLink turns the source into a title, a share link and a QR link, and
 * TargetAddress packs title and share link into the query of the chosen page. The fields stay
 * unencoded until that last step, except for the parts already encoded into the QR link.
 */
#include "ShareLinkPopup/ShareLink.h"

#include "Untils/IniFile.h"
#include "Untils/Untils.h"
#include "plat/PercentEncode.h"
#include "plat/Text.h"
#include "plat/Utf16Units.h"

namespace sharelink {
namespace {

constexpr wchar_t kRootId[] = L"00019700101000000001";
constexpr std::size_t kTitleLength = 259;  // UTF-16 units

std::wstring Encode(const std::wstring& text) { return plat::FromUtf8(plat::PercentEncode(plat::ToUtf8(text))); }

// A value of an outside page's query: a blank becomes "+".
std::wstring EncodeValue(const std::wstring& text) { return plat::FromUtf8(plat::FormEncode(plat::ToUtf8(text))); }

// The text after the last "/", the whole text without one.
std::wstring LastPart(const std::wstring& text) {
  const std::size_t slash = text.rfind(L'/');
  // A text ending in "/" gives an empty part, which ComposeShareLink treats as no folder.
  return slash == std::wstring::npos ? text : text.substr(slash + 1);
}

void ReadSetting(const CIniFile& ini, const wchar_t* key, std::wstring& value) {
  std::wstring read = ini.ReadString(L"RssShare", key);
  // A missing or empty entry leaves the default that the settings were built with.
  if (!read.empty()) value = std::move(read);
}

}  // namespace

ShareLinkSettings ShareLinkSettings::Load() {
  ShareLinkSettings settings;
  std::wstring dir;
  // Without the module folder there is no file to read, and the defaults are returned as they are.
  if (!Untils::GetModuleDir(dir)) return settings;
  CIniFile ini;
  ini.SetPath(dir + L"/config.ini");
  ReadSetting(ini, L"PortalBase", settings.portalBase);
  ReadSetting(ini, L"QzonePage", settings.qzonePage);
  ReadSetting(ini, L"SinaPage", settings.sinaPage);
  ReadSetting(ini, L"TencentPage", settings.tencentPage);
  ReadSetting(ini, L"SinaAppKey", settings.sinaAppKey);
  ReadSetting(ini, L"TencentAppKey", settings.tencentAppKey);
  return settings;
}

std::optional<ShareLinkFields> ComposeShareLink(const ShareLinkSource& source, const ShareLinkSettings& settings) {
  if (source.suffixUrl.empty() || source.desc.empty()) return std::nullopt;
  ShareLinkFields fields;
  fields.pubName = source.catalogName;
  const std::wstring portal = settings.portalBase + Encode(LastPart(source.suffixUrl));
  const std::wstring folder = LastPart(source.folderPath);
  // No folder, the root, or the account's own folder shares the account itself. With path "/a/b",
  // folderPath "/a/b" does that, while "/a/b/c" shares folder "c": "#pubfile/c" on the share link
  // and "?path=c" on the QR link.
  if (folder.empty() || folder == kRootId || folder == LastPart(source.path)) {
    fields.title = source.desc;
    fields.shareUrl = source.suffixUrl;
    fields.qrUrl = portal;
  } else {
    fields.title = source.folderName;
    fields.shareUrl = source.suffixUrl + L"#pubfile/" + folder;
    fields.qrUrl = portal + L"?path=" + Encode(folder);
  }
  return fields;
}

std::wstring TargetAddress(ShareTarget target, const ShareLinkFields& fields, const ShareLinkSettings& settings) {
  // The cut comes before the encoding, so the limit counts the title's own units and cannot split
  // an escape sequence.
  const std::wstring title = EncodeValue(std::wstring(plat::CutToUtf16Units(fields.title, kTitleLength)));
  // Encoded as a whole, so that the "#" of a folder link stays inside the value instead of ending
  // the query.
  const std::wstring url = EncodeValue(fields.shareUrl);
  switch (target) {
    case ShareTarget::kQzone:
      return settings.qzonePage + L"?url=" + url + L"&title=" + title;
    case ShareTarget::kSina:
      return settings.sinaPage + L"?title=" + title + L"&url=" + url + L"&appkey=" + EncodeValue(settings.sinaAppKey);
    case ShareTarget::kTencent:
      return settings.tencentPage + L"?c=share&a=index&title=" + title + L"&url=" + url + L"&appkey=" +
             EncodeValue(settings.tencentAppKey);
  }
  return {};
}

}  // namespace sharelink
