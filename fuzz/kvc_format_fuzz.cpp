// SPDX-License-Identifier: GPL-3.0-or-later
//
// Any bytes as a .kvc file. A file either fails to parse or gives values
// that, written out, make a file in the fixed layout which parses back to the
// same values and writes the same bytes again. The reals keep 15 significant
// digits: the first write may drop digits a hand-edited file carried beyond
// those, and from then on nothing changes. A written file cut short inside its
// last line no longer parses; one that lost only its final line feed does.

#include "core/config/kvc_format.h"
#include "property.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

using karvela::KvcValues;
using karvela::fuzz::escaped;
using karvela::fuzz::require;

std::string number(double v) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, end);
}

std::string describe(const KvcValues &v) {
    return "{" + karvela::fuzz::decimal(v.aberrations) + ", " + karvela::fuzz::decimal(v.cells) +
           ", " + number(v.beta) + ", " + number(v.alpha) + ", " + number(v.a) + "}";
}

// The 15-digit rounding moves a value by at most half a unit of its 15th
// digit (5e-15 of it), and reading the digits back by at most half the spacing
// of doubles there: 2^-53 of it, or half the smallest subnormal.
// The largest magnitude whose 15-digit text still reads as a double; larger
// ones are written as it.
constexpr double LargestWritable = 1.79769313486231e308;

bool closeEnough(double original, double written) {
    original = std::copysign(std::min(std::fabs(original), LargestWritable), original);
    const long double magnitude = std::fabs(static_cast<long double>(original));
    const long double error = std::fabs(static_cast<long double>(original) - written);
    const long double allowed =
        (5e-15L + 0x1p-53L) * (1 + 5e-15L) * magnitude + std::numeric_limits<double>::denorm_min();
    return error <= allowed;
}

bool hasRealLayout(std::string_view line) {
    if (line.size() != 22 || (line[0] != ' ' && line[0] != '-') || line[2] != '.' ||
        line[17] != 'E' || (line[18] != '+' && line[18] != '-')) {
        return false;
    }
    for (const std::size_t i : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 20, 21}) {
        if (line[i] < '0' || line[i] > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    const auto parsed = karvela::parseKvc(file);
    if (!parsed) {
        return 0;
    }
    const KvcValues values = *parsed;
    const std::string written = karvela::writeKvc(values);
    const auto context = [&] {
        return "file " + escaped(file) + " parsed " + describe(values) + " written " +
               escaped(written);
    };

    require(std::isfinite(values.beta) && std::isfinite(values.alpha) && std::isfinite(values.a),
            "parsed reals are finite", context);

    // Six lines: empty, two integers, three reals of the fixed layout.
    std::size_t lineStart = 0;
    for (int line = 1; line <= 6; ++line) {
        const std::size_t end = written.find('\n', lineStart);
        require(end != std::string::npos, "the written file has six lines", context);
        const std::string_view text(written.data() + lineStart, end - lineStart);
        if (line == 1) {
            require(text.empty(), "the written file starts with an empty line", context);
        } else if (line >= 4) {
            require(hasRealLayout(text), "a written real has the 22-character layout", context);
        }
        lineStart = end + 1;
    }
    require(lineStart == written.size(), "nothing follows the sixth line", context);
    require(written.find(',') == std::string::npos, "the written file never holds a comma",
            context);

    const auto reread = karvela::parseKvc(written);
    require(reread.has_value(), "a written file parses", context);
    const KvcValues again = *reread;
    const auto againContext = [&] { return context() + " reread " + describe(again); };
    require(again.aberrations == values.aberrations && again.cells == values.cells,
            "the counts read back equal", againContext);
    require(closeEnough(values.beta, again.beta) && closeEnough(values.alpha, again.alpha) &&
                closeEnough(values.a, again.a),
            "the reals read back equal to 15 significant digits", againContext);
    require(karvela::writeKvc(again) == written, "a reread file writes the same bytes again",
            againContext);
    require(karvela::parseKvc(karvela::writeKvc(again)) == again,
            "from the first write on the values read back exactly", againContext);

    const std::size_t lastLine = written.rfind('\n', written.size() - 2) + 1;
    for (std::size_t length = lastLine; length + 1 < written.size(); ++length) {
        require(!karvela::parseKvc(std::string_view(written).substr(0, length)),
                "a written file cut inside its last line is refused", againContext);
    }
    require(karvela::parseKvc(std::string_view(written).substr(0, written.size() - 1)) == again,
            "a written file without its final line feed parses", againContext);

    // Line 1 is never looked at: the input's own first line in place of the
    // empty one changes nothing.
    const std::string_view firstLine = file.substr(0, file.find('\n') + 1);
    std::string withFirstLine(firstLine);
    withFirstLine.append(written, 1);
    require(karvela::parseKvc(withFirstLine) == again, "whatever line 1 holds is skipped",
            againContext);
    return 0;
}
