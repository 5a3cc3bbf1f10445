#include "plat/ui/Application.h"

#include <QApplication>

#include "WidgetRelease.h"
#include "plat/ui/MessageBinding.h"

namespace plat::ui {

namespace {

// Brackets every event dispatch, so that the widgets of windows destroyed meanwhile stay
// until the dispatch that may be inside them has ended.
class GuiApplication final : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    const WidgetRelease::Dispatch dispatch;
    return QApplication::notify(receiver, event);
  }
};

}  // namespace

Application::Application(int& argc, char** argv)
    : app_(std::make_unique<GuiApplication>(argc, argv)), binding_(std::make_unique<MessageBinding>()) {}

Application::~Application() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  binding_.reset();
  app_.reset();
}

int Application::Run() { return QApplication::exec(); }

bool Application::Bound() const { return binding_->Active(); }

}  // namespace plat::ui
