// A colour as four 0..1 floats; components above 1 show at full intensity.
#pragma once

#include <optional>
#include <string>

namespace tt {

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// "#rrggbb" or "#rrggbbaa"; nothing for any other text.
std::optional<Color> ParseHexColor(const std::string& text);

}  // namespace tt
