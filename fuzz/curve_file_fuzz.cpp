// SPDX-License-Identifier: GPL-3.0-or-later
//
// Any bytes as a curve file. A file is either refused with a message (and a
// line and column when it is no JSON at all, or at the opening quote of a key
// given twice), or read into a curve that, written out, reads back to the same
// curve and writes the same bytes again.

#include "core/calibration/curve_file.h"
#include "property.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using karvela::fuzz::escaped;
using karvela::fuzz::require;

namespace {

// The byte at a line and column (in characters, from 1), or the end.
std::size_t byteAt(std::string_view text, int line, int column) {
    std::size_t i = 0;
    for (int l = 1; l < line && i < text.size(); ++i) {
        if (text[i] == '\n')
            ++l;
    }
    for (int c = 1; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (c++ == column)
            break;
    }
    return i;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    const auto curve = karvela::readCurveJson(file, "curve.kvcurve");
    const auto context = [&] { return "file " + escaped(file); };
    if (!curve) {
        const karvela::FileError &e = curve.error();
        require(e.file == "curve.kvcurve" && !e.message.empty(), "a refusal names file and reason",
                context);
        require(e.line >= 0 && e.column >= 0 && (e.line == 0) == (e.column == 0),
                "a refusal has both line and column or neither",
                [&] { return context() + " error " + e.text(); });
        if (e.message.starts_with("the key ")) {
            const std::size_t at = byteAt(file, e.line, e.column);
            require(at < file.size() && file[at] == '"', "a key given twice is placed at its quote",
                    [&] { return context() + " error " + e.text(); });
        }
        return 0;
    }
    require(std::isfinite(curve->coefficients[0]) && std::isfinite(curve->coefficients[1]) &&
                std::isfinite(curve->coefficients[2]),
            "the coefficients read are finite", context);

    const std::string written = karvela::writeCurveJson(*curve);
    const auto writtenContext = [&] { return context() + " written " + escaped(written); };
    const auto again = karvela::readCurveJson(written, "written.kvcurve");
    require(again.has_value(), "a written curve file reads",
            [&] { return writtenContext() + " error " + again.error().text(); });
    require(*again == *curve, "a written curve file reads back the same curve", writtenContext);
    require(karvela::writeCurveJson(*again) == written, "a reread curve writes the same bytes",
            writtenContext);
    return 0;
}
