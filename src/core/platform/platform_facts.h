#pragma once
// What the running system says about itself, readable from every layer: the window-free half of
// the platform adapter (app/platform), which gives the same answers and adds the window set-up.
// Layers below the app read them through platformFactsProvider (platform_providers.h).

#include <QString>
#include <memory>

namespace vl {

class MotionWatch;

class PlatformFacts {
public:
    virtual ~PlatformFacts() = default;
    // "windows" on Windows, "macos" or "linux" elsewhere.
    virtual QString platformKey() const = 0;
    // True when the desktop asks programs to leave animations out (motion_setting.h).
    virtual bool reduceMotion() const = 0;
    // Tells when reduceMotion() changes while the program runs; null when it never does.
    virtual const MotionWatch* motionWatch() const { return nullptr; }
    // True when the program updates itself through the self-update client (the Windows desktop).
    virtual bool canSelfUpdate() const = 0;
};

class MotionSettingSource;

// The answers of the system the program runs on. The desktop's motion setting is read once and
// then followed as it changes (motion_watch.h), unless a test hands in a source of its own.
class RunningPlatformFacts final : public PlatformFacts {
public:
    explicit RunningPlatformFacts(std::shared_ptr<const MotionSettingSource> motion = nullptr) : _motion(std::move(motion)) {}

    QString platformKey() const override;
    bool reduceMotion() const override;
    const MotionWatch* motionWatch() const override;
    bool canSelfUpdate() const override;

private:
    std::shared_ptr<const MotionSettingSource> _motion;
};

}  // namespace vl
