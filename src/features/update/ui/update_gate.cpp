/*
 * Watches the update state and opens the update dialog for the first available release it sees.
 * The start-up check and the dialog both run from zero-delay timers, so neither starts inside the
 * constructor or inside the state listener. Both callbacks hold a guarded pointer and do nothing
 * once the gate is gone.
 */
#include "features/update/ui/update_gate.h"

#include "core/async/fire_and_forget.h"
#include "core/async/scheduler.h"
#include "features/update/state/update_controller.h"
#include "features/update/ui/update_dialog.h"

#include <QPointer>
#include <QVBoxLayout>

namespace vl {

UpdateGate::UpdateGate(QWidget* child, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    _updates = appContainer().listen(updateControllerProvider, [this](const UpdateState& state) {
        if (!_shown && std::holds_alternative<UpdateAvailable>(state)) offered();
    });
    const QPointer<UpdateGate> self(this);
    Scheduler::current().singleShot(0, [self] {
        if (self) fireAndForget(appContainer().notifier(updateControllerProvider).checkOnStart(), QStringLiteral("start-up release check"));
    });
}

UpdateGate::~UpdateGate() = default;

void UpdateGate::offered() {
    _shown = true;
    const QPointer<UpdateGate> self(this);
    Scheduler::current().singleShot(0, [self] {
        if (!self || !self->isVisible()) return;
        // Read afresh, since the state can change between the offer and this callback; unless it
        // still holds an available release, nothing opens.
        const UpdateState state = appContainer().read(updateControllerProvider);
        if (const auto* available = std::get_if<UpdateAvailable>(&state))
            fireAndForget(showUpdateDialog(self, *available), QStringLiteral("update dialog"));
    });
}

}  // namespace vl
