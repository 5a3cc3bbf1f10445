#pragma once

// Window messages of the main window and the codes it sends to the modules.
namespace mainmsg {

// Answers of the file-manager module to the window's requests; w: the request record.
inline constexpr int kRelogin = 1052;          // ReloginRecord*
inline constexpr int kSettings = 1090;         // S: SettingsRecord* in l
inline constexpr int kAccount = 1121;          // AccountRecord*
inline constexpr int kSpace = 1122;            // SpaceRecord*
inline constexpr int kNote = 1124;             // N: NoteRequest* in l
inline constexpr int kLevel = 1138;            // LevelRecord*

// Messages of the window itself.
inline constexpr int kFirstRunCheck = 1133;
inline constexpr int kBackupState = 1140;      // w: the state, as SetBackupState takes it
inline constexpr int kSecondGuide = 1298;
inline constexpr int kFloatingWindow = 1299;
inline constexpr int kCaptionDblClick = 1862;  // w: the form
inline constexpr int kLevelChanged = 2817;     // l: the level
// A web page's request: w a heap std::wstring (posted with plat::PostOwnedMessage), owned by
// the window from then on.
inline constexpr int kWebPullDecPath = 2819;
inline constexpr int kPasswordChanged = 2820;
inline constexpr int kChooseFolder1 = 2833;    // w: request, l: result
inline constexpr int kChooseFolder2 = 2834;
inline constexpr int kShowSharePage = 4879;
inline constexpr int kReceivedCount = 4884;    // w: the count in the high word
inline constexpr int kDeviceScan = 4888;
inline constexpr int kRssCount = 4889;         // w: the count in the high word
inline constexpr int kPushResult = 4950;       // w: result, l: const std::vector<tagPushMsgInfo>*
inline constexpr int kPushClosed = 4951;

// Codes to the modules.
inline constexpr int kOpenPortalPage = 2816;   // N file manager: w page, l extra
inline constexpr int kGiveFloating = 2825;     // N file manager: l the floating window
inline constexpr int kShowBackup = 4865;       // N backup
inline constexpr int kShareRefresh = 4945;     // relayed
inline constexpr int kRssRefresh = 4959;       // relayed

// Messages to the module views.
inline constexpr int kViewKey = 1285;          // w: key code
inline constexpr int kViewMaximised = 1132;
inline constexpr int kViewLinkFiles = 1185;
inline constexpr int kViewWebTask = 2818;      // w: zero-terminated wchar_t[] of new[], owned by the view

}  // namespace mainmsg
