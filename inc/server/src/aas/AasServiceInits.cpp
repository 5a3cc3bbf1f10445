/*
 * Keeps one atomic function pointer per AasService value and calls the filled ones in enum order
 * with the log-in state, choosing the address by slot.
 */
#include "server/src/aas/AasServiceInits.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace {

constexpr std::size_t kSlots = static_cast<std::size_t>(AasService::Count);

// Constant-initialised, so hooks made by other units' static initialisers are never lost.
constinit std::array<std::atomic<AasServiceInit>, kSlots> g_slots{};

const std::wstring& AddressOf(std::size_t slot, const std::wstring& address, const std::wstring& cal,
                              const std::wstring& market) {
  if (slot == static_cast<std::size_t>(AasService::CalDav)) return cal;
  if (slot == static_cast<std::size_t>(AasService::Market)) return market;
  return address;
}

}  // namespace

bool CAasServiceInits::Hook(AasService service, AasServiceInit init) {
  const auto slot = static_cast<std::size_t>(service);
  // Refuses Count itself and anything beyond it; a negative value turns into a huge unsigned one
  // and is refused too.
  if (slot >= kSlots) return false;
  g_slots[slot] = init;
  return true;
}

AasServiceInit CAasServiceInits::Get(AasService service) {
  const auto slot = static_cast<std::size_t>(service);
  return slot < kSlots ? g_slots[slot].load() : nullptr;
}

void CAasServiceInits::RunAll(const std::wstring& account, const std::wstring& address, const std::wstring& calAddress,
                              const std::wstring& marketAddress, const std::wstring& token,
                              const std::wstring& deviceId) {
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    // The slot is read once into a local, so a Hook with null on another thread cannot empty it
    // between the test and the call.
    AasServiceInit init = g_slots[slot];
    if (init != nullptr) init(account, AddressOf(slot, address, calAddress, marketAddress), token, deviceId, {});
  }
}
