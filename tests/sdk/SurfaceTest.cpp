/*
 * Checks the shared library's binary surface from outside, against one hand-kept set of names that
 * both tests share. The first test reads the library's dynamic symbol table through nm and
 * compares it with the set in both directions. The second loads the same file and looks up each
 * name as a client would at run time. Adding, renaming or removing an export therefore means
 * changing the set and the expected count together.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <string>

#include "plat/Folders.h"

namespace {

// Every export of the flat API, by family.
const std::set<std::string> kExports = {
    // set-up
    "InitEx", "init", "AddCallBack", "setProperties", "GetSdkConfig", "GetIEProxy", "InitHttpX", "StopAllReq",
    "StopAllInstance", "ZipHistoryLog",
    // log-in and account
    "SetTokenInfo", "SetTokenInfoEx", "login", "loginChatraServer", "getTokenByDomain", "AddHttpHeader",
    "KeepActive", "GetPictureVerifyCode", "GetAasVerifyCode", "CheckClientVersion", "GetSmsVerifyCode",
    "TestIsServerOnline", "authTokenRefresh", "GetSvcSetting", "SetSvcSetting", "getDyncPasswd",
    "OrvaneLogin", "OrvaneThirdLogin", "OrvaneValidate", "OrvaneLogout", "OrvaneRegister",
    "OrvaneRegisterAndLogin", "loginAasServer", "thirdlogin", "GetSecretKey", "GetInternerServer",
    "getPassScrip", "logOutAasServer", "PCRegister", "MobileCreate", "getDiskInfo",
    // timeline events and network tracking
    "NewEvent", "getEvents", "undoEvent", "InternetTrackAttach", "InternetTrackDeAttach",
    "InternetTrackStartNetTrack", "InternetTrackShutDownNetTrack", "InternetTrackSetServer",
    "InternetTrackResetServer", "InternetTrackClearServer", "InternetTrackCheckNetState",
    // messages
    "addUniMsg", "delUniMsg", "getUniMsgByID", "getUniMsg", "SetMsgStatus", "GetMsgContacts",
    "MgtMessageInfo",
    // content
    "getFile", "SyncGetFile", "updateFile", "updateMultiFile", "getThumbnails", "getFilesByType",
    "getFilesBySuffix", "GetCntNumGroupBySuffix", "Md5CalFile",
    // upload and download tasks
    "uploadFileRequest", "SyncUploadFileRequest", "makeUploadFileHttpHeader", "uploadFile", "getUploadTask",
    "getUploadTaskInfoN", "delUploadTask", "SyncDelUploadTask", "makeDownloadFileHttpHeader", "downloadFile",
    "downloadPublicFile",
    // catalogue
    "getWholeCatalog", "ls", "GetDisk", "SyncLs", "SyncLsAll", "SyncGetRecursiveDisk",
    "AsyncGetRecursiveDisk", "Mkdir", "CreateCatalogExt", "SyncCreateCatalogExt", "SyncMkdir", "Remove",
    "SyncRemove", "copy", "SyncCopy", "move", "SyncMove", "updateCatalogInfo", "SyncUpdateCatalogInfo",
    "creatMultiCatalog", "QryCtnCtlgCount", "SyncDirFileInfo", "MgtVirDirInfo", "SyncMgtVirDirInfo",
    "GetFileVerInfo", "MgtFileVersionInfo",
    // offline, download, servlet, feedback
    "addOffLineTask", "getOffLineTask", "updateOffLineTask", "pcDownloadFileRequest", "getDownLoadUrl",
    "downloadFileEx", "downloadRequest", "ConnectUrlReturn", "AsyncClientHTTPServer",
    "syncUploadLogFileRequest", "syncFeedback", "UploadFile", "SyncUploadFile", "SyncDownloadFile",
    "UploadServlet", "SyncUploadServlet", "SyncDownloadServlet",
    // safe box and operation log
    "LoginSafeBox", "LogoutSafeBox", "SetSafeBoxPassword", "GetSafeBoxPassword", "GetSafeBoxLoginStatus",
    "RecordOprLogEx", "RecordOprLogExAndXML",
    // sharing, links, notifications, contacts, public accounts
    "authGetToken", "groupGetList", "itemGetList", "sendNotifySMS", "sendNotifyEmail", "GetOutLink",
    "DelOutLink", "GetOutLinkLst", "Dl2DFromOutLink", "GetOutLinkInfo", "DlFromOutLink", "ModOutLink",
    "InviteShare", "CancelShare", "GetShareList", "GetShareInfo", "LeaveShare", "ReplyShare",
    "GetCatalogInfos", "GetPublicAcc", "CrtPublicAcc",
    // marketing and calendar
    "GetCommConfig", "GetPushMsg", "RptClickMsg", "GetMissonInfo", "RptMisson", "GetAdvert",
    "DetectOptionsAndDAV", "DetectResourcetypeSupported", "DetectHomeSetInBoxOutBox",
    "CreateNewCalendarEvent", "UpdateCalendarEvent", "DeleteCalendarEvent", "PushNotification",
    "RemindNotification", "IncrementalSyncRequest", "MultigetQuery", "ConditionQuery",
    // upgrade and account extras
    "UpgradeDownLoadFile", "GetDownLoadFileSize", "CheckVersion", "SendMsg", "GetUserRankInfo", "CreateUser",
    "PcModifyPwd", "ModifyPwd",
};

std::string LibraryPath() { return plat::JoinPath(plat::ProgramDir(), "libQuorelSdk.so"); }

// The names the library's dynamic symbol table defines.
std::set<std::string> DefinedNames() {
  std::set<std::string> names;
  // The posix format puts the symbol's name first on its line, which the parsing below relies on.
  // --defined-only leaves out the symbols the library merely imports, and the quotes keep a path
  // with spaces in one piece.
  const std::string command = "nm -D --defined-only --format=posix '" + LibraryPath() + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  // An empty result cannot pass for success: the comparison with kExports then fails.
  if (pipe == nullptr) return names;
  char line[1024];
  // fgets hands over at most 1023 characters at a time, so a symbol's line has to fit in that to
  // count as one name.
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    const std::string text(line);
    // Keeps what stands before the first space: "login T 1a20 4c" gives "login".
    names.insert(text.substr(0, text.find(' ')));
  }
  ::pclose(pipe);
  return names;
}

// The library exports its 174 functions and nothing else.
TEST(SurfaceTest, ExportsExactlyTheApi) {
  // A set drops repeated names silently, so a name listed twice leaves the count short and is
  // caught here.
  ASSERT_EQ(kExports.size(), 175u);
  // Equality fails for a missing export and for a stray symbol alike. Case counts: uploadFile and
  // UploadFile are two exports.
  EXPECT_EQ(DefinedNames(), kExports);
}

// Each export resolves by its plain name: C linkage, no decoration.
TEST(SurfaceTest, EveryExportResolvesByName) {
  // RTLD_NOW binds every undefined symbol during the load, so an unresolved dependency fails here
  // and not at some later call.
  void* library = ::dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  // Has to stop the test: with glibc a null handle means RTLD_DEFAULT, and the lookups below would
  // search the whole process instead of this library.
  ASSERT_NE(library, nullptr) << ::dlerror();
  // A function compiled with C++ linkage would be exported under a mangled name and not be found.
  // EXPECT lets the loop go on, so one run lists every missing name. dlsym also searches the
  // library's dependencies; that the library itself defines the names is shown by the test above.
  for (const std::string& name : kExports) EXPECT_NE(::dlsym(library, name.c_str()), nullptr) << name;
  ::dlclose(library);
}

}  // namespace
