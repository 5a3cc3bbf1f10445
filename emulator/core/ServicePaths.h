#pragma once

namespace emu {

// The path under which the service classes' requests arrive: the client's OSE_HTTP and
// OSE_HTTPS addresses end in it, and the classes append their own paths ("/devapp/...").
inline constexpr char kServiceBasePath[] = "/lumoraApp";

// The portal's password digest starts with this domain (the client's "AasVerifyDomain").
inline constexpr char kPortalVerifyDomain[] = "chatra.orvane.example";
// The account centre's requests arrive under this path (the client's "OrvaneLoginUrl"), for
// the application id "OrvaneLoginAppid" and the service "ORVANE_HTTP".
inline constexpr char kCentreBasePath[] = "/centre";
inline constexpr char kCentreAppId[] = "orvanemgr-pc";
inline constexpr char kCentreService[] = "https://account.orvane.example";
// The mobile account-creation service's application key ("MoblieCreateApp_key").
inline constexpr char kMobileCreateAppKey[] = "2c6a9d0e4f13b78a5d20c9e6f41a7b3d";
// The micro-blog application secret that signs the session request ("WeiboAppSecret").
inline constexpr char kWeiboAppSecret[] = "7e3f9a1c5b2d48e6a0c4f8b1d3e5a792";
// The contacts open API's application ("ContactsAppKey", "ContactsAppSecret").
inline constexpr char kContactsAppKey[] = "116db15167398508accf9cc7a063095b";
inline constexpr char kContactsAppSecret[] = "99b8361d94248a153699a273b50b2524";

}  // namespace emu
