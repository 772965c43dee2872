// Two flag bytes that only the commands "D" and "U" change and that only the saved game keeps.
// Both are 0 at program start and outlive a restart.
#pragma once

#include <cstdint>

namespace tavlo {

struct CommandFlags {
    uint8_t firstFlagByte;   // "D": XOR 0x80
    uint8_t secondFlagByte;  // "U": XOR 0x07
};

}  // namespace tavlo
