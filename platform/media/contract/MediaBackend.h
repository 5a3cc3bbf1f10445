#pragma once

#include <functional>
#include <memory>
#include <string>

#include "plat/media/Player.h"
#include "plat/ui/Image.h"

// What the media module (libplat_media_qt.so, over Qt Multimedia) gives the media layer,
// which loads it on first use so that a program that never plays pays nothing for Qt
// Multimedia and its sound libraries. Both sides are built together; the module exports
// only kMediaBackendEntry.
namespace plat::media {

// One player of the backend; GUI thread only.
class PlayerCore {
 public:
  virtual ~PlayerCore() = default;
  virtual void SetSource(const std::string& url) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual void Seek(std::int64_t ms) = 0;
  virtual PlayerState State() const = 0;
  virtual std::int64_t PositionMs() const = 0;
  virtual std::int64_t DurationMs() const = 0;
  virtual bool HasVideo() const = 0;
  virtual std::string ErrorText() const = 0;
};

// What a player reports: each change, and each new video frame before its Frame event.
struct PlayerSink {
  std::function<void(PlayerEvent)> event;
  std::function<void(plat::ui::Image)> frame;
};

class MediaBackend {
 public:
  virtual ~MediaBackend() = default;
  virtual bool Available() = 0;
  virtual bool AudioDeviceAvailable() = 0;
  virtual std::unique_ptr<PlayerCore> MakePlayer(PlayerSink sink) = 0;
};

}  // namespace plat::media

// The module's one export: its backend, alive for the life of the process.
extern "C" plat::media::MediaBackend* PlatMediaBackend();
inline constexpr char kMediaBackendEntry[] = "PlatMediaBackend";
