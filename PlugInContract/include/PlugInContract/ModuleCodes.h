#pragma once

// Message codes between the host and the modules. A number keeps one meaning in every
// direction, except 1121: from the file-manager module to the host it is the log-in state,
// from the main window to that module the account display request.
namespace modcode {

// Codes the host acts on itself (module -> host, IApplication::CustomMessage).
inline constexpr int kHideTrayMenu = 1108;
inline constexpr int kAutoShutdown = 1109;       // w: flag
inline constexpr int kLoginState = 1121;         // w: 0 logged in, 1 not
inline constexpr int kShowRequestedMain = 1127;
inline constexpr int kShowDocPage = 1128;
inline constexpr int kBackupState = 1140;        // l: 0 error, 1 complete, 2 paused, 4 running, 7 none
inline constexpr int kBackupRunning = 4;
inline constexpr int kWebPost = 1141;
inline constexpr int kBackupToDoc = 1142;
inline constexpr int kRequestMain = 1143;
inline constexpr int kMainRect = 1144;           // w: RECT* to fill
inline constexpr int kShowSharePage = 1146;
inline constexpr int kFloatingRect = 1147;       // w: RECT* to fill; answers 1 while the floating window shows, else 0
inline constexpr int kDocSync1 = 1217;
inline constexpr int kDocSync2 = 1218;
inline constexpr int kIsLocked = 1254;
inline constexpr int kHideForLock = 1267;        // w: window
inline constexpr int kShareViewValue = 1269;     // w: value
inline constexpr int kPasswordChanged = 2820;
inline constexpr int kTransferSummary = 2823;    // w: TransferSummary*
inline constexpr int kFloatingShow = 2824;       // w: kFloatingShowValue shows, other hides
inline constexpr int kChooseFolder1 = 2833;      // w: request, l: result
inline constexpr int kChooseFolder2 = 2834;
inline constexpr int kRssToMain = 4889;
inline constexpr int kSwitchToShare = 4905;
inline constexpr int kSmallIcon = 4977;          // w: CatalogueItem*, l: plat::ui::Image** result
inline constexpr int kLargeIcon = 4979;          // w: CatalogueItem*, l: plat::ui::Image** result
inline constexpr int kNamedImage = 4980;         // w: const wchar_t*, l: plat::ui::Image** result

inline constexpr int kFloatingShowValue = 5;

// Codes the host relays to the file-manager module (module -> host -> module).
inline constexpr int kPlayVideo = 1219;          // S: w VideoPlayRequest*
inline constexpr int kPlayAudio = 1220;          // S: w AudioPlayRequest*
inline constexpr int kPhotoView = 4928;          // N: w PhotoViewRequest*, l std::vector<CacheItem*>*
inline constexpr int kFolderCreated = 1148;      // N: w const tagCatalogInfo* of a cloud folder just made

// Codes the host relays to every module (module -> host -> modules).
inline constexpr int kTransfersActive = 2826;    // N: transfers run; the pages' status lines follow them again

// Host -> module (IModule::Notify / Sync).
inline constexpr int kRegisterRelogin = 1052;    // N file manager
inline constexpr int kModuleValues = 1054;       // S file manager: w, l std::wstring*
inline constexpr int kCatalogue = 1063;          // S file manager: w std::wstring*; S backup: w const wchar_t*
inline constexpr int kLockPasswordSet = 1249;   // S file manager: interface lock
inline constexpr int kLockCheckPassword = 1250;
inline constexpr int kLockSetPassword = 1251;
inline constexpr int kLockSaveHotKey = 1252;
inline constexpr int kLockSettings = 1253;
inline constexpr int kLockForgetLogin = 1255;
inline constexpr int kLockOption = 1256;
inline constexpr int kLockRestoreLogin = 1258;
inline constexpr int kChangeSettings = 1092;     // N file manager: w tagChangedSettings*, l reply or null
inline constexpr int kSpaceFigures = 1122;       // N file manager: w change record or null, l host record or null
inline constexpr int kGiveFloating = 2825;       // N file manager: l floating window
inline constexpr int kShowBackup = 4865;         // N backup
inline constexpr int kBackupLoginState = 4867;   // N backup: w log-in state

// Window messages the host sends or posts.
inline constexpr int kMsgShowSharePage = 4879;   // to the main window

}  // namespace modcode
