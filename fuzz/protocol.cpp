// Protocol envelopes and messages as the backend's answers and the client's
// requests carry them: Request, Response (with every sub-message), the
// legacy player record and its text edits. Seeds: envelopes of content/backend
// (fuzz_seeds).
#include <cstddef>
#include <cstdint>
#include <string>

#include "backend/protocol/legacy_player_data.h"
#include "backend/protocol/messages.h"
#include "fuzz/support/fuzz_world.h"

using namespace Varnok;
using namespace Varnok3Protocol;

namespace {
// A message that reads must write a text that reads back to the same text.
template <class T>
void RoundTrip(std::string_view text) {
  try {
    T message = FromJson<T>(text);
    std::string once = ToJson(message);
    if (ToJson(FromJson<T>(once)) != once) __builtin_trap();
  } catch (const ProtocolError&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = Fuzz::AsText(data, size);
  RoundTrip<Request>(text);
  RoundTrip<Response>(text);
  try {
    LegacyPlayerData record = LegacyPlayerData::Parse(text);
    if (LegacyPlayerData::Parse(record.ToJson()).ToJson() != record.ToJson()) __builtin_trap();
  } catch (const ProtocolError&) {
  }
  LegacyPlayerData::GetName(text);
  LegacyPlayerData::UpdateId(text, "fuzz-id");
  LegacyPlayerData::UpdateName(text, "fuzz \"name\"");
  return 0;
}
