#pragma once
// Keeps the title bar's brightness in step with the theme: the first pass always tells the window
// manager, later passes only when the brightness changed.

#include "app/platform/platform_adapter.h"
#include "design/theme/vl_palette.h"

#include <QObject>
#include <optional>

namespace vl {

class VlWindowChrome : public QObject {
    Q_OBJECT
public:
    explicit VlWindowChrome(PlatformAdapter& adapter, QObject* parent = nullptr);

    // Follows the theme controller from now on, starting with its current brightness.
    void followTheme();

    // Passes `brightness` to the title bar when it differs from the last one passed (not waited for).
    void sync(VlBrightness brightness);

private:
    PlatformAdapter& _adapter;
    std::optional<VlBrightness> _last;
};

}  // namespace vl
