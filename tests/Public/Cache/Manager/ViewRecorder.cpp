/*
 * Records the messages a view window receives, as notes a test can compare. The window's handler
 * passes messages from WM_USER up to Record, which turns a known payload into text and frees it.
 * Take posts a marker and runs the message loop until it arrives, so messages posted earlier from
 * the same thread are recorded before the notes are handed over.
 */
#include "ViewRecorder.h"

#include <memory>

#include "Cache/CacheItem.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/CacheEditMessages.h"
#include "Cache/Manager/CacheMessages.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

namespace cachetest {

namespace {

constexpr plat::UINT kMarker = 0x7F01;

std::wstring Joined(const std::vector<std::wstring>& ids) {
  std::wstring text;
  for (const std::wstring& id : ids) text += (text.empty() ? L"" : L",") + id;
  return text;
}

}  // namespace

ViewRecorder::ViewRecorder() {
  window_ = plat::CreateWindow(L"cachetest.view", L"", nullptr,
                               [this](plat::HWND hwnd, plat::UINT message, plat::WPARAM w, plat::LPARAM l) {
                                 // Tested first because the marker also lies in the range from
                                 // WM_USER up and would otherwise become a note.
                                 if (message == kMarker) {
                                   ++markers_;
                                 } else if (message >= plat::WM_USER) {
                                   Record(message, w, l);
                                 }
                                 return plat::DefWindowProc(hwnd, message, w, l);
                               });
}

ViewRecorder::~ViewRecorder() {
  // Delivers what is still queued, so Record can free those payloads; destroying the window first
  // would drop the messages and leak them.
  Take();
  plat::DestroyWindow(window_);
}

void ViewRecorder::Record(plat::UINT message, plat::WPARAM w, plat::LPARAM l) {
  // Keeps w as an int; the text stays empty unless a case below fills it.
  Note note{message, static_cast<int>(w), {}};
  switch (message) {
    case WM_CACHE_DATA_CHANGE_EVENT: {
      std::unique_ptr<CacheChangeInfo> info(reinterpret_cast<CacheChangeInfo*>(l));
      note.text = std::to_wstring(info->kind);
      break;
    }
    case WM_COPY_DIR:
    case WM_MOVEEX: {
      std::unique_ptr<std::vector<std::wstring>> ids(reinterpret_cast<std::vector<std::wstring>*>(l));
      note.text = Joined(*ids);
      break;
    }
    case WM_MKDIR: {
      // The array form makes the pointer release the text with delete[].
      std::unique_ptr<wchar_t[]> id(reinterpret_cast<wchar_t*>(l));
      note.text = id.get();
      break;
    }
    case WM_UPDATE_CATALOG: {
      std::unique_ptr<CacheItem> folder(reinterpret_cast<CacheItem*>(l));
      note.text = folder->Name;
      break;
    }
    // The payload's type is not known here, so l is left untouched and only the message and w are
    // kept.
    default:
      break;
  }
  notes_.push_back(note);
}

std::vector<ViewRecorder::Note> ViewRecorder::Take() {
  // The marker count is never reset, so each call waits for one more: after two calls it is 2 and
  // the third waits for 3.
  const int wanted = markers_ + 1;
  plat::PostMessage(window_, kMarker, 0, 0);
  plat::RunLoopUntil([&] { return markers_ >= wanted; }, 15000);
  std::vector<Note> taken;
  // The swap leaves notes_ empty, so the next call returns only newer notes.
  taken.swap(notes_);
  return taken;
}

std::vector<ViewRecorder::Note> ViewRecorder::Of(const std::vector<Note>& notes, plat::UINT message) {
  std::vector<Note> out;
  for (const Note& note : notes) {
    if (note.message == message) out.push_back(note);
  }
  return out;
}

}  // namespace cachetest
