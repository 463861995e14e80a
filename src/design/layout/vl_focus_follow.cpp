/*
 * Installs one application-wide event filter that answers a keyboard focus-in on a widget by
 * asking the scroll areas around it to bring it into view. The event itself always goes on to its
 * widget.
 */
#include "design/layout/vl_focus_follow.h"

#include "design/controls/vl_interaction.h"
#include "design/theme/vl_page_styles.h"
#include "design/theme/vl_theme.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QScrollArea>

namespace vl {

namespace {

class FocusFollower : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType()) return false;
        // A click focuses what is already under the pointer; only the keyboard moves out of sight.
        if (!VlInteraction::byKeyboard(*static_cast<QFocusEvent*>(event))) return false;
        auto* control = static_cast<QWidget*>(watched);
        const int margin = qRound(vlStyle<VlPageStyle>().fadeExtent);
        // Innermost area first, so an outer one measures the control where the inner scroll has
        // already put it.
        for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(control, 0, margin);
        return false;
    }
};

}  // namespace

void vlFollowFocus() {
    // Guarded: it turns null when the application is destroyed, so a later one gets its own
    // filter.
    static QPointer<QCoreApplication> following;
    if (!qApp || following == QCoreApplication::instance()) return;
    following = QCoreApplication::instance();
    qApp->installEventFilter(new FocusFollower(qApp));
}

}  // namespace vl
