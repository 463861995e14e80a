// The desktop's animation setting: any desktop that turns animations off makes the program leave
// them out; a setting that cannot be read counts as animations on.

#include "core/platform/motion_setting.h"
#include "core/platform/platform_facts.h"

#include <QtTest>
#include <memory>

using namespace vl;

namespace {

// Each field starts as an empty optional, which stands for a setting that cannot be read, so a
// fresh fake describes a machine where no desktop answers.
struct FakeMotionSettings final : MotionSettingSource {
    std::optional<bool> gnome;
    std::optional<double> kde;
    std::optional<bool> windows;
    std::optional<bool> gnomeAnimations() const override { return gnome; }
    std::optional<double> kdeAnimationFactor() const override { return kde; }
    std::optional<bool> windowsClientAreaAnimation() const override { return windows; }
};

// -1 for a setting the source cannot read.
std::optional<bool> flag(int value) { return value < 0 ? std::nullopt : std::optional<bool>(value == 1); }

}  // namespace

class MotionSettingTest : public QObject {
    Q_OBJECT

private slots:
    // The gnome and windows columns use -1 for unreadable and go through flag(). The kde column is
    // already an optional, because 0.0 is a real reading there and must stay apart from no
    // reading.
    void reduceMotion_data() {
        QTest::addColumn<int>("gnome");
        QTest::addColumn<std::optional<double>>("kde");
        QTest::addColumn<int>("windows");
        QTest::addColumn<bool>("reduce");
        QTest::newRow("nothing readable") << -1 << std::optional<double>() << -1 << false;
        QTest::newRow("GNOME animates") << 1 << std::optional<double>() << -1 << false;
        QTest::newRow("GNOME animations off") << 0 << std::optional<double>() << -1 << true;
        QTest::newRow("KDE at normal speed") << -1 << std::optional<double>(1.0) << -1 << false;
        // A factor other than 1.0 still animates. Of the factors tried here just 0.0 counts as
        // off, so a check for "not normal speed" would fail this row.
        QTest::newRow("KDE slowed down") << -1 << std::optional<double>(2.5) << -1 << false;
        QTest::newRow("KDE instant") << -1 << std::optional<double>(0.0) << -1 << true;
        QTest::newRow("Windows animates client areas") << -1 << std::optional<double>() << 1 << false;
        QTest::newRow("Windows client-area animation off") << -1 << std::optional<double>() << 0 << true;
        // GNOME reports on and KDE off, and off wins. A lookup that stopped at the first readable
        // setting would return false here.
        QTest::newRow("one desktop off is enough") << 1 << std::optional<double>(0.0) << -1 << true;
    }
    void reduceMotion() {
        QFETCH(int, gnome);
        QFETCH(std::optional<double>, kde);
        QFETCH(int, windows);
        QFETCH(bool, reduce);
        auto source = std::make_shared<FakeMotionSettings>();
        source->gnome = flag(gnome);
        source->kde = kde;
        source->windows = flag(windows);
        // One source is judged by the free function and then through RunningPlatformFacts, so the
        // two must give the same answer for every row.
        QCOMPARE(vlReduceMotion(*source), reduce);
        QCOMPARE(RunningPlatformFacts(source).reduceMotion(), reduce);
    }
};

QTEST_MAIN(MotionSettingTest)
#include "test_motion_setting.moc"
