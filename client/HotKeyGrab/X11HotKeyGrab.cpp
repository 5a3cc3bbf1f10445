/*
 * Turns a window's hot key registration into X key grabs and posts matching presses back to that
 * window. Register maps the key to a key symbol, then to this keyboard's key code, grabs it on the
 * root window and records it in grabs_ under window and id. Presses arrive on the connection's
 * socket, where the notifier wakes OnReadable to drain the queue, and OnKeyPress looks each one up
 * in grabs_. The root window and Num Lock mask are set in Connect, which must succeed before
 * anything is grabbed.
 */
#include "HotKeyGrab/X11HotKeyGrab.h"

#include <xcb/xcb.h>

#include <QSocketNotifier>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Log/Log.h"
#include "UiLock/HotKey.h"
#include "plat/msg/Messaging.h"

namespace {

constexpr unsigned kKeySymNumLock = 0xff7f;
constexpr unsigned kKeySymPad0 = 0xffb0;
constexpr unsigned kPadKey0 = 96;
constexpr unsigned kPadKey9 = 105;
// The low eight bits of an X state are the modifiers; held mouse buttons sit above them and must
// not spoil a match.
constexpr unsigned short kModifierBits = 0xff;

template <class T>
struct FreeReply {
  void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

// The first key code that gives keysym at any level; 0 when none does.
unsigned char KeycodeOf(xcb_connection_t* c, unsigned keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int first = setup->min_keycode;
  const int count = setup->max_keycode - first + 1;
  const Reply<xcb_get_keyboard_mapping_reply_t> reply(
      xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, static_cast<xcb_keycode_t>(first), count), nullptr));
  if (!reply) return 0;
  const int per = reply->keysyms_per_keycode;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
  const int total = xcb_get_keyboard_mapping_keysyms_length(reply.get());
  for (int i = 0; i < total && per > 0; ++i) {
    // The table holds per symbols for each key code in turn: with first 8 and per 7, index 20
    // belongs to key code 8 + 20 / 7 = 10.
    if (syms[i] == keysym) return static_cast<unsigned char>(first + i / per);
  }
  return 0;
}

// The modifier bit Num Lock sets; Mod2, its usual place, when the mapping does not say.
unsigned short NumLockMask(xcb_connection_t* c) {
  const unsigned char numLock = KeycodeOf(c, kKeySymNumLock);
  const Reply<xcb_get_modifier_mapping_reply_t> reply(
      xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
  if (numLock == 0 || !reply) return XCB_MOD_MASK_2;
  const int per = reply->keycodes_per_modifier;
  const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
  for (int i = 0; i < 8 * per; ++i) {
    // The table has eight rows of per key codes, from Shift to Mod5, and the row number is the
    // bit: with per 4, index 17 is row 4, so the mask is 0x10, Mod2.
    if (codes[i] == numLock) return static_cast<unsigned short>(1u << (i / per));
  }
  return XCB_MOD_MASK_2;
}

// Modifiers other than Ctrl and Alt are dropped without an error; Alt is taken to be Mod1.
unsigned short MaskOf(unsigned modifiers) {
  unsigned short mask = 0;
  if ((modifiers & kModCtrl) != 0) mask |= XCB_MOD_MASK_CONTROL;
  if ((modifiers & kModAlt) != 0) mask |= XCB_MOD_MASK_1;
  return mask;
}

}  // namespace

std::string X11DisplayOf(const char* display, const char* sessionType) {
  if (display == nullptr || *display == '\0') return {};
  // Wayland sessions often set DISPLAY as well, for their X programs, so a display name alone does
  // not settle it.
  if (sessionType != nullptr && std::strcmp(sessionType, "wayland") == 0) return {};
  return display;
}

std::string X11DisplayOfSession() { return X11DisplayOf(std::getenv("DISPLAY"), std::getenv("XDG_SESSION_TYPE")); }

unsigned KeySymOfHotKey(unsigned key) {
  if (key >= '0' && key <= '9') return key;
  // A letter key carries the lower-case symbol at its unshifted level: 'A' (65) becomes 97. Pad
  // key 100 becomes 0xffb0 + 4 = 0xffb4 below.
  if (key >= 'A' && key <= 'Z') return key - 'A' + 'a';
  if (key >= kPadKey0 && key <= kPadKey9) return kKeySymPad0 + (key - kPadKey0);
  return 0;
}

CX11HotKeyGrab::CX11HotKeyGrab(std::string display) : display_(std::move(display)) {}

CX11HotKeyGrab::~CX11HotKeyGrab() { Disconnect(); }

bool CX11HotKeyGrab::Connect() {
  if (connection_ != nullptr) return xcb_connection_has_error(connection_) == 0;
  if (display_.empty()) return false;
  int screen = 0;
  xcb_connection_t* c = xcb_connect(display_.c_str(), &screen);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen && it.rem > 0; ++i) xcb_screen_next(&it);
  if (xcb_connection_has_error(c) != 0 || it.rem == 0) {
    MGR_LOG(CLog::kError, L"CX11HotKeyGrab::Connect", L"cannot open the display %hs", display_.c_str());
    xcb_disconnect(c);
    return false;
  }
  connection_ = c;
  root_ = it.data->root;
  numLockMask_ = NumLockMask(c);
  // Presses are delivered only while the Qt event loop runs, since this notifier is what wakes
  // OnReadable.
  notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
  return true;
}

void CX11HotKeyGrab::Disconnect() {
  if (connection_ == nullptr) return;
  for (const auto& [key, grab] : grabs_) UngrabAll(grab);
  grabs_.clear();
  // The notifier watches the connection's descriptor, so it has to go before xcb_disconnect closes
  // that descriptor.
  notifier_.reset();
  xcb_flush(connection_);
  xcb_disconnect(connection_);
  connection_ = nullptr;
}

bool CX11HotKeyGrab::Register(plat::HWND window, int id, unsigned modifiers, unsigned key) {
  const unsigned keysym = KeySymOfHotKey(key);
  if (keysym == 0 || !Connect()) return false;
  const Grab grab{modifiers, key, KeycodeOf(connection_, keysym), MaskOf(modifiers)};
  // Key code 0 means any key to the X server, so a symbol missing from this keyboard must not
  // reach GrabAll.
  const bool held = grab.keycode != 0 && GrabAll(grab);
  OnReadable();  // events the replies brought in wait in the connection's queue, unseen by the notifier
  if (!held) return false;
  const auto slot = std::make_pair(window, id);
  const auto old = grabs_.find(slot);
  if (old == grabs_.end()) {
    grabs_.emplace(slot, grab);
    return true;
  }
  const Grab replaced = old->second;
  old->second = grab;
  // With the same key code and mask the server holds one grab for both records, and ungrabbing the
  // old one would drop the new.
  if (replaced.keycode != grab.keycode || replaced.mask != grab.mask) UngrabAll(replaced);
  return true;
}

void CX11HotKeyGrab::Unregister(plat::HWND window, int id) {
  const auto it = grabs_.find(std::make_pair(window, id));
  if (it == grabs_.end()) return;
  const Grab grab = it->second;
  grabs_.erase(it);
  for (const auto& [slot, other] : grabs_) {
    // Two slots may share one key, and the server's grab stays until the last of them is
    // unregistered.
    if (other.keycode == grab.keycode && other.mask == grab.mask) return;  // still held for another
  }
  UngrabAll(grab);
}

// The grab with every Caps Lock and Num Lock state, so the key works whichever is on.
// All or none: a variant that another program holds undoes the others.
bool CX11HotKeyGrab::GrabAll(const Grab& grab) {
  const unsigned short variants[] = {0, XCB_MOD_MASK_LOCK, numLockMask_,
                                     static_cast<unsigned short>(XCB_MOD_MASK_LOCK | numLockMask_)};
  std::vector<unsigned short> held;
  for (unsigned short variant : variants) {
    // The checked form waits for the server's verdict on each variant. For Ctrl+Alt (0x0c) with
    // Num Lock on 0x10 the masks are 0x0c, 0x0e, 0x1c and 0x1e.
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection_, 1, root_, grab.mask | variant, grab.keycode,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    const Reply<xcb_generic_error_t> error(xcb_request_check(connection_, cookie));
    if (!error) {
      held.push_back(variant);
      continue;
    }
    MGR_LOG(CLog::kWarn, L"CX11HotKeyGrab::Register", L"grab of key %u refused, error %d", grab.key,
            static_cast<int>(error->error_code));
    for (unsigned short done : held) xcb_ungrab_key(connection_, grab.keycode, root_, grab.mask | done);
    xcb_flush(connection_);
    return false;
  }
  return true;
}

void CX11HotKeyGrab::UngrabAll(const Grab& grab) {
  const unsigned short variants[] = {0, XCB_MOD_MASK_LOCK, numLockMask_,
                                     static_cast<unsigned short>(XCB_MOD_MASK_LOCK | numLockMask_)};
  for (unsigned short variant : variants) xcb_ungrab_key(connection_, grab.keycode, root_, grab.mask | variant);
  // xcb only buffers the ungrabs; without the flush the key could stay taken until some later
  // request.
  xcb_flush(connection_);
}

void CX11HotKeyGrab::OnReadable() {
  // Reads until the queue is empty, because the notifier reports bytes on the socket, not events
  // already queued.
  while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
    const Reply<xcb_generic_event_t> event(raw);
    // The top bit marks an event sent by a client rather than the server, so 0x82 also counts as
    // key press 2.
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS) continue;
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(raw);
    OnKeyPress(press->detail, press->state);
  }
  if (xcb_connection_has_error(connection_) != 0) {
    MGR_LOG(CLog::kError, L"CX11HotKeyGrab::OnReadable", L"the display connection broke");
    // A broken socket stays readable, so an enabled notifier would fire without end.
    notifier_->setEnabled(false);
  }
}

void CX11HotKeyGrab::OnKeyPress(unsigned char keycode, unsigned short state) {
  // The lock bits are removed and the rest must match exactly. Ctrl+Alt with Num Lock on arrives
  // as 0x1c and is compared as 0x0c.
  const unsigned short pressed = state & kModifierBits & ~(XCB_MOD_MASK_LOCK | numLockMask_);
  for (const auto& [slot, grab] : grabs_) {
    if (grab.keycode != keycode || grab.mask != pressed) continue;
    // Sends back the caller's own codes, not the X ones: key 76 ('L') gives 0x4C0000 with the
    // modifiers in the low word.
    const plat::LPARAM lParam = static_cast<plat::LPARAM>((grab.key << 16) | grab.modifiers);
    plat::PostMessage(slot.first, plat::WM_HOTKEY, static_cast<plat::WPARAM>(slot.second), lParam);
  }
}
