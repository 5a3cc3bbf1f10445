#pragma once

#include <pugixml.hpp>

#include <functional>
#include <string>

#include "core/Reply.h"
#include "core/Request.h"
#include "families/DiskService.h"

// What the share, public-link and notification families have in common: the signed-in
// request over the cloud disk's accounts, and their result codes.
namespace emu::shared {

// Codes of these families beyond the disk's (families/DiskCodes.h).
inline constexpr int kUnknownAccount = 204019404;  // a sharee that has no account
inline constexpr int kShareMissing = 204019406;    // no such share of the object for the account
inline constexpr int kLinkMissing = 204039404;     // no such link (of the account, where it must be its own)
inline constexpr int kLinkPassword = 204039401;    // the link's password is wrong
inline constexpr int kNotInLink = 204039406;       // the entry does not lie behind the link

// One signed-in request: the element holding its fields, the account and what the disk's
// entry elements need.
struct SignedCall {
  const Request& request;
  pugi::xml_node fields;
  std::string account;
  disk::WireContext wire;
};

// Checks the Authorization against the account's current token (kNotSignedIn), the body
// and its element `inner` below the root (kBadRequest), and the field accountField, which
// when not empty must name the signed-in account (kForeignAccount); makes the account's
// disk on first use and runs serve.
Reply ServeSigned(disk::DiskService& disk, const Request& request, const char* inner, const char* accountField,
                  const std::function<Reply(const SignedCall&)>& serve);

// 1-based page bounds as the requests give them: first is at least 1, last 0 means no end.
struct Page {
  std::size_t first = 1;
  std::size_t last = 0;
  bool Holds(std::size_t position) const { return position >= first && (last == 0 || position <= last); }
};
Page PageOf(const std::string& first, const std::string& last);

}  // namespace emu::shared
