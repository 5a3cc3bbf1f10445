#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QtGlobal>

#include "BackendChoice.h"
#include "MediaBackend.h"
#include "QtPlayer.h"

namespace plat::media {

void ChooseBackend() {
  // Qt 6.4 picks GStreamer first; its pipeline needs plugins a desktop may lack, while the
  // ffmpeg backend ships with Qt Multimedia itself.
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

bool AudioDevicePresent() {
  ChooseBackend();
  return !QMediaDevices::audioOutputs().isEmpty();
}

namespace {

class QtBackend final : public MediaBackend {
 public:
  bool Available() override {
    static const bool available = [] {
      ChooseBackend();
      QMediaPlayer probe;
      return probe.isAvailable();
    }();
    return available;
  }
  bool AudioDeviceAvailable() override { return AudioDevicePresent(); }
  std::unique_ptr<PlayerCore> MakePlayer(PlayerSink sink) override {
    ChooseBackend();
    return std::make_unique<QtPlayer>(std::move(sink));
  }
};

}  // namespace
}  // namespace plat::media

extern "C" __attribute__((visibility("default"))) plat::media::MediaBackend* PlatMediaBackend() {
  static plat::media::QtBackend backend;
  return &backend;
}
