#include "plat/ui/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>
#include <optional>
#include <string>

#include "CaretBlink.h"
#include "FileTypeTexts.h"
#include "WidgetRelease.h"
#include "plat/ui/MessageBinding.h"

namespace plat::ui {

namespace {

constexpr char kChineseLocale[] = "zh_CN.UTF-8";

// Qt's system locale, which its file model writes sizes and dates in ("5 字节",
// "2026/12/17"), is the client's Chinese one whatever the environment says. Qt reads it from
// the environment once, at its first use: it is read here, before the application sets up
// the C library's locale from the environment, which is left as it was (parsing counts on
// the C library's own).
void UseChineseSystemLocale() {
  const char* before = std::getenv("LC_ALL");
  const std::optional<std::string> kept = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("LC_ALL", kChineseLocale, 1);
  QLocale::system();
  if (kept) {
    ::setenv("LC_ALL", kept->c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
}

// Qt's own dialogs (the file and folder pickers) speak the client's language, their file
// types and dates included; without Qt's translations installed their words stay English.
void LoadQtTranslations(QApplication& app) {
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  QCoreApplication::installTranslator(new FileTypeTexts(&app));
  auto* translator = new QTranslator(&app);
  if (translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

// Brackets every event dispatch, so that the widgets of windows destroyed meanwhile stay
// until the dispatch that may be inside them has ended; the user's keys, clicks and focus
// changes let the caret blink again.
class GuiApplication final : public QApplication {
 public:
  GuiApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* receiver, QEvent* event) override {
    const WidgetRelease::Dispatch dispatch;
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::FocusIn:
      case QEvent::InputMethod:
        caret_.Input();
        break;
      default:
        break;
    }
    return QApplication::notify(receiver, event);
  }

  CaretBlink& Caret() { return caret_; }

 private:
  CaretBlink caret_;
};

// A window made native (its X id asked for, as a restack below another window does) must not
// make the later child windows of its parent native: a native child gets neither the moves
// (hover) nor the crossings of a click the way the alien children do.
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  UseChineseSystemLocale();
  auto app = std::make_unique<GuiApplication>(argc, argv);
  LoadQtTranslations(*app);
  return app;
}

}  // namespace

Application::Application(int& argc, char** argv)
    : app_(MakeApplication(argc, argv)), binding_(std::make_unique<MessageBinding>()) {}

Application::~Application() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  binding_.reset();
  app_.reset();
}

int Application::Run() { return QApplication::exec(); }

bool Application::Bound() const { return binding_->Active(); }

void Application::SetCaretBlinkMs(int ms) {
  if (auto* app = dynamic_cast<GuiApplication*>(QCoreApplication::instance())) app->Caret().SetBlinkMs(ms);
}

}  // namespace plat::ui
