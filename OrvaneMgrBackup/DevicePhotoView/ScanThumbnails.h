#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "PeriphService/DeviceRecords.h"
#include "plat/Event.h"
#include "plat/Thread.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Image.h"

// One photo of the grid. The view's thread owns the flags; the thumbnail is the reader's to
// write and is read through ScanThumbnails::Thumbnail.
struct ScanItem {
  int selected = 1;
  std::atomic<int> shown{1};  // read by the reader too
  int queued = 0;
  tagDeviceFile* file = nullptr;  // the device service's
  std::shared_ptr<const plat::ui::BufferDC> thumbnail;
};
using ScanItemPtr = std::shared_ptr<ScanItem>;

// Reads a photo's bytes: *size in, the count read out; true when read.
using PhotoLoader = std::function<bool(tagDeviceFile* file, std::uint64_t* size, std::uint8_t* buffer)>;

// The photo view's thumbnail reader: one thread that takes the queued photos last in, first
// out, one at a time with 10 ms between them, reads each through the loader (only photos of
// 1 byte to 20 MiB) and makes its 100 x 100 thumbnail; when the queue is empty it calls
// loaded (on its thread). The items it holds stay alive while it does, so a view may go
// while a large photo is still being decoded.
class ScanThumbnails {
 public:
  static constexpr std::int64_t kMaxBytes = 20971520;
  static constexpr int kSide = 100;
  static constexpr plat::DWORD kPauseMs = 10;
  static constexpr plat::DWORD kStopWaitMs = 2000;

  ScanThumbnails(PhotoLoader loader, std::function<void()> loaded);
  ~ScanThumbnails();  // Stop(kStopWaitMs)
  ScanThumbnails(const ScanThumbnails&) = delete;
  ScanThumbnails& operator=(const ScanThumbnails&) = delete;

  // Where the reader says the queue ran empty (set before Start).
  void SetLoaded(std::function<void()> loaded) { shared_->loaded = std::move(loaded); }
  bool Start();
  // Appends the items at the back and wakes the reader.
  void Queue(const std::vector<ScanItemPtr>& items);
  // The item's thumbnail, null until made.
  std::shared_ptr<const plat::ui::BufferDC> Thumbnail(const ScanItem& item) const;
  void Stop(plat::DWORD ms);

  // The image as a square thumbnail: its centred square scaled onto the whole picture when
  // it is at least 100 pixels wide or high, else drawn unscaled in the middle.
  static std::shared_ptr<plat::ui::BufferDC> MakeThumbnail(const plat::ui::Image& image);

 private:
  struct Shared {
    PhotoLoader loader;
    std::function<void()> loaded;
    mutable std::mutex lock;  // the queue and every item's thumbnail
    std::deque<ScanItemPtr> queue;
    plat::Event wake{plat::Event::Mode::Auto};
  };
  static void Run(const std::shared_ptr<Shared>& shared, plat::StopSignal& stop);
  static void Load(Shared& shared, ScanItem& item);

  std::shared_ptr<Shared> shared_;
  plat::Thread thread_{"ScanThumbs"};
};
