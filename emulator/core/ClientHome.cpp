/*
 * Lays out a client home folder and writes the configuration that points the client at the
 * emulator on the loopback address. PrepareClientHome makes the folders, then merges two lists of
 * ini entries, built from the same EmulatorAddresses, into their files. The ports must be final by
 * then, since they become part of the written text; a port still at its default would be written
 * as 0.
 */
#include "core/ClientHome.h"

#include "core/AtomicFile.h"
#include "core/ServicePaths.h"
#include "plat/Folders.h"

namespace emu {

namespace {

constexpr const char* kFolders[] = {"config", "data", "data/log", "documents", "runtime", "machine"};

// The portal pages the client fills with the token and the user: key, page under /web/.
constexpr std::pair<const char*, const char*> kWebPages[] = {
    {"PORTAL_HTTP", "portal"},   {"WEBTIMELINE_HTTP", "timeline"}, {"HELP_HTTP", "help"},
    {"WEBRECYCLE_HTTP", "recycle"}, {"STRONG_HTTP", "safebox"},    {"OUTLINK_HTTP", "links"},
    {"ADDRESSLIST_HTTP", "contacts"}, {"SMS_HTTP", "sms"},         {"SHARE_HTTP", "share"},
    {"USERLEVEL_HTTP", "level"},
};

// Sets the entries in the section of the ini file, keeping what else it holds.
int UpsertIniFile(const std::string& path, const std::string& section, const IniEntries& entries) {
  std::string text;
  ReadWholeFile(path, &text);
  return WriteFileAtomically(path, UpsertIniSection(text, section, entries), 0600);
}

}  // namespace

std::string EmulatorAddresses::HttpBase() const { return "http://127.0.0.1:" + std::to_string(httpPort); }

std::string EmulatorAddresses::HttpsBase() const { return "https://127.0.0.1:" + std::to_string(httpsPort); }

// The values differ in shape: ThirdLoginHttp carries its scheme, while CHATRA_HTTP and the two
// IMP_ keys are a bare host and port. A key's name does not settle which server it gets: CAL_HTTP,
// MARKET_HTTP and REPORT_HTTP point at the HTTPS one.
IniEntries SdkConfigEntries(const EmulatorAddresses& a) {
  const std::string http = a.HttpBase();
  const std::string https = a.HttpsBase();
  return {
      {"ThirdLoginHttp", http},
      {"ThirdLoginHttps", https},
      {"OSE_HTTP", http + kServiceBasePath},
      {"OSE_HTTPS", https + kServiceBasePath},
      {"CAL_HTTP", https + kServiceBasePath},
      {"ChatraServerIp", https},
      {"ChatraServerPort", std::to_string(a.httpsPort)},
      {"CHATRA_HTTP", "127.0.0.1:" + std::to_string(a.httpPort)},
      {"AasVerifyDomain", kPortalVerifyDomain},
      {"AppDomains", "chatra.orvane.example%3bagora.orvane.example"},
      {"IAgoraDomains", "agora.orvane.example"},
      {"AgoraLoginUrl", https},
      {"AgoraVerifyUrl", https},
      {"BlackListUrl", https + "/marketPlat2/brisaLogin.action"},
      {"PCRegisterUrl", https + "/zireRevu/subsProxy"},
      {"MobileCreateUrl", https + "/mobile/create"},
      {"MoblieCreateApp_key", kMobileCreateAppKey},
      {"OrvaneLoginUrl", https + kCentreBasePath},
      {"OrvaneLoginAppid", kCentreAppId},
      {"ORVANE_HTTP", kCentreService},
      {"WeiboOPAPIUrl", https},
      {"MARKET_HTTP", https},
      {"REPORT_HTTP", https},
      {"IMP_XMPP_HTTP", "127.0.0.1:" + std::to_string(a.pushPort)},
      {"IMP_BOSH_HTTP", "127.0.0.1:" + std::to_string(a.httpsPort)},
      {"CAFile", a.caFile},
  };
}

IniEntries WebPageEntries(const EmulatorAddresses& a) {
  const std::string pages = a.HttpsBase() + "/web/";
  // The two %s are written to the file as they are, token first and user second, for the client to
  // fill; for the page "help" the value ends in "/web/help?token=%s&user=%s". The two entries
  // added after the loop carry no placeholders.
  const std::string signedIn = "?token=%s&user=%s";
  IniEntries entries;
  for (const auto& [key, page] : kWebPages) entries.emplace_back(key, pages + page + signedIn);
  entries.emplace_back("USERMSGHEADER_HTTP", pages + "centre");
  entries.emplace_back("USER_AGREEMENT_URL", pages + "agreement");
  return entries;
}

int PrepareClientHome(const std::string& dir, const EmulatorAddresses& addresses) {
  for (const char* folder : kFolders) {
    if (int rc = plat::MakeDirs(plat::JoinPath(dir, folder), 0700)) return rc;
  }
  // The folders come first because both ini files go into config. The first failure ends the work
  // and leaves what was already made in place; a repeated call sets the same keys again.
  if (int rc = UpsertIniFile(plat::JoinPath(dir, "config/sdkconfig.ini"), "SDK", SdkConfigEntries(addresses)))
    return rc;
  return UpsertIniFile(plat::JoinPath(dir, "config/Config.ini"), "ORVANEMGR", WebPageEntries(addresses));
}

}  // namespace emu
