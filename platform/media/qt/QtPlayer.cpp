#include "plat/media/Player.h"

#include <QAudioOutput>
#include <QImage>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include "BackendChoice.h"
#include "plat/media/Backend.h"
#include "plat/msg/Messaging.h"

namespace plat::media {

struct Player::Impl {
  Impl() { player.setVideoSink(&sink); }
  QMediaPlayer player;
  QVideoSink sink;
  std::unique_ptr<QAudioOutput> audio;
};

namespace {

QUrl ToUrl(const std::string& text) {
  const QString source = QString::fromStdString(text);
  return source.startsWith('/') ? QUrl::fromLocalFile(source) : QUrl(source);
}

plat::ui::Image ToImage(const QVideoFrame& frame) {
  const QImage image = frame.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  return plat::ui::Image::FromBgra(image.width(), image.height(), image.constBits(),
                                   static_cast<int>(image.bytesPerLine()), true);
}

}  // namespace

Player::Player() {
  ChooseBackend();
  impl_ = std::make_unique<Impl>();
  QObject::connect(&impl_->sink, &QVideoSink::videoFrameChanged, [this](const QVideoFrame& frame) {
    if (!frame.isValid()) return;
    frame_ = ToImage(frame);
    Post(PlayerEvent::Frame);
  });
  QObject::connect(&impl_->player, &QMediaPlayer::positionChanged, [this](qint64) { Post(PlayerEvent::Position); });
  QObject::connect(&impl_->player, &QMediaPlayer::playbackStateChanged,
                   [this](QMediaPlayer::PlaybackState) { Post(PlayerEvent::State); });
  QObject::connect(&impl_->player, &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::EndOfMedia) Post(PlayerEvent::Ended);
    if (status == QMediaPlayer::InvalidMedia) Post(PlayerEvent::Failed);
  });
  QObject::connect(&impl_->player, &QMediaPlayer::errorOccurred,
                   [this](QMediaPlayer::Error, const QString&) { Post(PlayerEvent::Failed); });
}

Player::~Player() {
  QObject::disconnect(&impl_->sink, nullptr, nullptr, nullptr);
  QObject::disconnect(&impl_->player, nullptr, nullptr, nullptr);
  impl_->player.stop();
}

void Player::SetNotify(HWND window, UINT message) {
  notify_ = window;
  message_ = message;
}

void Player::SetSource(const std::string& url) {
  source_ = url;
  frame_ = {};
  impl_->player.stop();
  // The ffmpeg backend does not start at all with an audio output but no device.
  if (AudioDeviceAvailable() && !impl_->audio) {
    impl_->audio = std::make_unique<QAudioOutput>();
    impl_->player.setAudioOutput(impl_->audio.get());
  } else if (!AudioDeviceAvailable() && impl_->audio) {
    impl_->player.setAudioOutput(nullptr);
    impl_->audio.reset();
  }
  impl_->player.setSource(url.empty() ? QUrl() : ToUrl(url));
}

void Player::Play() {
  if (!source_.empty()) impl_->player.play();
}

void Player::Pause() { impl_->player.pause(); }

void Player::Stop() {
  impl_->player.stop();
  frame_ = {};
  Post(PlayerEvent::Frame);
}

void Player::Seek(std::int64_t ms) { impl_->player.setPosition(ms); }

PlayerState Player::State() const {
  switch (impl_->player.playbackState()) {
    case QMediaPlayer::PlayingState:
      return PlayerState::Playing;
    case QMediaPlayer::PausedState:
      return PlayerState::Paused;
    default:
      return PlayerState::Stopped;
  }
}

std::int64_t Player::PositionMs() const { return impl_->player.position(); }

std::int64_t Player::DurationMs() const { return impl_->player.duration(); }

bool Player::HasVideo() const { return impl_->player.hasVideo(); }

std::string Player::ErrorText() const { return impl_->player.errorString().toStdString(); }

void Player::Post(PlayerEvent event) const {
  if (notify_ != nullptr) plat::PostMessage(notify_, message_, static_cast<WPARAM>(event), 0);
}

}  // namespace plat::media
