#pragma once

#include <map>
#include <span>
#include <string>

#include "families/DiskState.h"

// The public accounts' publisher: a disk of its own (owner kPublisher, no sign-in) holding
// one published folder per public account, named by the account's id, with a few files and
// a sub-folder. Any signed-in account may list a published folder and everything below it
// and download its files (families/ShareOpening.h asks Publishes).
namespace emu::pubacc {

inline constexpr char kPublisher[] = "pubacc-publisher";

struct PublicAccountSeed {
  const char* id;
  const char* name;
  const char* desc;
  const char* provCode;
  int fans;
  int recommended;  // recommflag 1
  int shareLevel;   // sharelevel 1: always among the subscriptions
  bool news;        // readStatus 2 until the account reads it
};

std::span<const PublicAccountSeed> Seeds();

// Account id -> its published folder's id; the publisher's disk is made on first use.
// 0 or a disk code.
int PublishedFolders(disk::DiskState& state, std::map<std::string, std::string>* folders);

// The folder is a published folder or lies below one.
bool Publishes(disk::DiskState& state, const std::string& folder);

// A small PNG picture (RGB, width x height, one colour per seed index), as its bytes.
std::string LogoPng(std::size_t index, int size);

}  // namespace emu::pubacc
