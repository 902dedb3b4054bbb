#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace legion::test {

// Appends the bits of count floats, so that two runs compare bit for bit (NaNs and signed zeros
// included) with one ==.
inline void AppendBits(std::vector<uint32_t>& out, const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, &values[i], sizeof bits);
        out.push_back(bits);
    }
}

}  // namespace legion::test
