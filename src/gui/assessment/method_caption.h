// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A method as the Case Assessment window names it: in the primary method's
// list and in the results table.

#include "core/assessment/whole_body.h"

#include <QString>

namespace karvela {

QString methodCaption(Method method);

} // namespace karvela
