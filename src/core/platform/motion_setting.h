#pragma once
// Whether the desktop asks programs to leave animations out. Each desktop keeps the choice in its
// own place: GNOME's "enable-animations" (read through the settings portal, else gsettings), KDE's
// animation speed factor in kdeglobals (0 = off), and Windows' client-area animation flag. A
// source reads them; a setting it cannot read counts as "animations on".

#include <QString>
#include <optional>

class QObject;

namespace vl {

class MotionSettingSource {
public:
    virtual ~MotionSettingSource() = default;
    // GNOME's org.gnome.desktop.interface enable-animations.
    virtual std::optional<bool> gnomeAnimations() const = 0;
    // KDE's AnimationDurationFactor; 0 turns animations off.
    virtual std::optional<double> kdeAnimationFactor() const = 0;
    // Windows' SPI_GETCLIENTAREAANIMATION.
    virtual std::optional<bool> windowsClientAreaAnimation() const = 0;
};

// True when any desktop setting that `source` can read turns animations off.
bool vlReduceMotion(const MotionSettingSource& source);

// Calls `receiver`'s `slot(QString group, QString key)` each time the settings portal reports a
// changed desktop setting; does nothing where there is no portal to listen to.
void vlFollowDesktopSettings(QObject* receiver, const char* slot);

// Whether the setting `key` of `group`, as the settings portal names it, is one read above.
bool vlIsMotionSetting(const QString& group, const QString& key);

// The running system's settings.
class SystemMotionSettings final : public MotionSettingSource {
public:
    std::optional<bool> gnomeAnimations() const override;
    std::optional<double> kdeAnimationFactor() const override;
    std::optional<bool> windowsClientAreaAnimation() const override;
};

}  // namespace vl
