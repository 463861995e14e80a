// The drawing tools over the chart: where they go when the pointer's readout card comes near, their
// menus, and what their buttons do to the chart.

#include <QtTest>

#include "features/training/ui/ref_line_tools.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/chart_preview.h"
#include "support/fake_scheduler.h"
#include "support/find_by_key.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_theme.h"

#include <QAbstractButton>
#include <QMenu>

using namespace vl;

namespace {

using Placement = RefToolsPlacement;

// A scene with only the sizes filled in. The pointer, hovered row, pane and readout stay at their
// defaults, and each test sets those it depends on.
RefToolsScene sceneOf(double width, double height, double cardHeight = 104) {
    RefToolsScene scene;
    scene.area = QSizeF(width, height);
    scene.homeTop = 4;
    scene.cardHeight = cardHeight;
    return scene;
}

// Puts a dash in place of a divider, so one list comparison covers both the order of the entries
// and where the groups break.
QStringList labelsOf(const QList<RefMenuEntry>& entries) {
    QStringList labels;
    for (const RefMenuEntry& e : entries) labels.append(e.kind == RefMenuEntry::Kind::divider ? QStringLiteral("—") : e.label);
    return labels;
}

}  // namespace

// The first tests feed scenes to a RefToolsPlacer and need no widget; a placement without a left
// is the full row, one with a left is the pill alone at that x. The later tests lay a
// RefLineToolsOverlay over a real chart and read back its buttons, geometry and menu. The placer
// remembers its last side and placement, so each test makes its own.
class TrainingRefToolsTest : public QObject {
    Q_OBJECT
private slots:
    // The home row sits at 4. A card whose top is at 48 leaves it there; one at 10 reaches down to
    // 10 + 104 = 114, and the row goes to 130. An area only 160 high can't hold the row at 130, so
    // the pill goes beside the card at the home height.
    void besideTheCard_data() {
        QTest::addColumn<double>("areaHeight");
        QTest::addColumn<double>("cardTop");
        QTest::addColumn<std::optional<double>>("left");
        QTest::addColumn<double>("top");
        QTest::newRow("card under the row leaves it home") << 600.0 << 48.0 << std::optional<double>() << 4.0;
        QTest::newRow("row moves below the card") << 600.0 << 10.0 << std::optional<double>() << 130.0;
        QTest::newRow("no room below: the pill beside the card") << 160.0 << 10.0 << std::optional<double>(4.0) << 4.0;
    }
    void besideTheCard() {
        QFETCH(double, areaHeight);
        QFETCH(double, cardTop);
        QFETCH(std::optional<double>, left);
        QFETCH(double, top);
        RefToolsPlacer placer;
        RefToolsScene scene = sceneOf(800, areaHeight);
        scene.pointer = QPointF(300, 20);  // left of the card's middle, room on the left
        QCOMPARE(placer.besideCard(scene, cardTop, 290), (Placement{left, top}));
    }

    // The room below the card is the whole area's, less the row and 4 px: a short price panel with
    // the volume or oscillator panels under it still has the row moved below the card.
    void theRowMovesWithinTheWholeArea_data() {
        // Only the height of the price panel varies while the area stays 600 high, so both rows
        // must expect the same placement.
        QTest::addColumn<double>("priceHeight");
        QTest::addColumn<std::optional<double>>("left");
        QTest::addColumn<double>("top");
        QTest::newRow("tall price panel: below the card") << 440.0 << std::optional<double>() << 130.0;
        QTest::newRow("short price panel: below the card too") << 165.0 << std::optional<double>() << 130.0;
    }
    void theRowMovesWithinTheWholeArea() {
        QFETCH(double, priceHeight);
        QFETCH(std::optional<double>, left);
        QFETCH(double, top);
        RefToolsScene scene = sceneOf(800, 600);  // the whole chart, volume panel included
        scene.pointer = QPointF(300, 20);
        scene.pane = VlPaneHit{QRectF(0, 0, 800, priceHeight), true, QStringLiteral("p-price")};
        RefToolsPlacer placer;
        QCOMPARE(placer.besideCard(scene, 10, 290), (Placement{left, top}));
    }

    // Each row takes away one condition for moving the tools: a pointer, a hovered row, or a pane
    // that shows the price. Any one of them missing must leave the tools at home.
    void homeWithoutAPricePanelPointer_data() {
        QTest::addColumn<bool>("pointer");
        QTest::addColumn<bool>("row");
        QTest::addColumn<bool>("pricePane");
        QTest::newRow("touch: no mouse position") << false << true << true;
        QTest::newRow("no hovered row") << true << false << true;
        QTest::newRow("an oscillator panel") << true << true << false;
    }
    void homeWithoutAPricePanelPointer() {
        QFETCH(bool, pointer);
        QFETCH(bool, row);
        QFETCH(bool, pricePane);
        RefToolsScene scene = sceneOf(800, 160);
        if (pointer) scene.pointer = QPointF(300, 20);
        scene.hoveredRow = row;
        scene.pane = VlPaneHit{QRectF(0, 0, 800, 160), pricePane, QStringLiteral("p")};
        // Set for every row, so that a missing readout can't be what keeps the tools at home.
        scene.hasReadout = true;
        RefToolsPlacer placer;
        QCOMPARE(placer.place(scene), (Placement{std::nullopt, 4}));
        // The same scene over the price panel would have moved the tools.
        scene.pointer = QPointF(300, 20);
        // Together with the pointer above and the price flag below, this restores all the
        // conditions. The check that follows shows that the scene does move the tools once nothing
        // is missing, so the first comparison can't pass by accident.
        scene.hoveredRow = true;
        scene.pane->isPrice = true;
        QVERIFY(placer.place(scene) != (Placement{std::nullopt, 4}));
    }

    void grainSide_data() {
        QTest::addColumn<double>("pointerX");
        QTest::addColumn<double>("cardLeft");
        QTest::addColumn<double>("cardWidth");
        QTest::addColumn<double>("expected");
        // Area 800 wide: left slot 4, right slot 662; room left = cardLeft - 76, right = 662 - cardLeft -
        // width.
        QTest::newRow("left of the middle, room left") << 300.0 << 290.0 << 148.0 << 4.0;
        // The card's middle is 290 + 74 = 364, so 400 lies to its right, and the room there is 662
        // - 290 - 148 = 224.
        QTest::newRow("right of the middle, room right") << 400.0 << 290.0 << 148.0 << 662.0;
        // The middle is 60 + 74 = 134, so a pointer at 100 asks for the left, but the room there
        // is 60 - 76 = -16.
        QTest::newRow("wants left, no room: right") << 100.0 << 60.0 << 148.0 << 662.0;
        QTest::newRow("wants right, no room: left") << 600.0 << 540.0 << 148.0 << 4.0;
        // The width counts twice: it puts the middle at 290 + 200 = 490, left of the pointer, and
        // it cuts the room on the right to 662 - 290 - 400 = -28.
        QTest::newRow("wide card, no room right: left") << 500.0 << 290.0 << 400.0 << 4.0;
    }
    void grainSide() {
        QFETCH(double, pointerX);
        QFETCH(double, cardLeft);
        QFETCH(double, cardWidth);
        QFETCH(double, expected);
        RefToolsPlacer placer;
        QCOMPARE(placer.grainLeft(pointerX, cardLeft, 800, cardWidth), expected);
    }

    // The pointer at 200 is right of the card's middle, 70 + 74 = 144, yet the left wins because
    // -6 is more than -56. The right slot moves with the area: 800 - 138 = 662 before, 300 - 138 =
    // 162 here. No width is passed, so the default of 148 applies.
    void grainNoRoomAnywhereTakesTheRoomierSide() {
        RefToolsPlacer placer;
        // Area 300: room left = 70 - 76 = -6, room right = 162 - 218 = -56.
        QCOMPARE(placer.grainLeft(200, 70, 300), 4.0);
    }

    // Both calls must go to the same placer, since it is the side kept from the first that the
    // second one starts from. The card has moved to 96 by then, which still leaves 96 - 76 = 20 on
    // the left.
    void grainSticksWhileThePointerIsOnIt() {
        RefToolsPlacer placer;
        QCOMPARE(placer.grainLeft(300, 290, 800), 4.0);
        // The pointer travels onto the pill on the left: past the card's middle rule, it stays.
        QCOMPARE(placer.grainLeft(70, 20 + 76, 800), 4.0);
        QCOMPARE(placer.side(), RefToolsPlacer::Side::left);
    }

    void frozenPlacementHolds() {
        RefToolsPlacer placer;
        RefToolsScene scene = sceneOf(800, 600);
        // Gives the placer a placement to hold; the frozen call below returns this one.
        QCOMPARE(placer.update(scene, false), (Placement{std::nullopt, 4}));
        scene.pointer = QPointF(300, 20);
        scene.hoveredRow = true;
        scene.pane = VlPaneHit{QRectF(0, 0, 800, 600), true, QStringLiteral("p")};
        scene.hasReadout = true;
        // The scene now asks for a move, but the tools stay put while frozen, so they don't slide
        // away from their open menu. The next call, no longer frozen, works the placement out anew
        // from the same scene.
        QCOMPARE(placer.update(scene, true), (Placement{std::nullopt, 4}));  // a menu is open
        QVERIFY(placer.update(scene, false).top > 4);
    }

    // The first eight entries are the two drawing groups with a divider between them. What the
    // full row shows as buttons follows from index 8, which is why the later checks look from
    // there on.
    void menus() {
        QCOMPARE(labelsOf(kRefMenuItems(std::nullopt)),
                 (QStringList{"自动落点（放好再拖）", "趋势线", "黄金分割", "—", "手画（自己点位置）", "横线", "趋势线", "黄金分割"}));
        const QList<RefMenuEntry> plain = kRefMenuItems(VlDrawTool::hLine, true, false, false);
        QCOMPARE(labelsOf(plain).mid(8), (QStringList{"—", "参考线"}));
        // Index 5 is the hand-drawn horizontal line, the tool passed in as active; index 6, the
        // trend line drawn by hand, must not be ticked with it.
        QVERIFY(plain[5].checked);
        QVERIFY(!plain[6].checked);
        // The reference line entry is listed even when it can't be used, only disabled; undo and
        // clear are left out altogether.
        QVERIFY(!plain.last().enabled);
        const QList<RefMenuEntry> full = kRefMenuItems(std::nullopt, true, true, true);
        QCOMPARE(labelsOf(full).mid(8), (QStringList{"—", "撤", "清", "参考线"}));
        QVERIFY(full.last().enabled);
    }

    // The drawing menu as it opens: its two headings are low lines (28 px) of small text (11 px).
    void theMenuHeadingsAreLow() {
        // The chart is declared before the area, so the area and the overlay it owns are destroyed
        // first, while the chart they point to still exists.
        VlChartController chart(vlPreviewBars(40));
        chart.buildChart(VlTheme::light());
        QWidget area;
        area.resize(800, 500);
        auto* tools = new RefLineToolsOverlay(&chart, 4, std::nullopt, &area);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        auto* pill = tools->findChild<QWidget*>(QStringLiteral("ref-menu"));
        QVERIFY(pill);
        QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
        QCoreApplication::processEvents();
        // The click returns with the menu still open, so it can be looked up and measured here
        // without a nested event loop.
        auto* menu = tools->findChild<QMenu*>(QStringLiteral("ref-menu-popup"));
        QVERIFY(menu && menu->isVisible());
        QStringList headings;
        for (QAction* action : menu->actions()) {
            // Only the two headings carry a full-width bracket, which tells them apart from the
            // entries that do something.
            if (!action->text().contains(QStringLiteral("（"))) continue;
            headings << action->text();
            QCOMPARE(menu->actionGeometry(action).height(), 28);
            QVERIFY(!action->isEnabled());
        }
        QCOMPARE(headings, (QStringList{"自动落点（放好再拖）", "手画（自己点位置）"}));
        for (VlTextLabel* text : menu->findChildren<VlTextLabel*>()) QCOMPARE(text->textFont().pixelSize(), 11);
        // A popup left open would go on taking mouse and keyboard input until it is destroyed.
        menu->close();
    }

    // Choosing the tool that is already active puts it away, so the same action both starts and
    // ends drawing by hand.
    void handDrawingToggles() {
        VlChartController chart(vlPreviewBars(40));
        performRefToolAction(chart, RefToolAction::drawHLine, 10);
        QCOMPARE(chart.drawTool(), VlDrawTool::hLine);
        performRefToolAction(chart, RefToolAction::drawHLine, 10);
        QCOMPARE(chart.drawTool(), std::nullopt);
    }

    void homeRowFollowsTheChart() {
        VlChartController chart(vlPreviewBars(40));
        chart.buildChart(VlTheme::light());  // drawings live in the built chart
        QWidget area;
        area.resize(800, 500);
        auto* tools = new RefLineToolsOverlay(&chart, 4, std::nullopt, &area);
        area.show();
        QVERIFY(!tools->compact());
        // Undo isn't hidden but doesn't exist until there is a drawing, so the test looks for the
        // widget itself and not for its visibility.
        QVERIFY(!tools->findChild<QWidget*>(QStringLiteral("ref-undo")));
        QVERIFY(!test::findByKey<QAbstractButton>(tools, QStringLiteral("ref-line"))->isEnabled());  // no price yet
        // QRect::right() is one less than x plus width, hence the + 1. The row ends 66 px before
        // the edge of the area, at 734.
        QCOMPARE(tools->geometry().right() + 1, 800 - 66);
        QCOMPARE(tools->y(), 4);

        tools->setCurrentPrice(12.5);
        test::findByKey<QAbstractButton>(tools, QStringLiteral("ref-line"))->click();
        // The click changes which buttons the row has. Queued work runs first; the deferred
        // deletes are then sent by hand, because processEvents alone may leave them waiting and
        // findChild would still find the old buttons.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(chart.refLineCount(), 1);
        QVERIFY(tools->findChild<QWidget*>(QStringLiteral("ref-undo")));
        test::findByKey<QAbstractButton>(tools, QStringLiteral("ref-clear"))->click();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(chart.refLineCount(), 0);
        QVERIFY(!tools->findChild<QWidget*>(QStringLiteral("ref-undo")));
    }

    // The home row: its buttons side by side, 4 px only after the menu pill.
    void theHomeRowLeaves4pxAfterThePillOnly() {
        VlChartController chart(vlPreviewBars(40));
        chart.buildChart(VlTheme::light());
        QWidget area;
        area.resize(800, 500);
        auto* tools = new RefLineToolsOverlay(&chart, 4, std::nullopt, &area);
        // Must come before the click: without a price the button is disabled, and click() does
        // nothing on a disabled button.
        tools->setCurrentPrice(12.5);
        area.show();
        test::findByKey<QAbstractButton>(tools, QStringLiteral("ref-line"))->click();  // a drawing: undo and clear show
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A second round once the old buttons are gone, so that the layout has placed the
        // remaining ones before they are measured.
        QCoreApplication::processEvents();
        QStringList gaps;
        QWidget* before = nullptr;
        for (const char* key : {"ref-undo", "ref-clear", "ref-menu", "ref-line"}) {
            QWidget* w = tools->findChild<QWidget*>(QLatin1String(key));
            QVERIFY2(w, key);
            const int left = w->mapTo(tools, QPoint()).x();
            // The gap is this button's left edge less the right edge of the one before, both in
            // the overlay's coordinates. The first button has none before it, so four buttons give
            // three gaps.
            if (before) gaps << QString::number(left - before->mapTo(tools, QPoint()).x() - before->width());
            before = w;
        }
        QCOMPARE(gaps, (QStringList{"0", "0", "4"}));
    }

    // "参考线" stays the same button as the price comes and goes; its colours fade over 200 ms.
    void theReferenceLineToolFadesAsThePriceComes() {
        // Comes before the overlay so that the fade runs on this clock from the start; the two
        // steps of 100 ms then land exactly on its middle and its end.
        test::ScopedFakeScheduler clock;
        VlChartController chart(vlPreviewBars(40));
        QWidget area;
        area.resize(800, 500);
        auto* tools = new RefLineToolsOverlay(&chart, 4, std::nullopt, &area);
        area.show();
        auto* tool = test::findByKey<RefToolButton>(tools, QStringLiteral("ref-line"));
        QVERIFY(tool && !tool->isEnabled());
        const VlPalette& palette = VlTheme::of(tool).palette();
        QCOMPARE(tool->ink(), palette.faint);
        tools->setCurrentPrice(12.5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The same pointer must come back: a button built anew would have no old colour to fade
        // from. Deferred deletes are flushed first so that a replaced button can't be found in its
        // place.
        QCOMPARE(test::findByKey<RefToolButton>(tools, QStringLiteral("ref-line")), tool);
        QVERIFY(tool->isEnabled());
        clock.advance(100);
        // Halfway through, the ink must differ from both ends; a jump at either the start or the
        // finish would match one of them.
        QVERIFY(tool->ink() != palette.faint && tool->ink() != palette.text);
        clock.advance(100);
        QCOMPARE(tool->ink(), palette.text);
    }
};

QTEST_MAIN(TrainingRefToolsTest)
#include "test_training_ref_tools.moc"
