// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/common/file_error.h"

#include "core/text/number_text.h"

namespace karvela {

std::string FileError::text() const {
    std::string out = file;
    if (line > 0) {
        out += ':' + integerText(line);
        if (column > 0)
            out += ':' + integerText(column);
    }
    return out + ": " + message;
}

} // namespace karvela
