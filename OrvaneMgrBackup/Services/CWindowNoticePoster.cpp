/*
 * Posts a folder notice to the registered window, which takes over its ownership.
 */
#include "Services/CWindowNoticePoster.h"

#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

bool CWindowNoticePoster::Post(plat::UINT message, int code, std::unique_ptr<tagBackupDirNotify> notice) {
  // Loaded once, so the check and the post use the same handle even if SetWindow runs in between.
  const plat::HWND window = window_.load();
  if (window == nullptr || !plat::IsWindow(window)) return false;
  tagBackupDirNotify* raw = notice.release();
  plat::RecordDeleter drop = [](void* p) { delete static_cast<tagBackupDirNotify*>(p); };
  return plat::PostOwnedMessage(window, message, static_cast<plat::WPARAM>(code), reinterpret_cast<plat::LPARAM>(raw),
                                raw, drop) != 0;
}
