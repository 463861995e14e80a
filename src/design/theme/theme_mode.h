#pragma once
// Whether the application draws light, dark, or follows the operating system. The choice is kept
// under "vl.theme_mode"; a failed write only means it is not remembered for the next start.

#include "core/state/providers.h"

#include <memory>
#include <qcoro/qcorotask.h>

namespace vl {

class PrefsStore;

enum class ThemeMode { system, light, dark };

class ThemeModeController : public Notifier<ThemeMode> {
public:
    ThemeMode build(Ref& ref) override;
    // Makes `mode` current at once, then stores it; nothing happens when it is already current.
    QCoro::Task<void> set(ThemeMode mode);

private:
    std::shared_ptr<PrefsStore> _prefs;
};

// Lives as long as the program.
extern const NotifierProvider<ThemeModeController> themeModeProvider;

}  // namespace vl
