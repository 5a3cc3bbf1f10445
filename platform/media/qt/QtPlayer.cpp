/*
 * Plays one source through QMediaPlayer and turns its signals into calls on the sink. The
 * constructor connects the signals, SetSource fits the audio output to the devices present and
 * loads the address, and the destructor cuts the connections before it stops playback.
 */
#include "QtPlayer.h"

#include <QAudioDevice>
#include <QImage>
#include <QMediaDevices>
#include <QUrl>
#include <QVideoFrame>

#include "BackendChoice.h"

namespace plat::media {
namespace {

QUrl ToUrl(const std::string& text) {
  const QString source = QString::fromStdString(text);
  return source.startsWith('/') ? QUrl::fromLocalFile(source) : QUrl(source);
}

plat::ui::Image ToImage(const QVideoFrame& frame) {
  const QImage image = frame.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  // ARGB32 lies in memory as B, G, R, A on a little-endian machine. The row length is passed
  // because rows may be padded.
  return plat::ui::Image::FromBgra(image.width(), image.height(), image.constBits(),
                                   static_cast<int>(image.bytesPerLine()), true);
}

}  // namespace

QtPlayer::QtPlayer(PlayerSink sink) : sink_(std::move(sink)) {
  player_.setVideoSink(&video_);
  QObject::connect(&video_, &QVideoSink::videoFrameChanged, [this](const QVideoFrame& frame) {
    if (!frame.isValid()) return;
    // The picture goes first, so whoever handles the Frame event already finds it in place.
    sink_.frame(ToImage(frame));
    sink_.event(PlayerEvent::Frame);
  });
  QObject::connect(&player_, &QMediaPlayer::positionChanged, [this](qint64) { sink_.event(PlayerEvent::Position); });
  QObject::connect(&player_, &QMediaPlayer::playbackStateChanged,
                   [this](QMediaPlayer::PlaybackState) { sink_.event(PlayerEvent::State); });
  QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::EndOfMedia) sink_.event(PlayerEvent::Ended);
    if (status == QMediaPlayer::InvalidMedia) sink_.event(PlayerEvent::Failed);
  });
  QObject::connect(&player_, &QMediaPlayer::errorOccurred,
                   [this](QMediaPlayer::Error, const QString&) { sink_.event(PlayerEvent::Failed); });
}

QtPlayer::~QtPlayer() {
  // Must precede stop(), whose state change would otherwise reach the sink. Player destroys its
  // frame_ before its core, so a late picture would be written to a dead member.
  QObject::disconnect(&video_, nullptr, nullptr, nullptr);
  QObject::disconnect(&player_, nullptr, nullptr, nullptr);
  player_.stop();
}

void QtPlayer::SetSource(const std::string& url) {
  player_.stop();
  // The ffmpeg backend does not start at all with an audio output but no device.
  const bool device = AudioDevicePresent();
  // Decided anew at each load, so a device plugged in or removed counts from the next SetSource.
  if (device && !audio_) {
    audio_ = std::make_unique<QAudioOutput>();
    player_.setAudioOutput(audio_.get());
  } else if (!device && audio_) {
    // Detached before the output is freed, so the player does not keep using it.
    player_.setAudioOutput(nullptr);
    audio_.reset();
  }
  player_.setSource(url.empty() ? QUrl() : ToUrl(url));
}

PlayerState QtPlayer::State() const {
  switch (player_.playbackState()) {
    case QMediaPlayer::PlayingState:
      return PlayerState::Playing;
    case QMediaPlayer::PausedState:
      return PlayerState::Paused;
    default:
      return PlayerState::Stopped;
  }
}

}  // namespace plat::media
