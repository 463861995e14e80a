/*
 * Finds out whether the desktop asks for less motion and lets an object hear of changed settings.
 * vlReduceMotion() puts three questions to a MotionSettingSource; SystemMotionSettings answers
 * them from GNOME's setting (portal first, then gsettings), KDE's kdeglobals file and Windows. An
 * answer that cannot be had is nullopt and leaves animations on. vlFollowDesktopSettings()
 * connects a slot to the portal's change signal, and vlIsMotionSetting() picks out the changes
 * that concern motion.
 */
#include "core/platform/motion_setting.h"

#include "core/platform/windows_motion.h"

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#ifdef VL_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#endif

namespace vl {

#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
namespace {

const QString kGnomeSchema = QStringLiteral("org.gnome.desktop.interface");
const QString kGnomeKey = QStringLiteral("enable-animations");
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
// A desktop that does not answer at once is taken to animate; start-up does not wait longer.
constexpr int kAskMs = 300;

#ifdef VL_HAVE_DBUS
// The portal wraps the value in one or two variants, depending on its version.
std::optional<bool> unwrapBool(QVariant value) {
    // Each pass takes off one wrapper, so a doubly wrapped value needs two.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // The type is checked first because toBool() would also turn a number or most strings into
    // true.
    if (value.typeId() != QMetaType::Bool) return std::nullopt;
    return value.toBool();
}

std::optional<bool> gnomeFromPortal() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusInterface settings(kPortalService, kPortalPath, kPortalSettings, bus);
    if (!settings.isValid()) return std::nullopt;
    settings.setTimeout(kAskMs);
    const QDBusReply<QDBusVariant> reply = settings.call(QStringLiteral("Read"), kGnomeSchema, kGnomeKey);
    // An error or a timeout gives none, which sends gnomeAnimations() on to gsettings.
    if (!reply.isValid()) return std::nullopt;
    return unwrapBool(reply.value().variant());
}
#else
std::optional<bool> gnomeFromPortal() { return std::nullopt; }
#endif

std::optional<bool> gnomeFromGsettings() {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (tool.isEmpty()) return std::nullopt;
    QProcess process;
    process.start(tool, {QStringLiteral("get"), kGnomeSchema, kGnomeKey});
    // Also reached when the tool did not start. After a timeout it may still be running, so it is
    // killed and given up to another 300 ms to end before `process` is destroyed.
    if (!process.waitForFinished(kAskMs) || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(kAskMs);
        return std::nullopt;
    }
    // The tool ends its output with a newline, which would defeat the exact comparisons below.
    const QByteArray answer = process.readAllStandardOutput().trimmed();
    if (answer == "true") return true;
    if (answer == "false") return false;
    return std::nullopt;
}

}  // namespace
#endif

// The slot is given in SLOT() form and has to accept what "ssv" stands for: two strings and a
// QDBusVariant.
void vlFollowDesktopSettings(QObject* receiver, const char* slot) {
#if defined(VL_HAVE_DBUS) && (defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD))
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), QStringLiteral("ssv"), receiver, slot);
#else
    Q_UNUSED(receiver);
    Q_UNUSED(slot);
#endif
}

// Group and key must both match: another key of the same GNOME group, such as "color-scheme",
// gives false.
bool vlIsMotionSetting(const QString& group, const QString& key) {
    // KDE's portal names each group of kdeglobals "org.kde.kdeglobals.<group>".
    return (group == QLatin1String("org.gnome.desktop.interface") && key == QLatin1String("enable-animations")) ||
           (group == QLatin1String("org.kde.kdeglobals.KDE") && key == QLatin1String("AnimationDurationFactor"));
}

bool vlReduceMotion(const MotionSettingSource& source) {
    // An empty optional does not equal false, so only a definite "off" reduces motion here and in
    // the Windows check below.
    if (source.gnomeAnimations() == false) return true;
    // A factor of 0 turns motion off; 0.5 only shortens animations and does not count.
    if (const std::optional<double> factor = source.kdeAnimationFactor(); factor && *factor <= 0) return true;
    return source.windowsClientAreaAnimation() == false;
}

std::optional<bool> SystemMotionSettings::gnomeAnimations() const {
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    // This tests whether the portal answered, not what it said: an answer of false is returned as
    // well.
    if (std::optional<bool> portal = gnomeFromPortal()) return portal;
    return gnomeFromGsettings();
#else
    return std::nullopt;
#endif
}

std::optional<double> SystemMotionSettings::kdeAnimationFactor() const {
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    const QString file = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("kdeglobals"));
    if (file.isEmpty()) return std::nullopt;
    const QVariant value = QSettings(file, QSettings::IniFormat).value(QStringLiteral("KDE/AnimationDurationFactor"));
    bool ok = false;
    const double factor = value.toDouble(&ok);
    return ok ? std::optional<double>(factor) : std::nullopt;
#else
    return std::nullopt;
#endif
}

std::optional<bool> SystemMotionSettings::windowsClientAreaAnimation() const {
#ifdef Q_OS_WIN
    const int animate = win::clientAreaAnimation();
    // A negative number means the setting could not be read, which must not pass for "off".
    if (animate < 0) return std::nullopt;
    return animate == 1;
#else
    return std::nullopt;
#endif
}

}  // namespace vl
