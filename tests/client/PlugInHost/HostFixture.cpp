/*
 * Turns each call that reaches the fake shell or the fake modules into one line of text in a
 * shared journal, so a test can check the order of calls across both. The host calls into a loaded
 * library, which passes the call back through its attached control to the code here. The answers
 * come from public fields the test sets beforehand. Libraries must be attached before the host
 * uses them and stay loaded until it is gone.
 */
#include "HostFixture.h"

#include "PlugInContract/ModuleCodes.h"
#include "plat/Folders.h"
#include "plat/Format.h"
#include "plat/Text.h"
#include "plat/ui/Geometry.h"

using plat::HWND;
using plat::LPARAM;
using plat::WPARAM;

HWND Hwnd(std::uintptr_t id) { return reinterpret_cast<HWND>(id); }

namespace {

// Parameters are written in hex without a prefix and with a leading space, while codes are written
// in decimal: code 2825 with w 0 and l 0x20 ends as "2825 0 20".
std::string Params(std::uintptr_t w, std::intptr_t l) { return plat::Format(" %llx %llx", w, l); }

std::string Handle(HWND hwnd) { return plat::Format("%llx", reinterpret_cast<std::uintptr_t>(hwnd)); }

}  // namespace

void Journal::Add(std::string line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(std::move(line));
}

std::vector<std::string> Journal::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> Journal::With(const std::string& prefix) const {
  std::vector<std::string> out;
  // Lines() returns a copy and has released the mutex by the time the loop runs. Taking the lock
  // here as well would deadlock, as std::mutex is not recursive.
  for (const auto& line : Lines())
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

void Journal::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

void FakeShell::SetModuleValues(const std::wstring& a, const std::wstring& p) {
  account = a;
  prefix = p;
}

void FakeShell::ShowView(HWND hwnd) { journal_.Add("shell ShowView " + Handle(hwnd)); }

void FakeShell::Post(HWND hwnd, int message, WPARAM w, LPARAM l) {
  journal_.Add("shell Post " + Handle(hwnd) + " " + std::to_string(message) + Params(w, l));
}

plat::LRESULT FakeShell::Send(HWND hwnd, int message, WPARAM w, LPARAM l) {
  journal_.Add("shell Send " + Handle(hwnd) + " " + std::to_string(message) + Params(w, l));
  return 0;
}

// Takes ownership of the record and keeps only the latest one. The journal shows 0 in the place of
// w, because the record's address would differ from run to run.
void FakeShell::PostSummary(HWND hwnd, int message, std::unique_ptr<TransferSummary> record, LPARAM l) {
  journal_.Add("shell PostSummary " + Handle(hwnd) + " " + std::to_string(message) + Params(0, l));
  lastSummary = std::move(record);
}

void FakeShell::ShowPage(Page page) { journal_.Add(page == Page::Doc ? "shell ShowPage Doc" : "shell ShowPage Share"); }

bool FakeShell::MainWindowRect(plat::ui::RECT* rect) {
  *rect = {10, 20, 810, 620};
  return true;
}

bool FakeShell::FloatingRect(plat::ui::RECT* rect) {
  if (!floatingShown) return false;
  *rect = {1085, 76, 1215, 172};
  return true;
}

void FakeShell::SetBackupState(int state) { journal_.Add("shell BackupState " + std::to_string(state)); }

void FakeShell::SetAutoShutdown(bool on) { journal_.Add(std::string("shell AutoShutdown ") + (on ? "1" : "0")); }

void FakeShell::HideForLock(HWND hwnd) { journal_.Add("shell HideForLock " + Handle(hwnd)); }

plat::ui::Image* FakeShell::SmallIcon(const std::wstring& first, bool isFile, const std::wstring& second) {
  journal_.Add("shell SmallIcon " + plat::ToUtf8(first) + (isFile ? " file " : " other ") + plat::ToUtf8(second));
  // The numbers 7, 8 and 9 give each of the three image calls its own address, so a test can tell
  // which one answered.
  return FakeImage(7);
}

plat::ui::Image* FakeShell::LargeIcon(const std::wstring& first, bool isFile, const std::wstring& second) {
  journal_.Add("shell LargeIcon " + plat::ToUtf8(first) + (isFile ? " file " : " other ") + plat::ToUtf8(second));
  return FakeImage(8);
}

plat::ui::Image* FakeShell::NamedImage(const std::wstring& name) {
  journal_.Add("shell NamedImage " + plat::ToUtf8(name));
  return FakeImage(9);
}

bool FakeModules::OnCreate(const char* module, int type, const std::wstring& first, const std::wstring& second) {
  journal_.Add(std::string(module) + " Create " + std::to_string(type) + " [" + plat::ToUtf8(first) + "] [" +
               plat::ToUtf8(second) + "]");
  // The call is journalled before the answer, so a refused creation still leaves its line.
  return refuseCreate.count(module) == 0;
}

bool FakeModules::OnInit(const char* module, IApplication* app) {
  journal_.Add(std::string(module) + " Init");
  host = app;
  return refuseInit.count(module) == 0;
}

void FakeModules::OnGetModule(const char* module, HWND parent, HWND* view) {
  journal_.Add(std::string(module) + " GetModule " + Handle(parent));
  *view = views[module];
}

int FakeModules::OnNotify(const char* module, int code, WPARAM w, LPARAM l) {
  journal_.Add(std::string(module) + " N " + std::to_string(code) + Params(w, l));
  return 0;
}

int FakeModules::OnSync(const char* module, int code, WPARAM w, LPARAM l) {
  const std::string who(module);
  // The same code runs in two directions: the backup module is given the text to read, while the
  // file manager gets a string object to fill in.
  if (who == "Backup" && code == modcode::kCatalogue) {
    journal_.Add("Backup S 1063 [" + plat::ToUtf8(reinterpret_cast<const wchar_t*>(w)) + "]");
    return 1;
  }
  journal_.Add(who + " S " + std::to_string(code) + Params(w, l));
  if (who != "Doc") return syncAnswer;
  // Here w and l are addresses of the caller's wide strings, which are overwritten whatever
  // syncAnswer is.
  if (code == modcode::kModuleValues) {
    *reinterpret_cast<std::wstring*>(w) = account;
    *reinterpret_cast<std::wstring*>(l) = prefix;
  } else if (code == modcode::kCatalogue) {
    *reinterpret_cast<std::wstring*>(w) = catalogue;
  }
  return syncAnswer;
}

void FakeModules::OnStop(const char* module) { journal_.Add(std::string(module) + " Stop"); }

bool FakeModules::OnCanQuit(const char* module) {
  journal_.Add(std::string(module) + " CanQuit");
  return true;
}

void HostFixture::Attach(FakeModuleControl* control) {
  for (auto& lib : attached_)
    reinterpret_cast<FakeModuleAttachFn>(lib->Symbol(kFakeModuleAttachName))(control);
}

void HostFixture::UseFolder(const std::string& folder) {
  host.reset();
  // Must come before the list is cleared, since Attach reaches the libraries through it.
  Attach(nullptr);
  attached_.clear();
  const std::string path = plat::JoinPath(plat::ProgramDir(), folder);
  for (const char* name : {kDocLibrary, kShareLibrary, kRssLibrary, kBackupLibrary}) {
    auto lib = std::make_unique<plat::DynamicLibrary>();
    // A library that fails to load is left out, so a missing folder gives an empty list and still
    // a host to test.
    if (lib->Load(plat::JoinPath(path, std::string("lib") + name + ".so"))) attached_.push_back(std::move(lib));
  }
  Attach(&modules);
  host = std::make_unique<CPlugInHost>(shell, path, clock);
}

void HostFixture::TearDown() {
  // Explicit because attached_ is declared last and would otherwise be destroyed before the host.
  host.reset();
  Attach(nullptr);
  attached_.clear();
}

void HostFixture::LoadAll() {
  // The file manager goes first because the share and backup modules are created with values it
  // supplies. A failed assertion leaves only this function, not the calling test.
  ASSERT_TRUE(host->InitDocModule());
  ASSERT_TRUE(host->CreateShareDlg());
  ASSERT_TRUE(host->CreateBackupDlg());
  ASSERT_TRUE(host->CreateDocumentDlg());
  journal.Clear();
}
