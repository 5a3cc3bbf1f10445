#include "Journey.h"

namespace journey {

void Journey::SetUp() {
  desktop_ = std::make_unique<Desktop>(Desktop::Options{compositor_});
  if (!desktop_->Problem().empty()) GTEST_SKIP() << desktop_->Problem();
  support::Emulator::Options options;
  options.clientHome = home_.Path();
  options.rememberDemo = rememberDemo_;
  emulator_ = std::make_unique<support::Emulator>(options);
  ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
  cloud_ = std::make_unique<Cloud>(*emulator_, emulator_->DemoAccount());
  client_ = std::make_unique<ClientProcess>(*desktop_, home_.Path());
}

void Journey::TearDown() {
  if (HasFailure() && desktop_ && desktop_->Problem().empty()) Shot("failed");
  if (client_) {
    client_->Stop();
    if (HasFailure()) std::cerr << "client output:\n" << support::ReadFile(client_->OutputPath()) << '\n';
  }
  client_.reset();
  cloud_.reset();
  emulator_.reset();
  desktop_.reset();
}

std::optional<WindowBox> Journey::WaitForLogInWindow() {
  return desktop_->WaitForWindow(kClientTitle, [](const WindowBox& w) { return w.width == kLogInWidth; });
}

std::optional<WindowBox> Journey::WaitForMainWindow() {
  return desktop_->WaitForWindow(kClientTitle, [](const WindowBox& w) { return w.width == kMainWidth; });
}

bool Journey::WaitUntilNoWindow(int width) {
  return WaitUntil([&] {
    for (const WindowBox& w : desktop_->Windows(kClientTitle))
      if (w.width == width) return false;
    return true;
  });
}

std::optional<WindowBox> Journey::StartAndSignIn(const std::string& account, const std::string& password) {
  if (!client_->Start()) return std::nullopt;
  const std::optional<WindowBox> login = WaitForLogInWindow();
  if (!login) return std::nullopt;
  return SignIn(*login, account, password);
}

std::optional<WindowBox> Journey::SignIn(const WindowBox& login, const std::string& account,
                                         const std::string& password) {
  if (!account.empty()) {
    ClickElement(LogInElement(login, "NormalLoginUserEdit"));
    desktop_->Key({"ctrl+a", "BackSpace"});
    desktop_->Type(account);
  }
  ClickElement(LogInElement(login, "NormalLoginPwdEdit"));
  desktop_->Type(password);
  Shot("signing-in");
  desktop_->Key({"Return"});
  return WaitForMainWindow();
}

std::optional<Rect> Journey::LogInElement(const WindowBox& login, const std::string& name) const {
  const auto rect = FormElement("UISkin", "LoginDUI", name);
  return rect ? std::optional<Rect>(rect->Offset(login.x, login.y)) : std::nullopt;
}

std::optional<Rect> Journey::MainElement(const WindowBox& main, const std::string& name) const {
  const auto rect = FormElement("UISkin", "MainFrameDUI", name);
  return rect ? std::optional<Rect>(rect->Offset(main.x, main.y)) : std::nullopt;
}

std::optional<Rect> Journey::PageElement(const WindowBox& main, const std::string& name) const {
  const auto page = MainElement(main, "MyDocHwndObj");
  const auto rect = FormElement("DocSkin", "MyDocumentDUI", name);
  if (!page || !rect) return std::nullopt;
  return rect->Offset(page->left, page->top);
}

void Journey::ClickElement(const std::optional<Rect>& rect) {
  ASSERT_TRUE(rect.has_value()) << "no such element in the shipped forms";
  desktop_->Click(rect->CenterX(), rect->CenterY());
}

std::string Journey::Shot(const std::string& step) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return desktop_->Screenshot(std::string(test->test_suite_name()) + "-" + test->name() + "-" + step);
}

}  // namespace journey
