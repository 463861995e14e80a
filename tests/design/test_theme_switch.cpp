// The top bar's theme switch shows what a press does in the theme drawn now, and follows every
// change: its own presses, one after another, and a change made elsewhere.

#include <QtTest>

#include "core/state/providers.h"
#include "core/storage/storage_providers.h"
#include "design/nav/vl_theme_switch.h"
#include "design/theme/theme_mode.h"
#include "design/theme/vl_theme.h"
#include "support/temp_prefs.h"

using namespace vl;
using namespace vl::test;

class ThemeSwitchTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { VlThemeController::instance().setBrightness(VlBrightness::dark); }

    void followsEveryPress() {
        TempPrefs temp;
        ProviderContainer container;
        container.overrideWithValue(prefsProvider, temp.open());
        AppContainerScope scope(container);
        // What the root view does: the brightness follows the stored mode.
        Subscription follow = container.listen(themeModeProvider, [](ThemeMode mode) {
            if (mode != ThemeMode::system)
                VlThemeController::instance().setBrightness(mode == ThemeMode::dark ? VlBrightness::dark : VlBrightness::light);
        });
        VlThemeController::instance().setBrightness(VlBrightness::light);
        VlThemeSwitch button(24);
        button.show();
        QCOMPARE(button.iconName(), QStringLiteral("dark_mode"));

        for (const VlBrightness expected : {VlBrightness::dark, VlBrightness::light, VlBrightness::dark}) {
            QTest::mouseClick(&button, Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([&] { return VlThemeController::instance().brightness() == expected; }));
            const bool dark = expected == VlBrightness::dark;
            QCOMPARE(button.iconName(), dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"));
            QCOMPARE(button.toolTip(), dark ? QStringLiteral("切到复盘（亮）") : QStringLiteral("切到终端（暗）"));
        }
        QCOMPARE(temp.open()->getString(QStringLiteral("vl.theme_mode")), QStringLiteral("dark"));

        // A brightness reached another way ("system" following the desktop) shows as well.
        VlThemeController::instance().setBrightness(VlBrightness::light);
        QCOMPARE(button.iconName(), QStringLiteral("dark_mode"));
        QCOMPARE(button.toolTip(), QStringLiteral("切到终端（暗）"));
    }
};

QTEST_MAIN(ThemeSwitchTest)
#include "test_theme_switch.moc"
