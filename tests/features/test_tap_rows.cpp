// The tappable rows and boxes of the lobby, the profile and the lesson list: a wash shows while
// the pointer is over one, while it is pressed and while the keyboard has moved the focus to it,
// never because a click left the focus there.

#include <QtTest>

#include "design/controls/vl_button.h"
#include "features/learn/ui/learn_widgets.h"
#include "features/lobby/ui/views/lobby_widgets.h"
#include "features/profile/ui/profile_widgets.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace vl;

namespace {

using MakeTap = std::function<QAbstractButton*()>;

int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace

Q_DECLARE_METATYPE(MakeTap)

class TapRowsTest : public QObject {
    Q_OBJECT

private slots:
    void aWashShowsOnlyWhereTheKeyboardMovedTheFocus_data() {
        QTest::addColumn<MakeTap>("make");
        QTest::addColumn<bool>("byKeyboard");
        const QList<QPair<const char*, MakeTap>> taps{
            {"lobby box", [] { return static_cast<QAbstractButton*>(new LobbyBox([] {})); }},
            {"profile row",
             [] { return static_cast<QAbstractButton*>(new ProfileTap(new QLabel(QStringLiteral("形态练得怎么样")), [] {}, {8, 8, 8, 8}, 8)); }},
            {"lesson row", [] { return static_cast<QAbstractButton*>(new LearnTapRow([] {})); }},
        };
        for (const auto& [name, make] : taps) {
            QTest::addRow("%s, clicked", name) << make << false;
            QTest::addRow("%s, tabbed to", name) << make << true;
        }
    }
    void aWashShowsOnlyWhereTheKeyboardMovedTheFocus() {
        QFETCH(MakeTap, make);
        QFETCH(bool, byKeyboard);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* before = new VlButton(VlButtonVariant::secondary, QStringLiteral("前"));
        QAbstractButton* tap = make();
        tap->setFixedSize(160, 40);
        column->addWidget(before);
        column->addWidget(tap);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus(Qt::OtherFocusReason);
        QTest::mouseMove(before);
        QCoreApplication::processEvents();
        const QImage plain = tap->grab().toImage();

        if (byKeyboard)
            QTest::keyClick(before, Qt::Key_Tab);
        else
            QTest::mouseClick(tap, Qt::LeftButton);
        QVERIFY(tap->hasFocus());
        QTest::mouseMove(before);  // no hover left on the tap
        QCoreApplication::processEvents();
        QCOMPARE(differingPixels(tap->grab().toImage(), plain) > 0, byKeyboard);
    }
};

QTEST_MAIN(TapRowsTest)
#include "test_tap_rows.moc"
