// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/assessment/method_caption.h"

namespace karvela {

QString methodCaption(Method method) {
    switch (method) {
    case Method::Normal:
        return QStringLiteral("Normal");
    case Method::ExactPoisson:
        return QStringLiteral("Exact Poisson");
    case Method::Merkle83:
        return QStringLiteral("Merkle 83%");
    case Method::Merkle95:
        return QStringLiteral("Merkle 95%");
    case Method::Bayes:
        return QStringLiteral("Bayes");
    case Method::Delta:
        break;
    }
    return QStringLiteral("Delta");
}

} // namespace karvela
