// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace karvela {

// Replaces the file by the given bytes, or leaves it exactly as it was: the
// bytes go to a temporary file beside it, which takes its place only once
// every byte has been written. Nothing else is left in the folder either way.
// Returns an empty string on success, else why it failed, in the operating
// system's words where the file system refused ("No space left on device").
QString saveWhole(const QString &fileName, const QByteArray &contents);

} // namespace karvela
