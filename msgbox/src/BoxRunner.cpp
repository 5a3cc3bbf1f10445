#include "BoxRunner.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <memory>
#include <optional>

#include "MsgBoxLayout.h"
#include "plat/Event.h"
#include "plat/ui/MessageBinding.h"

namespace msgbox {

namespace {

bool OnQtGuiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

BoxOutcome RunOnThisThread(plat::HWND parent, const MsgBoxSettings& settings) {
  BoxOutcome outcome{-1, InitialCheckState(settings.buttonFlags)};
  try {
    std::optional<plat::ui::MessageBinding> binding;
    if (!plat::ui::IsGuiThread()) binding.emplace();
    CDlgMsgBox box(settings);
    if (!box.Create(parent)) return outcome;
    outcome.result = static_cast<int>(box.RunModal());
    outcome.checkState = box.GetCheckState();
  } catch (...) {
    outcome.result = -1;
  }
  return outcome;
}

// The caller's side of a box queued to Qt: set once the queued call is gone, run or not.
struct Completion {
  plat::Event done{plat::Event::Mode::Manual};
  BoxOutcome outcome;
};

struct SignalOnRelease {
  explicit SignalOnRelease(std::shared_ptr<Completion> c) : completion(std::move(c)) {}
  ~SignalOnRelease() { completion->done.Set(); }
  SignalOnRelease(const SignalOnRelease&) = delete;
  SignalOnRelease& operator=(const SignalOnRelease&) = delete;
  std::shared_ptr<Completion> completion;
};

BoxOutcome RunThroughQt(plat::HWND parent, const MsgBoxSettings& settings) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return {-1, InitialCheckState(settings.buttonFlags)};
  auto completion = std::make_shared<Completion>();
  completion->outcome.checkState = InitialCheckState(settings.buttonFlags);
  auto signal = std::make_shared<SignalOnRelease>(completion);
  auto run = [signal, parent, settings] { signal->completion->outcome = RunOnThisThread(parent, settings); };
  const bool queued = QMetaObject::invokeMethod(app, std::move(run), Qt::QueuedConnection);
  signal.reset();
  if (!queued) return completion->outcome;
  completion->done.Wait(plat::INFINITE);
  return completion->outcome;
}

}  // namespace

BoxOutcome ShowBox(plat::HWND parent, const MsgBoxSettings& settings) {
  if (OnQtGuiThread()) return RunOnThisThread(parent, settings);
  std::optional<BoxOutcome> outcome;
  if (plat::ui::CallOnGuiThread([&] { outcome = RunOnThisThread(parent, settings); }) && outcome) return *outcome;
  return RunThroughQt(parent, settings);
}

}  // namespace msgbox
