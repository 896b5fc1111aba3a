// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <string>

namespace karvela {

// The whole contents of a regular file of at most largest bytes; nothing when
// the name is no regular file (a FIFO or a device would make the window wait
// for ever), cannot be read, or is larger. Where reason is given it gets why
// not, a larger file with the limit named ("larger than 16 MiB").
std::optional<std::string> readRegularFile(const QString &fileName, qint64 largest,
                                           QString *reason = nullptr);

} // namespace karvela
