/*
 * Keeps one live answer to whether animations should be left out and signals when it changes. The
 * watch reads the setting once while it is built; after that, a portal notice or a Windows message
 * makes it read the whole setting again and pass the result to update(). Notices only trigger a
 * reread and never carry the new value in themselves.
 */
#include "core/platform/motion_watch.h"

#include "core/platform/motion_setting.h"
#include "core/platform/windows_motion.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

namespace vl {

void MotionWatch::update(bool reduce) {
    // Several notices can follow one change, so an unchanged answer ends here and listeners hear
    // only real flips.
    if (reduce == _reduce) return;
    _reduce = reduce;
    emit reduceChanged(reduce);
}

namespace {

// Reads the whole setting again whenever the desktop says a part of it changed.
class DesktopMotionWatch final : public MotionWatch {
    Q_OBJECT
public:
    DesktopMotionWatch() : MotionWatch(vlReduceMotion(SystemMotionSettings())) {
        vlFollowDesktopSettings(this, SLOT(settingChanged(QString,QString)));
    }

    void reread() { update(vlReduceMotion(SystemMotionSettings())); }

private slots:
    void settingChanged(const QString& group, const QString& key) {
        if (vlIsMotionSetting(group, key)) reread();
    }
};

#ifdef Q_OS_WIN
class WindowsSettingFilter final : public QAbstractNativeEventFilter {
public:
    explicit WindowsSettingFilter(DesktopMotionWatch* watch) : _watch(watch) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        // The helper casts `message` to a MSG, so the type is tested first.
        if (type == "windows_generic_MSG" && win::isClientAreaAnimationChange(message)) _watch->reread();
        return false;
    }

private:
    DesktopMotionWatch* _watch;
};
#endif

}  // namespace

MotionWatch& systemMotionWatch() {
    static DesktopMotionWatch* watch = [] {
        auto* made = new DesktopMotionWatch();  // lives for the program
#ifdef Q_OS_WIN
        // The filter needs an application object to attach to, so on Windows the first call
        // decides whether setting messages are followed.
        if (QCoreApplication::instance()) QCoreApplication::instance()->installNativeEventFilter(new WindowsSettingFilter(made));
#endif
        return made;
    }();
    return *watch;
}

}  // namespace vl

#include "motion_watch.moc"
