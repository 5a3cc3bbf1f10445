/*
 * Passes playback calls to the core made by the media module and turns the core's reports into
 * window messages. A new picture is stored before its Frame event is posted, so the window can
 * fetch it on receipt. Without the module the core stays null and the queries answer stopped,
 * zero, false or the reason.
 */
#include "plat/media/Player.h"

#include "MediaModule.h"
#include "plat/msg/Messaging.h"

namespace plat::media {

namespace {

constexpr char kNoModule[] = "the media module libplat_media_qt.so could not be loaded";

}  // namespace

// The backend's player; none when the media module is missing, and the player then stays
// stopped, has nothing to show and reports why in ErrorText.
struct Player::Impl {
  std::unique_ptr<PlayerCore> core;
};

Player::Player() : impl_(std::make_unique<Impl>()) {
  MediaBackend* backend = LoadedBackend();
  if (backend == nullptr) return;
  PlayerSink sink;
  // Both functions hold this, so they are valid only while the Player lives at this address.
  sink.event = [this](PlayerEvent event) { Post(event); };
  sink.frame = [this](plat::ui::Image frame) { frame_ = std::move(frame); };
  impl_->core = backend->MakePlayer(std::move(sink));
}

Player::~Player() = default;

void Player::SetNotify(HWND window, UINT message) {
  notify_ = window;
  message_ = message;
}

void Player::SetSource(const std::string& url) {
  source_ = url;
  frame_ = {};
  if (impl_->core) impl_->core->SetSource(url);
}

void Player::Play() {
  if (!source_.empty() && impl_->core) impl_->core->Play();
}

void Player::Pause() {
  if (impl_->core) impl_->core->Pause();
}

void Player::Stop() {
  if (impl_->core) impl_->core->Stop();
  // Cleared after the core has stopped, so a picture delivered during the stop goes too; the Frame
  // event then lets the window repaint without one.
  frame_ = {};
  Post(PlayerEvent::Frame);
}

void Player::Seek(std::int64_t ms) {
  if (impl_->core) impl_->core->Seek(ms);
}

PlayerState Player::State() const { return impl_->core ? impl_->core->State() : PlayerState::Stopped; }

std::int64_t Player::PositionMs() const { return impl_->core ? impl_->core->PositionMs() : 0; }

std::int64_t Player::DurationMs() const { return impl_->core ? impl_->core->DurationMs() : 0; }

bool Player::HasVideo() const { return impl_->core && impl_->core->HasVideo(); }

std::string Player::ErrorText() const { return impl_->core ? impl_->core->ErrorText() : kNoModule; }

void Player::Post(PlayerEvent event) const {
  // Only the event's number travels, such as 4 for Ended, so a handler that queries the player
  // sees its state at that later moment.
  if (notify_ != nullptr) plat::PostMessage(notify_, message_, static_cast<WPARAM>(event), 0);
}

}  // namespace plat::media
