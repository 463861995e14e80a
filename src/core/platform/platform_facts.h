#pragma once
// What the running system says about itself, readable from every layer: the window-free half of
// the platform adapter (app/platform), which gives the same answers and adds the window set-up.
// Layers below the app read them through platformFactsProvider (platform_providers.h).

#include <QString>

namespace vl {

class PlatformFacts {
public:
    virtual ~PlatformFacts() = default;
    // "windows" on Windows, "macos" or "linux" elsewhere.
    virtual QString platformKey() const = 0;
    // True when animations should be cut short; the desktop never asks for that.
    virtual bool reduceMotion() const = 0;
    // True when the program updates itself through the self-update client (the Windows desktop).
    virtual bool canSelfUpdate() const = 0;
};

// The answers of the system the program runs on.
class RunningPlatformFacts final : public PlatformFacts {
public:
    QString platformKey() const override;
    bool reduceMotion() const override { return false; }
    bool canSelfUpdate() const override;
};

}  // namespace vl
