// The tappable rows, boxes, chips and icons of the lobby, the profile, the lesson list, the game,
// the report and the lesson links: a wash or ring shows while the pointer is over one, while it is
// pressed and while the keyboard has moved the focus to it, never because a click left the focus
// there; Tab reaches each, and Enter and Space press it.

#include <QtTest>

#include "core/state/provider_container.h"
#include "design/controls/vl_button.h"
#include "features/learn/ui/learn_link_views.h"
#include "features/learn/ui/learn_widgets.h"
#include "features/lobby/ui/views/lobby_widgets.h"
#include "features/profile/ui/profile_widgets.h"
#include "features/stats/ui/stats_page.h"
#include "features/training/ui/game/reason_row.h"

#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace vl;

namespace {

using MakeTap = std::function<QAbstractButton*()>;

// Counts the pixels whose colour differs, each comparison adding 0 or 1. The loops run over the
// size of `a`, so `b` must be at least as large; here both are grabs of one widget whose size is
// fixed.
int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace

// Lets the std::function travel through QtTest's data table, where addColumn and QFETCH need a
// registered metatype. The macro has to stand at global scope, after the anonymous namespace is
// closed.
Q_DECLARE_METATYPE(MakeTap)

class TapRowsTest : public QObject {
    Q_OBJECT

    // The taps of the page in the order Tab meets them: `before` first.
    struct Shown {
        // Owns the other two: adding them to the window's layout makes them its children, so both
        // raw pointers are valid only as long as the window lives.
        std::unique_ptr<QWidget> window;
        VlButton* before = nullptr;
        QAbstractButton* tap = nullptr;
    };

    // Hands out factories instead of widgets, because the data functions run before the test body.
    // Each row then builds its own fresh widget inside show(), with no focus or hover carried over
    // from another row.
    static std::vector<std::pair<const char*, MakeTap>> taps() {
        const auto as = [](QAbstractButton* b) { return b; };
        const TrainReason reason{QStringLiteral("r1"), QStringLiteral("突破"), QStringLiteral("放量站上前高"), ReasonSide::open};
        return {
            {"lobby box", [as] { return as(new LobbyBox([] {})); }},
            {"profile row",
             [as] { return as(new ProfileTap(new QLabel(QStringLiteral("形态练得怎么样")), [] {}, {8, 8, 8, 8}, 8)); }},
            {"lesson row", [as] { return as(new LearnTapRow([] {})); }},
            {"lesson icon",
             [as] {
                 const LearnLessonRef lesson{QStringLiteral("shadows"), 3, QStringLiteral("影线")};
                 return as(new LearnRefIcon(QStringLiteral("长上影"), lesson));
             }},
            {"trend span", [as] { return as(new StatsSpanChip(QStringLiteral("按月"), false, [] {})); }},
            {"reason chip", [as, reason] { return as(new ReasonChip(reason, ReasonChipLook{}, std::nullopt, false, [] {})); }},
        };
    }

    // Gives back an empty Shown when the window is not exposed or not activated in time, so
    // callers check `window` before using the pointers. Activation matters because a widget only
    // takes keyboard focus in the active window.
    static Shown show(const MakeTap& make) {
        Shown shown;
        shown.window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(shown.window.get());
        shown.before = new VlButton(VlButtonVariant::secondary, QStringLiteral("前"));
        shown.tap = make();
        shown.tap->setFixedSize(160, 40);
        column->addWidget(shown.before);
        column->addWidget(shown.tap);
        shown.window->show();
        if (!QTest::qWaitForWindowExposed(shown.window.get())) return {};
        shown.window->activateWindow();
        if (!QTest::qWaitForWindowActive(shown.window.get())) return {};
        // Puts the focus one Tab press ahead of the tap, which was added to the window right after
        // this button.
        shown.before->setFocus(Qt::OtherFocusReason);
        return shown;
    }

    ProviderContainer _container;  // the lesson links push to its router
    // Filled before and emptied after each data row, so every row runs inside its own scope over
    // the same container.
    std::optional<AppContainerScope> _scope;

private slots:
    void init() { _scope.emplace(_container); }
    void cleanup() { _scope.reset(); }

    void aWashShowsOnlyWhereTheKeyboardMovedTheFocus_data() {
        QTest::addColumn<MakeTap>("make");
        QTest::addColumn<bool>("byKeyboard");
        for (const auto& [name, make] : taps()) {
            QTest::addRow("%s, clicked", name) << make << false;
            QTest::addRow("%s, tabbed to", name) << make << true;
        }
    }
    void aWashShowsOnlyWhereTheKeyboardMovedTheFocus() {
        QFETCH(MakeTap, make);
        QFETCH(bool, byKeyboard);
        Shown shown = show(make);
        QVERIFY(shown.window);
        QAbstractButton* tap = shown.tap;
        // Parks the pointer on the other button, so the reference picture holds neither hover nor
        // focus.
        QTest::mouseMove(shown.before);
        QCoreApplication::processEvents();
        const QImage plain = tap->grab().toImage();

        if (byKeyboard)
            QTest::keyClick(shown.before, Qt::Key_Tab);
        else
            QTest::mouseClick(tap, Qt::LeftButton);
        // Both ways must really give the tap the focus; otherwise the clicked rows would pass just
        // because nothing had happened.
        QVERIFY(tap->hasFocus());
        QTest::mouseMove(shown.before);  // no hover left on the tap
        QCoreApplication::processEvents();
        QCOMPARE(differingPixels(tap->grab().toImage(), plain) > 0, byKeyboard);
    }

    void tabReachesItAndKeysPressIt_data() {
        QTest::addColumn<MakeTap>("make");
        QTest::addColumn<int>("key");
        for (const auto& [name, make] : taps()) {
            QTest::addRow("%s, Enter", name) << make << int(Qt::Key_Return);
            QTest::addRow("%s, Space", name) << make << int(Qt::Key_Space);
        }
    }
    void tabReachesItAndKeysPressIt() {
        QFETCH(MakeTap, make);
        QFETCH(int, key);
        Shown shown = show(make);
        QVERIFY(shown.window);
        QTest::keyClick(shown.before, Qt::Key_Tab);
        QVERIFY(shown.tap->hasFocus());
        // Set up after the Tab press, so it counts only what the key under test causes; the count
        // of 1 also rules out a key that presses twice.
        QSignalSpy pressed(shown.tap, &QAbstractButton::clicked);
        QTest::keyClick(shown.tap, Qt::Key(key));
        QCOMPARE(pressed.count(), 1);
    }
};

QTEST_MAIN(TapRowsTest)
#include "test_tap_rows.moc"
