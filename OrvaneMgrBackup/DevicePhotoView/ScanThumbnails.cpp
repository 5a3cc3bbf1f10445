/*
 * Makes thumbnails on a background thread so that slow device reads do not hold up the window.
 * Queue adds items and wakes the thread, Run takes them out one by one, and Load reads, decodes
 * and scales each and stores the picture in the item, where Thumbnail fetches it. One lock guards
 * the queue and the pictures. The thread holds its own reference to the shared state, which
 * therefore outlives this object if the wait in Stop runs out.
 */
#include "DevicePhotoView/ScanThumbnails.h"

#include <algorithm>
#include <vector>

ScanThumbnails::ScanThumbnails(PhotoLoader loader, std::function<void()> loaded)
    : shared_(std::make_shared<Shared>()) {
  shared_->loader = std::move(loader);
  shared_->loaded = std::move(loaded);
}

ScanThumbnails::~ScanThumbnails() { Stop(kStopWaitMs); }

bool ScanThumbnails::Start() {
  std::shared_ptr<Shared> shared = shared_;
  return thread_.Start([shared](plat::StopSignal& stop) { Run(shared, stop); });
}

void ScanThumbnails::Stop(plat::DWORD ms) {
  // The stop request must precede the wake, so that the woken thread already sees it.
  thread_.RequestStop();
  shared_->wake.Set();
  thread_.Join(ms);
}

void ScanThumbnails::Queue(const std::vector<ScanItemPtr>& items) {
  {
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->queue.insert(shared_->queue.end(), items.begin(), items.end());
  }
  shared_->wake.Set();
}

std::shared_ptr<const plat::ui::BufferDC> ScanThumbnails::Thumbnail(const ScanItem& item) const {
  std::lock_guard<std::mutex> hold(shared_->lock);
  return item.thumbnail;
}

void ScanThumbnails::Run(const std::shared_ptr<Shared>& shared, plat::StopSignal& stop) {
  while (!stop.Requested()) {
    plat::SystemClock().WaitAny({&shared->wake, &stop.StopEvent()}, plat::INFINITE);
    for (;;) {
      ScanItemPtr item;
      {
        std::lock_guard<std::mutex> hold(shared->lock);
        if (shared->queue.empty() || stop.Requested()) break;
        item = shared->queue.back();
        shared->queue.pop_back();
      }
      // Runs outside the lock, so the view can queue and paint during a long read.
      Load(*shared, *item);
      if (stop.WaitFor(kPauseMs)) break;
    }
    // Reported after each emptied queue, even if no picture could be made, but not when stopping.
    if (!stop.Requested() && shared->loaded) shared->loaded();
  }
}

void ScanThumbnails::Load(Shared& shared, ScanItem& item) {
  // The photo may have left the grid since it was queued.
  if (item.shown == 0 || item.file == nullptr || item.file->llSize < 1 || item.file->llSize > kMaxBytes) return;
  std::uint64_t size = static_cast<std::uint64_t>(item.file->llSize);
  std::vector<std::uint8_t> bytes(size);
  if (!shared.loader || !shared.loader(item.file, &size, bytes.data())) return;
  plat::ui::Image image;
  // The loader may report more bytes than the buffer holds; the smaller count keeps the decoder
  // inside it.
  if (!image.LoadFromMemory(bytes.data(), std::min<std::size_t>(size, bytes.size()))) return;
  std::shared_ptr<const plat::ui::BufferDC> thumbnail = MakeThumbnail(image);
  std::lock_guard<std::mutex> hold(shared.lock);
  item.thumbnail = std::move(thumbnail);
}

std::shared_ptr<plat::ui::BufferDC> ScanThumbnails::MakeThumbnail(const plat::ui::Image& image) {
  auto thumbnail = std::make_shared<plat::ui::BufferDC>(kSide, kSide);
  const int width = static_cast<int>(image.GetWidth());
  const int height = static_cast<int>(image.GetHeight());
  // A 400 x 300 photo is cut to the 300-pixel square starting at x 50; a 60 x 40 one is drawn at
  // 20, 30.
  if (width >= kSide || height >= kSide) {
    const int side = std::min(width, height);
    const int left = (width - side) / 2;
    const int top = (height - side) / 2;
    thumbnail->DrawImage(image, {0, 0, kSide, kSide}, {left, top, left + side, top + side});
  } else {
    thumbnail->DrawImage(image, (kSide - width) / 2, (kSide - height) / 2);
  }
  return thumbnail;
}
