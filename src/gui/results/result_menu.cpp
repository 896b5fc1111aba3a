// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/results/result_menu.h"

#include "gui/platform/platform.h"
#include "gui/widgets/result_label.h"

#include <QMenu>

namespace karvela {

// Records each attached label so that copySelected can later find it by its remembered object
// name. m_menu is read when a request arrives, so setMenu may follow attach but must precede the
// first request.
void ResultMenu::attach(ResultLabel *label, std::function<void()> onPopup) {
    m_labels.append(label);
    connect(label, &QWidget::customContextMenuRequested, this,
            [this, label, onPopup = std::move(onPopup)](const QPoint &at) {
                onPopup();
                m_menu->popup(label->mapToGlobal(at));
            });
}

void ResultMenu::remember(const ResultLabel *label) {
    SelectedLabelName = label->objectName();
}

void ResultMenu::copySelected() const {
    for (const ResultLabel *label : m_labels) {
        // Labels are searched in the order attached; without a match the clipboard keeps its
        // content.
        if (label->objectName() == SelectedLabelName) {
            platform().setClipboardText(label->text());
            return;
        }
    }
}

} // namespace karvela
