// What one program hands the next across execv: that it left the terminal on the
// alternate screen, and the keys typed but not yet read, in the environment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"

namespace con {

inline constexpr const char* HANDOVER_ENV = "TESSELMORAVINE_HANDOVER";
inline constexpr const char* KEYS_ENV = "TESSELMORAVINE_KEYS";

struct PendingInput {
    std::vector<Key> keys;  // keys already decoded, first
    std::string bytes;      // then bytes received but not yet decoded
    bool operator==(const PendingInput&) const = default;
};

// "c65,x72,r1b5b" : character 65, extended 72, then the raw bytes ESC [.
std::string encodePendingInput(const PendingInput& input);
// Anything it cannot read is skipped.
PendingInput decodePendingInput(std::string_view text);

}  // namespace con
