/*
 * Builds the module's units, joins them to each other and to the host, and takes them down again.
 * The constructor makes the connections that need no host; Init opens the skin, then the log, then
 * the units that need the host; GetModule creates the window, which relies on the skin and host
 * attached in Init. Stop ends the users of a thing before the thing itself. The units meet in
 * parts_, through which the code handlers reach them, and its engine is null until Init and again
 * after Stop.
 */
#include "Module/CMyDocument.h"

#include "mfcctrl/Painter/PainterPictures.h"

#include <dlfcn.h>

#include <cwchar>
#include <cwctype>

#include "Cache/Manager/CCacheManager.h"
#include "DataPoint/CDataPoint.h"
#include "Database/CIniDB.h"
#include "DownloadPath/CDownloadPathDlg.h"
#include "DownloadPath/CQtFolderBrowser.h"
#include "Log/Log.h"
#include "Login/CLogin.h"
#include "Module/COrvaneMgrDocApp.h"
#include "Module/IDocCache.h"
#include "Module/IDocWindow.h"
#include "Module/TransferSeams.h"
#include "OrvaneMsgBox.h"
#include "PhotoDown/CPhotoDown.h"
#include "PlugInContract/IApplication.h"
#include "Protect/ProtectPassword.h"
#include "Proxy/CProxySet.h"
#include "Settings/CUserSettings.h"
#include "SpaceStatus/CSpaceStatus.h"
#include "ThumbCleaner/CThumbCleaner.h"
#include "Transport/FTLPool/FTLPool.h"
#include "Transport/TransportManager/CGetNetDiskInfo.h"
#include "Untils/Untils.h"
#include "mfcctrl/DragDrop/CStagedFiles.h"
#include "mfcctrl/Tips/CDocDragMoveDlg.h"
#include "plat/Text.h"
#include "plat/Thread.h"
#include "plat/msg/Messaging.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/UiMessages.h"

namespace {

constexpr plat::UINT kBoxOkOnly = 0x0001;
constexpr plat::UINT kBoxIconError = 0x10;

// The folder this library was loaded from: the program folder in the client.
std::wstring LibraryFolder() {
  Dl_info info{};
  // Asking for this function's own address finds the library that contains it, not the program
  // that loaded it.
  if (::dladdr(reinterpret_cast<const void*>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr) return {};
  std::wstring path = plat::FromUtf8(info.dli_fname);
  const std::size_t cut = path.find_last_of(L'/');
  // "/opt/app/libdoc.so" gives "/opt/app", without the closing slash; a path with no slash gives
  // an empty text.
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

plat::skin::Skin* OpenDocSkin() {
  const std::wstring dir = LibraryFolder() + L"/DocSkin/";
  return plat::skin::_OpenSkinW((dir + L"OrvaneMgr.dui").c_str(), (dir + L"Default.skn").c_str(), 0, 0, 0);
}

// config.ini's [APP] LogLevel as a decimal number; 0 when missing or not a number.
int ConfiguredLogLevel() {
  std::wstring text;
  if (!Untils::ReadConfigIni(L"LogLevel", L"APP", text)) return 0;
  wchar_t* end = nullptr;
  const long level = std::wcstol(text.c_str(), &end, 10);
  // wcstol leaves end at the start when it reads no digits, so "abc" gives 0, while "3x" gives 3
  // because reading stops at the first character that does not fit.
  return end == text.c_str() ? 0 : static_cast<int>(level);
}

// Handed to the push starter as a function, not as a value, so the proxy can be read when it is
// needed and not when the document is built.
ProxyInfo CurrentProxy() {
  ProxyInfo proxy;
  CProxySet::GetInstance()->GetCurProxy(proxy);
  return proxy;
}

}  // namespace

CMyDocument::CMyDocument()
    : commands_({}),
      cache_(CCacheManager::GetInstance()),
      push_(CXmppClient::GetInstance(), CBoshClient::GetInstance(), CurrentProxy) {
  CIniDB::SetOlderPasswordOpener(&OpenOlderProtectedPassword);
  // commands_ is declared before session_ and cache_, so it is constructed with empty seams and
  // gets them here, once those members exist. The lambdas ask the session at each call, since its
  // host and log-in manager come only in StartUnits.
  CCmdManager::Seams& seams = commands_.Parts();
  seams.config = [this] { return session_.UserConfig(); };
  seams.defaultFolder = [this] { return session_.DefaultDownloadFolder(); };
  seams.notice = [this](const std::wstring& text) {
    const plat::HWND owner = m_Dlg.Handle();
    // A notice can come before the window is made or after it is gone; it is then shown without an
    // owner.
    session_.Notice(plat::IsWindow(owner) ? owner : nullptr, text);
  };
  seams.ownStore = &cache_;
  parts_.window = &m_Dlg;
  parts_.commands = &commands_;
  parts_.session = &session_;
  parts_.account = &account_;
  parts_.pages = &pages_;
  parts_.lock = &lock_;
  parts_.feedback = &feedback_;
  parts_.cache = &cache_;
  parts_.chooseFolder = [this](plat::HWND parent, std::wstring& folder) { return ChooseFolder(parent, folder); };
  CDataPoint::SetAccountSource([this] { return session_.Account(); });
}

CMyDocument& CMyDocument::Instance() {
  // Never destroyed: the page's windows must not go after the application object at exit.
  static CMyDocument* const document = new CMyDocument;
  return *document;
}

bool CMyDocument::Init(IApplication* host) {
  m_hSkin = OpenDocSkin();
  if (m_hSkin == nullptr) {
    UMessageBox(nullptr, L"Initialize Skin failed!", L"OrvaneMgrDoc", kBoxOkOnly, kBoxIconError, 0, 0, nullptr,
                nullptr);
    return false;
  }
  m_pApp = host;
  DocApp().m_hSkin = m_hSkin;
  DocApp().m_pHost = host;
  parts_.host = host;
  commands_.Parts().host = host;
  m_Dlg.Attach(m_hSkin, host);
  ServePainterPictures(host);
  // The log opens before the units start, so that what they report while starting has a file to go
  // to.
  StartLog();
  StartUnits(host);
  return true;
}

void CMyDocument::StartUnits(IApplication* host) {
  session_.SetHost(host);
  CLogin* login = CLogin::GetInstance(host);
  session_.SetLogin(login);
  if (login != nullptr) {
    login->SetPushStarter(&push_);
    // The account is read when the job runs, not here, because nobody need be signed in yet;
    // without a sign-in the job does nothing.
    login->SetThumbIndexJob([login] {
      if (!login->IsSignedIn()) return;
      if (CThumbCleaner* cleaner = CThumbCleaner::GetInstance(login->GetCurAccount())) cleaner->Load();
    });
  }
  CProxySet::GetInstance(&session_);
  CUserSettings::GetInstance(&session_, &settingsService_);
  CSpaceStatus::SetAccountSource([this] { return session_.Account(); });
  CPhotoDown::SetAccountSource([this] { return session_.Account(); });
  // An engine that already exists is kept; the lines below then only hand out its manager again.
  if (!transfer_) {
    transfer_ = std::make_unique<CTransportEngine>(MakeTransferSeams(host, [this] { return session_.Account(); }),
                                                   *FTLPool::GetInstance(), transferService_);
  }
  // Four users get the manager: the code handlers, the commands, the page and the web hand-over.
  // Stop takes it back from the same four, so a further user added here needs its counterpart
  // there.
  parts_.engine = &transfer_->Manager();
  commands_.Parts().engine = &transfer_->Manager();
  m_Dlg.SetTransfers(&transfer_->Manager());
  CGetNetDiskInfo::GetInstance()->Bind(&transfer_->Manager(), [host](int code) {
    if (host != nullptr) host->CustomMessage(code, 0, 0);
  });
}

bool CMyDocument::ChooseFolder(plat::HWND parent, std::wstring& folder) {
  CQtFolderBrowser browser;
  CDownloadPathDlg dialog(session_, browser, parent);
  // folder is written only after OK, so the caller's text survives a cancelled dialog.
  if (dialog.DoModal() != plat::ui::IDOK) return false;
  folder = dialog.DownloadPath();
  return true;
}

void CMyDocument::StartLog() {
  const std::wstring folder = Untils::CreateUserDocDir() + L"/log";
  // The folder is created first because the log file is opened inside it.
  Untils::CreateDirPath(folder);
  CLog::GetInstance()->Init(folder + L"/Mgr.log", ConfiguredLogLevel());
  MGR_LOG(CLog::kInfo, L"CMyDocument::Init",
          L"\n\n\n   ******************Mgr我的文件模块日志初始化成功************************************\n");
}

int CMyDocument::GetModule(plat::HWND parent, wchar_t* name, wchar_t* title, plat::HWND* view) {
  MGR_LOG(CLog::kInfo, L"CMyDocument::GetModule", L"开始创建我的文件窗口");
  const plat::HWND hwnd = m_Dlg.Create(parent);
  MGR_LOG(CLog::kInfo, L"CMyDocument::GetModule", L"创建我的文件窗口结束");
  // view may be null when the caller does not want the handle; m_hView gets it either way.
  if (view != nullptr) *view = hwnd;
  CopyModuleText(name, L"MyDocumentDlg");
  CopyModuleText(title, L"我的文件");
  m_hView = hwnd;
  return 1;
}

void CMyDocument::Stop() {
  // The push worker refreshes the cache and reads the log-in's token: it ends first, and a
  // sign-in still answering (its reply already posted) starts none afterwards.
  push_.Close(plat::Thread::kDestroyWaitMs);
  // The paste files are cleaned while the window still exists. SendMessage returns only after the
  // window has handled the message, so Close comes after that.
  if (const plat::HWND view = m_Dlg.Handle()) {
    m_Dlg.CleanPasteFiles();
    plat::SendMessage(view, plat::WM_QUIT, 0, 0);
  }
  m_Dlg.Close();
  ServePainterPictures(nullptr);
  m_hView = nullptr;
  CStagedFiles().CleanAll();
  FreeDragMoveLabel();
  // Feedback tasks read the current account from the log-in manager: they end first.
  feedback_.Stop(plat::Thread::kDestroyWaitMs);
  // The four users lose the manager before its threads are stopped, so that they start nothing new
  // on it. A task count asked for from now on leaves the sender's int unchanged.
  parts_.engine = nullptr;
  commands_.Parts().engine = nullptr;
  m_Dlg.SetTransfers(nullptr);
  CGetNetDiskInfo::GetInstance()->Bind(nullptr, {});
  // The manager's threads, its dispatch queue, then the worker pool.
  if (transfer_) transfer_->Stop(plat::Thread::kDestroyWaitMs);
  // Both sources read the account through the session, so they are removed, and the space retries
  // ended, before the log-in manager goes.
  CSpaceStatus::SetAccountSource(nullptr);
  CPhotoDown::SetAccountSource(nullptr);
  CSpaceStatus::GetInstance().StopRetries(plat::Thread::kDestroyWaitMs);
  session_.SetLogin(nullptr);
  CLogin::DestroyInstance();
  // Closed only after the push client, the transfers and the log-in manager have been stopped.
  if (parts_.cache != nullptr) parts_.cache->CloseCache();
  CIniDB::CloseInstance();
}
