#include "plat/media/Backend.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QtGlobal>

#include "BackendChoice.h"

namespace plat::media {

void ChooseBackend() {
  // Qt 6.4 picks GStreamer first; its pipeline needs plugins a desktop may lack, while the
  // ffmpeg backend ships with Qt Multimedia itself.
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

bool BackendAvailable() {
  static const bool available = [] {
    ChooseBackend();
    QMediaPlayer probe;
    return probe.isAvailable();
  }();
  return available;
}

bool AudioDeviceAvailable() {
  ChooseBackend();
  return !QMediaDevices::audioOutputs().isEmpty();
}

}  // namespace plat::media
