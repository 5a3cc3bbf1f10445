/*
 * Turns the public post and send calls into work for the thread that owns a window or has a given
 * serial. A post becomes an entry, holding its owned record if there is one, that is pushed to
 * that thread's queue; a send goes through MessageCore::Send, whose empty result means the message
 * was not handled.
 */
#include "plat/msg/Messaging.h"

#include "MessageCore.h"

namespace plat {

namespace {

// The entry, with its record, is dropped here when it could not be queued.
BOOL PostToWindow(PostedMessage entry) {
  auto window = MessageCore::Instance().Windows().Find(entry.msg.hwnd);
  return window && window->queue->PushPosted(entry, window.get());
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostToWindow(PostedMessage::Make(hwnd, message, wParam, lParam));
}

BOOL PostOwnedMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, void* record, RecordDeleter freeRecord) {
  return PostToWindow(PostedMessage::Make(hwnd, message, wParam, lParam, OwnedRecord(record, freeRecord)));
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return MessageCore::Instance().Send(hwnd, message, wParam, lParam, INFINITE, true).value_or(0);
}

LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           DWORD_PTR* result) {
  const bool serve = (flags & SMTO_BLOCK) == 0;
  auto outcome = MessageCore::Instance().Send(hwnd, message, wParam, lParam, timeoutMs, serve);
  if (!outcome) return 0;
  if (result) *result = static_cast<DWORD_PTR>(*outcome);
  // TRUE rather than the procedure's own result, so that an answer of 0 in *result differs from a
  // message not handled.
  return TRUE;
}

BOOL PostThreadMessage(DWORD threadSerial, UINT message, WPARAM wParam, LPARAM lParam) {
  auto queue = MessageCore::Instance().Queues().Find(threadSerial);
  auto entry = PostedMessage::Make(nullptr, message, wParam, lParam);
  return queue && queue->PushPosted(entry, nullptr);
}

BOOL PostOwnedThreadMessage(DWORD threadSerial, UINT message, WPARAM wParam, LPARAM lParam, void* record,
                            RecordDeleter freeRecord) {
  // Made before the look-up so that the record has an owner from the start: when no queue is
  // found, the entry frees it on return.
  auto entry = PostedMessage::Make(nullptr, message, wParam, lParam, OwnedRecord(record, freeRecord));
  auto queue = MessageCore::Instance().Queues().Find(threadSerial);
  return queue && queue->PushPosted(entry, nullptr);
}

void PostQuitMessage(int exitCode) { MessageCore::Instance().Queues().EnsureCurrent()->PushQuit(exitCode); }

}  // namespace plat
