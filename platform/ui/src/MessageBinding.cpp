#include "plat/ui/MessageBinding.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>

#include "plat/Thread.h"
#include "plat/msg/MessagePump.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

namespace plat::ui {

namespace {

// The message the binding window runs a function for (lParam: the function).
constexpr UINT kRunFunction = WM_APP + 0x3F01;

QEvent::Type PumpEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// Where the waker posts to. The lock is a leaf: only postEvent and the loop's wake run under it.
struct WakeTarget {
  std::mutex lock;
  QObject* pump = nullptr;
  std::atomic<bool> pending{false};
};

// Receives the waker's event on the GUI thread and drains plat::msg's queue, handing
// thread messages to the installed handler.
class Pump final : public QObject {
 public:
  explicit Pump(std::shared_ptr<WakeTarget> target) : target_(std::move(target)) {}

  void SetThreadMessageHandler(ThreadMessageHandler handler) { threadMessages_ = std::move(handler); }

  bool event(QEvent* e) override {
    if (e->type() != PumpEventType()) return QObject::event(e);
    target_->pending.store(false);
    int exitCode = 0;
    const ThreadMessageHandler handler = threadMessages_;  // may be replaced while it runs
    if (!ProcessPendingMessages(&exitCode, handler)) QCoreApplication::exit(exitCode);
    return true;
  }

 private:
  std::shared_ptr<WakeTarget> target_;
  ThreadMessageHandler threadMessages_;  // GUI thread only
};

// One binding per process.
struct Binding {
  std::atomic<DWORD> guiThread{0};  // its serial
  std::atomic<HWND> window{nullptr};
  std::shared_ptr<WakeTarget> target;
  std::unique_ptr<Pump> pump;
};

Binding& TheBinding() {
  static Binding binding;
  return binding;
}

LRESULT BindingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kRunFunction) return DefWindowProc(hwnd, message, wParam, lParam);
  (*reinterpret_cast<const std::function<void()>*>(lParam))();
  return 1;
}

// Qt's loops deliver queued events only after a wake that came since they last looked: a
// loop nested in the delivery of one queued event does not see the events queued behind it.
void WakeDispatcherOf(QThread* thread) {
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread)) dispatcher->wakeUp();
}

// One pump event at a time is queued; a wake while it waits wakes the loop instead, so that
// a loop nested behind it delivers it.
ThreadWaker MakeWaker(std::shared_ptr<WakeTarget> target) {
  return [target] {
    std::lock_guard<std::mutex> guard(target->lock);
    if (!target->pump) return;
    if (target->pending.exchange(true)) WakeDispatcherOf(target->pump->thread());
    else QCoreApplication::postEvent(target->pump, new QEvent(PumpEventType()));
  };
}

bool OnApplicationThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace

MessageBinding::MessageBinding() {
  Binding& b = TheBinding();
  if (!OnApplicationThread() || b.guiThread.load() != 0) return;
  const HWND window = CreateWindow(L"plat.ui.binding", L"", nullptr, BindingProcedure);
  if (!window) return;
  b.target = std::make_shared<WakeTarget>();
  b.pump = std::make_unique<Pump>(b.target);
  b.target->pump = b.pump.get();
  SetThreadWaker(MakeWaker(b.target));
  b.guiThread.store(GetCurrentThreadSerial());
  b.window.store(window);
  active_ = true;
  b.target->pending.store(true);
  QCoreApplication::postEvent(b.pump.get(), new QEvent(PumpEventType()));
}

MessageBinding::~MessageBinding() {
  if (!active_) return;
  Binding& b = TheBinding();
  const HWND window = b.window.exchange(nullptr);
  SetThreadWaker({});
  {
    std::lock_guard<std::mutex> guard(b.target->lock);
    b.target->pump = nullptr;
  }
  b.pump.reset();
  b.target.reset();
  DestroyWindow(window);
  b.guiThread.store(0);
}

void WakeEventLoop() {
  if (const QCoreApplication* app = QCoreApplication::instance()) WakeDispatcherOf(app->thread());
}

bool IsGuiThread() {
  const DWORD gui = TheBinding().guiThread.load();
  return gui != 0 && gui == GetCurrentThreadSerial();
}

DWORD GuiThreadSerial() { return TheBinding().guiThread.load(); }

void SetThreadMessageHandler(ThreadMessageHandler handler) {
  Binding& b = TheBinding();
  if (IsGuiThread() && b.pump) b.pump->SetThreadMessageHandler(std::move(handler));
}

BOOL CallOnGuiThread(const std::function<void()>& fn) {
  if (IsGuiThread()) {
    fn();
    return TRUE;
  }
  const HWND window = TheBinding().window.load();
  if (!window) return FALSE;
  return SendMessage(window, kRunFunction, 0, reinterpret_cast<LPARAM>(&fn)) == 1 ? TRUE : FALSE;
}

}  // namespace plat::ui
