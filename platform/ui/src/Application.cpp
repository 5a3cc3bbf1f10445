#include "plat/ui/Application.h"

#include <QApplication>

#include "plat/ui/MessageBinding.h"

namespace plat::ui {

Application::Application(int& argc, char** argv)
    : app_(std::make_unique<QApplication>(argc, argv)), binding_(std::make_unique<MessageBinding>()) {}

Application::~Application() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  binding_.reset();
  app_.reset();
}

int Application::Run() { return QApplication::exec(); }

bool Application::Bound() const { return binding_->Active(); }

}  // namespace plat::ui
