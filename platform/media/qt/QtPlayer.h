#pragma once

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoSink>
#include <memory>

#include "MediaBackend.h"

namespace plat::media {

// A player over QMediaPlayer; video frames go to a sink of its own and on to the
// PlayerSink as pictures. Sound goes to the default audio device when there is one.
class QtPlayer final : public PlayerCore {
 public:
  explicit QtPlayer(PlayerSink sink);
  ~QtPlayer() override;

  void SetSource(const std::string& url) override;
  void Play() override { player_.play(); }
  void Pause() override { player_.pause(); }
  void Stop() override { player_.stop(); }
  void Seek(std::int64_t ms) override { player_.setPosition(ms); }
  PlayerState State() const override;
  std::int64_t PositionMs() const override { return player_.position(); }
  std::int64_t DurationMs() const override { return player_.duration(); }
  bool HasVideo() const override { return player_.hasVideo(); }
  std::string ErrorText() const override { return player_.errorString().toStdString(); }

 private:
  PlayerSink sink_;
  QMediaPlayer player_;
  QVideoSink video_;
  std::unique_ptr<QAudioOutput> audio_;
};

}  // namespace plat::media
