// Size classes, page frame margins, tile-grid columns and placement, the wrap layout, and text
// measuring.

#include "design/theme/vl_fonts.h"
#include "design/layout/vl_fitted_font.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_page_frame.h"
#include "design/controls/vl_text_label.h"
#include "design/layout/vl_text_measure.h"
#include "design/theme/vl_theme.h"
#include "design/layout/vl_tile_grid.h"
#include "design/layout/vl_wrap.h"
#include "design/nav/vl_page_header.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

using namespace vl;

// Builds small widget trees and metric calls at chosen sizes and compares the resulting
// rectangles, heights and text widths with numbers worked out by hand. Pure calculations are
// called directly, while tests that depend on a real window show it first and then read geometry.
// Text tests measure with the same fonts the widgets use, so they expect ratios and relations, not
// fixed pixel widths. The text scale is the one state shared between tests, held by the theme
// controller and put back after each. The declaration here lets Qt Test carry an Align in a data
// column.
Q_DECLARE_METATYPE(VlWrap::Align)

namespace {

// Prefers `hint` and may be made smaller.
class SizedBox : public QWidget {
public:
    // Only sizeHint() is overridden. A plain QWidget without a layout has no minimum size hint, so
    // the floor for a box is whatever a test sets with setMinimumWidth().
    SizedBox(QSize hint, QWidget* parent) : QWidget(parent), _hint(hint) {}
    QSize sizeHint() const override { return _hint; }

private:
    QSize _hint;
};

}  // namespace

// Qt Test runs the private slots. One ending in _data fills the table for the slot of the same
// name, which then runs once per row. The names and types in QFETCH must match the addColumn
// calls, and each row must stream its values in column order.
class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test and each data row, also after a failed one. Without it a scale of 2.0
    // left by a text test would change the widths measured by the tests after it.
    void cleanup() { VlThemeController::instance().setTextScale(1.0); }

    // The rows sit on both sides of every edge: compact ends at 599, medium runs from 600 to 999,
    // and expanded starts at 1000. The two flags have edges of their own: narrow holds up to 760
    // and wide starts at 1101, so from 761 to 1100 neither is set.
    void sizeClasses_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("sizeClass");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<qreal>("gutter");
        // The enum values travel as int, so VlSizeClass needs no metatype declaration. The test
        // casts its result the same way before comparing.
        const int compact = int(VlSizeClass::compact), medium = int(VlSizeClass::medium),
                  expanded = int(VlSizeClass::expanded);
        QTest::newRow("599") << 599.0 << compact << true << false << 12.0;
        QTest::newRow("600") << 600.0 << medium << true << false << 16.0;
        QTest::newRow("760") << 760.0 << medium << true << false << 16.0;
        QTest::newRow("761") << 761.0 << medium << false << false << 16.0;
        QTest::newRow("999") << 999.0 << medium << false << false << 16.0;
        QTest::newRow("1000") << 1000.0 << expanded << false << false << 16.0;
        QTest::newRow("1100") << 1100.0 << expanded << false << false << 16.0;
        QTest::newRow("1101") << 1101.0 << expanded << false << true << 16.0;
    }
    void sizeClasses() {
        QFETCH(qreal, width);
        QFETCH(int, sizeClass);
        QFETCH(bool, narrow);
        QFETCH(bool, wide);
        QFETCH(qreal, gutter);
        // The height stays at 700 in every row, so only the width can move the result, and it must
        // come back unchanged.
        const VlLayout layout = VlLayout::fromSize(QSizeF(width, 700));
        QCOMPARE(int(layout.sizeClass), sizeClass);
        QCOMPARE(layout.narrow, narrow);
        QCOMPARE(layout.wide, wide);
        QCOMPARE(layout.gutter, gutter);
        QCOMPARE(layout.height, 700.0);
    }

    void layoutOfAWidgetIsItsWindowsAndFollowsResizes() {
        QWidget window;
        auto* child = new QWidget(&window);
        window.resize(599, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window has no layout, so the child keeps its own small size throughout. The wide
        // result after the resize to 1200 can therefore come only from the window's width.
        QCOMPARE(VlLayout::of(child).sizeClass, VlSizeClass::compact);
        QList<VlLayout> seen;
        VlLayout::watch(child, [&](const VlLayout& l) { seen << l; });
        window.resize(1200, 500);
        // The count is read without an event loop pass after resize(), so the callback must have
        // run inside that call. A count of exactly 1 also rules out a first call at registration.
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen.last().wide);
    }

    // A page rebuilds its scroll area under a header that stays: the header follows the area's
    // scroll bar while it lives, and the area's end, whose viewport goes last, is no concern of it.
    // Run under the sanitizers, reading the half-destroyed area is what this catches.
    void headerOutlivesTheAreaItAlignsWith() {
        QWidget page;
        page.resize(800, 400);
        auto* column = new QVBoxLayout(&page);
        auto* header = new VlPageHeader(QStringLiteral("回测"), QString(), &page);
        header->addAction(new QLabel(QStringLiteral("改参数再跑")));
        column->addWidget(header);
        auto* area = new QScrollArea;
        auto* tall = new QWidget;
        tall->setMinimumHeight(2000);
        area->setWidget(tall);
        // The bar is forced on so that it takes its place whatever the content height or the
        // platform's policy, which gives the header something to align with.
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        column->addWidget(area);
        header->alignActionsWith(area);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const int aligned = header->layout()->contentsMargins().right();
        // The right margin must exceed the bar's width, not just equal it: the header keeps some
        // space of its own besides the room for the bar.
        QVERIFY(aligned > area->verticalScrollBar()->width());
        // Deleting the area also takes it out of the column. The resize and the event pass that
        // follow give the header reasons to lay itself out again with the area gone.
        delete area;
        header->resize(header->width() + 10, header->height());
        QCoreApplication::processEvents();
        QVERIFY(header->isVisible());
    }

    // A header's actions stand side by side with no gap between them (a strategy's "改" and
    // "按这个战法练"), the last one 8 px from the header's end.
    void headerActionsStandSideBySide() {
        VlPageHeader header(QStringLiteral("海龟"));
        auto* edit = new QLabel(QStringLiteral("改"));
        auto* train = new QLabel(QStringLiteral("按这个战法练"));
        header.addAction(edit);
        header.addAction(train);
        // The height is asked for after both actions are added, so that the hint can count them.
        header.resize(800, header.sizeHint().height());
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        // QRect::right() is x + width - 1, the last pixel inside. Adding 1 gives the first pixel
        // past the label, so equality means the two touch without a gap or an overlap.
        QCOMPARE(edit->geometry().right() + 1, train->geometry().left());
        QCOMPARE(header.width() - (train->geometry().right() + 1), 8);
    }

    // Pages and sheets make and drop watched widgets while the window keeps its size: a watch and
    // what its callback holds go with the owner, not at some later resize.
    void watchGoesWithItsOwner() {
        // The pointer is moved into the callback, so the watch alone keeps the int alive and the
        // weak pointer tells when the callback is gone.
        auto held = std::make_shared<int>(0);
        const std::weak_ptr<int> watched = held;
        auto* owner = new QWidget;
        VlLayout::watch(owner, [held = std::move(held)](const VlLayout&) { ++*held; });
        // Without this check, a watch that dropped its callback at once would pass too. After the
        // delete no events are processed, so the release may not wait for a later event pass.
        QVERIFY(!watched.expired());
        delete owner;
        QVERIFY(watched.expired());
    }

    // The gutter comes off both sides: 599 - 2 * 12 = 575 and 600 - 2 * 16 = 568. A maximum width
    // includes the gutters, so 800 leaves 768 for the child. Centred in 1200, the 800 block starts
    // at 200 and the child at 200 + 16 = 216. The child has the full height of 400, as there is no
    // margin above or below.
    void pageFrameMargins_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<qreal>("maxWidth");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QRect>("child");
        const int left = Qt::AlignTop | Qt::AlignLeft, centre = Qt::AlignTop | Qt::AlignHCenter;
        QTest::newRow("599: 12 px gutter") << 599 << VlPageFrame::unlimited << left << QRect(12, 0, 575, 400);
        QTest::newRow("600: 16 px gutter") << 600 << VlPageFrame::unlimited << left << QRect(16, 0, 568, 400);
        QTest::newRow("limited, left") << 1200 << 800.0 << left << QRect(16, 0, 768, 400);
        QTest::newRow("limited, centred") << 1200 << 800.0 << centre << QRect(216, 0, 768, 400);
    }
    void pageFrameMargins() {
        QFETCH(int, windowWidth);
        QFETCH(qreal, maxWidth);
        QFETCH(int, alignment);
        QFETCH(QRect, child);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* frame = new VlPageFrame(new QWidget(), maxWidth, Qt::Alignment(alignment));
        layout->addWidget(frame);
        window.resize(windowWidth, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(frame->child()->geometry(), child);
    }

    // At 500 wide the default gutter would be 12; the given 4 replaces it and is not added to it.
    // That leaves 500 - 8 = 492 by 300 - 16 = 284. childRect() is asked directly, so nothing needs
    // to be shown.
    void pageFrameGivenPaddingIsKept() {
        QWidget window;
        window.resize(500, 300);
        VlPageFrame frame(new QWidget(), VlPageFrame::unlimited, Qt::AlignTop | Qt::AlignLeft,
                          QMarginsF(4, 8, 4, 8), &window);
        QCOMPARE(frame.childRect(QSize(500, 300)), QRect(4, 8, 492, 284));
    }

    void tileGridMetrics_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("tileWidth");
        // min 300, max 460, at most 3 columns, spacing 8
        QTest::newRow("no children") << 1000.0 << 0 << 0 << 0.0;
        // Three minimum tiles need 3 * 300 + 2 * 8 = 916, which fits in 1000. The tiles then share
        // what the gaps leave: (1000 - 16) / 3 = 328.
        QTest::newRow("1000 wide, five") << 1000.0 << 5 << 3 << 328.0;
        // Three equal shares would be (2000 - 16) / 3, about 661, so the maximum of 460 holds and
        // the rest of the row stays empty.
        QTest::newRow("2000 wide: recount, capped") << 2000.0 << 5 << 3 << 460.0;
        QTest::newRow("one child far wider than max") << 2000.0 << 1 << 1 << 460.0;
        // The minimum gives way here: there is never less than one column for a child, and it
        // takes the whole 250 instead of overflowing at 300.
        QTest::newRow("narrower than min: one full column") << 250.0 << 4 << 1 << 250.0;
        QTest::newRow("two fit exactly") << 608.0 << 5 << 2 << 300.0;
        // Two tiles at the minimum need 608, one pixel more than there is, and a single column
        // would be 607 wide, past the maximum. Two columns win, so the tiles end up just under the
        // minimum: (607 - 8) / 2 = 299.5.
        QTest::newRow("one too wide: recount by max") << 607.0 << 5 << 2 << 299.5;
        // Three columns would fit, but only two are used for two children. Their shares of (1000 -
        // 8) / 2 = 496 are then held at 460.
        QTest::newRow("few children limit columns") << 1000.0 << 2 << 2 << 460.0;
    }
    void tileGridMetrics() {
        QFETCH(qreal, width);
        QFETCH(int, count);
        QFETCH(int, columns);
        QFETCH(qreal, tileWidth);
        const VlTileGridMetrics m = vlTileGridMetrics(width, count, 300, 460, 3, 8);
        QCOMPARE(m.columns, columns);
        QCOMPARE(m.tileWidth, tileWidth);
    }

    // Each tile keeps its own height at the top of its row; the next row starts 8 below the row's
    // tallest. Only a grid that lines up its tiles' footers stretches a row's tiles to the tallest.
    void tileGridPlacesRowsBelowTallestTile_data() {
        QTest::addColumn<bool>("footers");
        QTest::newRow("own heights") << false;
        QTest::newRow("footers lined up") << true;
    }
    void tileGridPlacesRowsBelowTallestTile() {
        QFETCH(bool, footers);
        QList<QWidget*> tiles;
        // At 1000 wide the grid has three columns, so 80, 120 and 60 form the first row and 50 and
        // 40 the second.
        for (int h : {80, 120, 60, 50, 40}) {
            auto* tile = new QWidget();
            tile->setMinimumHeight(h);
            tiles << tile;
        }
        VlTileGrid grid(tiles, 300, 460, 3, 8);
        // One null entry per tile: no footer is given, yet the call alone is enough to make the
        // tiles of a row equally high.
        if (footers) grid.alignFooters(QList<QWidget*>(tiles.size(), nullptr));
        // The height is the same in both modes, since stretching fills a row up to its tallest
        // tile and never makes the row itself higher.
        QCOMPARE(grid.heightForWidth(1000), 120 + 8 + 50);
        grid.resize(1000, grid.heightForWidth(1000));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(tiles[0]->geometry(), QRect(0, 0, 328, footers ? 120 : 80));
        QCOMPARE(tiles[1]->geometry(), QRect(336, 0, 328, 120));
        QCOMPARE(tiles[2]->geometry(), QRect(672, 0, 328, footers ? 120 : 60));
        QCOMPARE(tiles[3]->geometry(), QRect(0, 128, 328, 50));
        QCOMPARE(tiles[4]->geometry(), QRect(336, 128, 328, footers ? 50 : 40));  // the short last row stays left-aligned
    }

    // Spacing 4 and run spacing 8 throughout.
    void wrapPlacesRuns_data() {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<int>("width");
        QTest::addColumn<VlWrap::Align>("runAlign");
        QTest::addColumn<VlWrap::Align>("crossAlign");
        QTest::addColumn<QList<QRect>>("placed");
        QTest::addColumn<int>("height");
        using A = VlWrap::Align;
        const QList<QSize> three{{40, 20}, {40, 20}, {40, 30}};
        QTest::newRow("one run") << QList<QSize>{{40, 20}, {30, 10}} << 100 << A::start << A::start
                                 << QList<QRect>{{0, 0, 40, 20}, {44, 0, 30, 10}} << 20;
        // 40 + 4 + 40 = 84 fills the width to the last pixel. The gap counts between items only;
        // one after the last item would push it down.
        QTest::newRow("exact fit stays on the line") << three.mid(0, 2) << 84 << A::start << A::start
                                                     << QList<QRect>{{0, 0, 40, 20}, {44, 0, 40, 20}} << 20;
        QTest::newRow("one pixel short wraps") << three.mid(0, 2) << 83 << A::start << A::start
                                               << QList<QRect>{{0, 0, 40, 20}, {0, 28, 40, 20}} << 48;
        // The second run starts at 35 + 8 = 43, below the taller second item and not below the
        // first. The total is 43 + 10 = 53.
        QTest::newRow("next run below the tallest") << QList<QSize>{{40, 20}, {40, 35}, {40, 10}} << 90 << A::start
                                                    << A::start << QList<QRect>{{0, 0, 40, 20}, {44, 0, 40, 35}, {0, 43, 40, 10}}
                                                    << 53;
        // Each run is centred by itself: the first is 84 wide and leaves 6, so it starts at 3; the
        // second is 40 wide and leaves 50, so it starts at 25.
        QTest::newRow("runs centred") << three << 90 << A::center << A::start
                                      << QList<QRect>{{3, 0, 40, 20}, {47, 0, 40, 20}, {25, 28, 40, 30}} << 58;
        QTest::newRow("runs at the end") << three << 90 << A::end << A::start
                                         << QList<QRect>{{6, 0, 40, 20}, {50, 0, 40, 20}, {50, 28, 40, 30}} << 58;
        // The run is 20 high, so the item of 10 moves down by (20 - 10) / 2 = 5.
        QTest::newRow("items centred in their run") << QList<QSize>{{40, 20}, {30, 10}} << 100 << A::start << A::center
                                                    << QList<QRect>{{0, 0, 40, 20}, {44, 5, 30, 10}} << 20;
        // The wide item starts a new run and is cut from 200 to 100. It fills that run, so the
        // next item goes to 28 + 10 + 8 = 46, making 56 in all.
        QTest::newRow("too wide: own run, cut to the line")
            << QList<QSize>{{40, 20}, {200, 10}, {30, 10}} << 100 << A::start << A::start
            << QList<QRect>{{0, 0, 40, 20}, {0, 28, 100, 10}, {0, 46, 30, 10}} << 56;
        // With no items there is no run, so neither a line height nor run spacing may be counted.
        QTest::newRow("nothing") << QList<QSize>{} << 100 << A::start << A::start << QList<QRect>{} << 0;
    }
    void wrapPlacesRuns() {
        QFETCH(QList<QSize>, sizes);
        QFETCH(int, width);
        QFETCH(VlWrap::Align, runAlign);
        QFETCH(VlWrap::Align, crossAlign);
        QFETCH(QList<QRect>, placed);
        QFETCH(int, height);
        QWidget host;
        auto* wrap = new VlWrap(4, 8, &host);
        wrap->setRunAlignment(runAlign);
        wrap->setCrossAlignment(crossAlign);
        QList<QWidget*> boxes;
        for (const QSize& size : sizes) {
            boxes << new SizedBox(size, &host);
            wrap->addWidget(boxes.last());
        }
        QCOMPARE(wrap->heightForWidth(width), height);
        // The host is never shown. Height and geometry are asked for by hand, so the rectangles
        // come from the wrap itself and not from a window's layout pass.
        wrap->setGeometry(QRect(0, 0, width, height));
        for (int i = 0; i < boxes.size(); ++i) QCOMPARE(boxes[i]->geometry(), placed[i]);
    }

    // Items 20 high, spacing 4 and run spacing 8; a stretch of 0 keeps the item's own width.
    void wrapSharesByStretch_data() {
        QTest::addColumn<QList<int>>("hints");
        QTest::addColumn<QList<int>>("minimums");
        QTest::addColumn<QList<int>>("stretches");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QRect>>("placed");
        // The hints play no part in the shares: 100 - 4 = 96 is split 1 to 2 into 32 and 64.
        QTest::newRow("by stretch") << QList<int>{40, 40} << QList<int>{30, 30} << QList<int>{1, 2} << 100
                                    << QList<QRect>{{0, 0, 32, 20}, {36, 0, 64, 20}};
        // The hints with two gaps need 112, but the line breaks by the minimums of the stretched
        // items: 30 + 24 + 30 + 8 = 92 fits. The fixed item keeps its 24, and the other two share
        // 100 - 8 - 24 = 68.
        QTest::newRow("beside one of its own width") << QList<int>{40, 24, 40} << QList<int>{30, 10, 30} << QList<int>{1, 0, 1} << 100
                                                     << QList<QRect>{{0, 0, 34, 20}, {38, 0, 24, 20}, {66, 0, 34, 20}};
        // Of 100 to share, the first would get 25, short of its minimum of 50. It keeps 50 and
        // leaves the sharing, and the second gets the remaining 50 instead of 75.
        QTest::newRow("a share short of the minimum keeps it, the rest shared again")
            << QList<int>{40, 40} << QList<int>{50, 10} << QList<int>{1, 3} << 104 << QList<QRect>{{0, 0, 50, 20}, {54, 0, 50, 20}};
        // 102 - 8 = 94 does not divide by three. The first two get 31 and the last 32, so the run
        // ends exactly at the right edge.
        QTest::newRow("the last takes what rounding leaves") << QList<int>{40, 40, 40} << QList<int>{10, 10, 10} << QList<int>{1, 1, 1} << 102
                                                             << QList<QRect>{{0, 0, 31, 20}, {35, 0, 31, 20}, {70, 0, 32, 20}};
        QTest::newRow("minimums that fit stay on the line") << QList<int>{40, 40} << QList<int>{50, 50} << QList<int>{1, 1} << 104
                                                            << QList<QRect>{{0, 0, 50, 20}, {54, 0, 50, 20}};
        // The minimums need 104, one more than there is. Each item then has a run to itself and
        // stretches over all 103.
        QTest::newRow("wraps below the minimums") << QList<int>{40, 40} << QList<int>{50, 50} << QList<int>{1, 1} << 103
                                                  << QList<QRect>{{0, 0, 103, 20}, {0, 28, 103, 20}};
    }
    void wrapSharesByStretch() {
        QFETCH(QList<int>, hints);
        QFETCH(QList<int>, minimums);
        QFETCH(QList<int>, stretches);
        QFETCH(int, width);
        QFETCH(QList<QRect>, placed);
        QWidget host;
        auto* wrap = new VlWrap(4, 8, &host);
        QList<QWidget*> boxes;
        for (int i = 0; i < hints.size(); ++i) {
            boxes << new SizedBox(QSize(hints[i], 20), &host);
            boxes.last()->setMinimumWidth(minimums[i]);
            wrap->addWidget(boxes.last(), stretches[i]);
        }
        const int height = wrap->heightForWidth(width);
        // The rows have no height column: the last box's bottom edge gives it. QRect::bottom() is
        // the last row inside, hence the + 1.
        QCOMPARE(height, placed.last().bottom() + 1);
        wrap->setGeometry(QRect(0, 0, width, height));
        for (int i = 0; i < boxes.size(); ++i) QCOMPARE(boxes[i]->geometry(), placed[i]);
    }

    // A hidden item takes no room; the host widget asks for the height its width needs, margins
    // included; an item whose height follows its width gets the height for the cut width.
    void wrapHostFollowsItsWidth() {
        QWidget host;
        auto* wrap = new VlWrap(4, 8, &host);
        wrap->setContentsMargins(2, 3, 2, 5);
        auto* first = new QWidget(&host);
        first->setFixedSize(40, 20);
        auto* hidden = new QWidget(&host);
        hidden->setFixedSize(40, 20);
        hidden->hide();
        auto* text = new QLabel(QStringLiteral("一段会在窄处折行的说明文字，一段会在窄处折行的说明文字"), &host);
        text->setWordWrap(true);
        wrap->addWidget(first);
        wrap->addWidget(hidden);
        wrap->addWidget(text);

        QVERIFY(host.hasHeightForWidth());
        const int oneLine = text->heightForWidth(text->sizeHint().width());
        // Makes sure the text really is higher at 100 than at its preferred width. Otherwise the
        // sums below would hold even if the height were taken for the wrong width.
        QVERIFY(text->heightForWidth(100) > oneLine);
        // The side margins take 4 of the 104, so the text is measured at 100. The sum runs from
        // top to bottom: top margin, the 20 high item, run spacing, text, bottom margin.
        QCOMPARE(vlWantedHeight(&host, 104), 3 + 20 + 8 + text->heightForWidth(100) + 5);
        host.resize(104, vlWantedHeight(&host, 104));
        // The host is not shown, so the layout pass is run by hand before the geometry is read.
        wrap->activate();
        QCOMPARE(text->geometry(), QRect(2, 31, 100, text->heightForWidth(100)));
        // The floor is one run: it never asks for more height than some width needs.
        QCOMPARE(wrap->minimumSize(),
                 QSize(std::max(40, wrap->itemAt(2)->minimumSize().width()) + 4, wrap->sizeHint().height()));
    }

    // Two items sharing their run by stretch beside one of its own width, 100 wide: all three take
    // two runs, the two alone one. The host sits in a column of a widget in the window's column.
    // An item shown or hidden reaches every layout up to the window at once, so the window's next
    // pass already gives the host the height its runs will take.
    void wrapHostsLayoutsHearOfAShownOrHiddenItem_data() {
        QTest::addColumn<bool>("shownBefore");
        QTest::newRow("hidden: one run") << true;
        QTest::newRow("shown: two runs") << false;
    }
    void wrapHostsLayoutsHearOfAShownOrHiddenItem() {
        QFETCH(bool, shownBefore);
        QWidget window;
        auto* outer = new QVBoxLayout(&window);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* middle = new QWidget;
        auto* inner = new QVBoxLayout(middle);
        inner->setContentsMargins(0, 0, 0, 0);
        auto* host = new QWidget;
        auto* wrap = new VlWrap(4, 8, host);
        for (int i = 0; i < 2; ++i) {
            auto* shared = new SizedBox(QSize(40, 20), host);
            shared->setMinimumWidth(40);
            wrap->addWidget(shared, 1);
        }
        auto* own = new SizedBox(QSize(30, 20), host);
        // Set before the window is shown: an explicit hide is kept when the parents appear, while
        // an item not hidden appears with them.
        own->setVisible(shownBefore);
        wrap->addWidget(own);
        inner->addWidget(host);
        outer->addWidget(middle);
        // The stretch takes the spare height of the 200 high window, so the middle widget gets
        // only the height it wants.
        outer->addStretch();
        window.resize(100, 200);
        window.show();
        const int oneRun = 20;
        const int twoRuns = 20 + 8 + 20;
        // All three need 40 + 4 + 40 + 4 + 30 = 118 and break at 100; the two shared ones need 84
        // and fit. Asking here also gives the layouts a chance to store a height that the change
        // below must make stale.
        QCOMPARE(outer->totalHeightForWidth(100), shownBefore ? twoRuns : oneRun);

        own->setVisible(!shownBefore);
        const int after = shownBefore ? oneRun : twoRuns;
        QCOMPARE(wrap->heightForWidth(100), after);
        // No events run between the change and this question, so the outer layout must already
        // have dropped its old height, through the inner layout in between.
        QCOMPARE(outer->totalHeightForWidth(100), after);
        outer->activate();
        QCOMPARE(middle->height(), after);
    }

    void widestTextGrowsWithTextScale() {
        const QStringList texts = {QStringLiteral("日线"), QStringLiteral("五分钟线"), QStringLiteral("周")};
        QCOMPARE(vlWidestText(nullptr, {}, vlFont(14)), 0.0);
        const qreal plain = vlWidestText(nullptr, texts, vlFont(14));
        // The result must be the advance of the longest entry, which stands in the middle of the
        // list, so taking the first or the last would fail.
        QCOMPARE(plain, QFontMetricsF(vlFont(14)).horizontalAdvance(QStringLiteral("五分钟线")));
        VlThemeController::instance().setTextScale(1.5);
        // The bound of 1.4 instead of 1.5 leaves room for rounding in font sizes and glyph
        // advances.
        QVERIFY(vlWidestText(nullptr, texts, vlFont(14)) > plain * 1.4);
    }

    void textLabelsFollowTheTextScale() {
        VlTextLabel label(QStringLiteral("训练记录"), vlFont(14), &VlPalette::text);
        const int before = label.sizeHint().width();
        VlThemeController::instance().setTextScale(1.5);
        VlThemeController::instance().setTextScale(1.2);
        VlThemeController::instance().setTextScale(1.0);
        // Each new scale has to be applied to the font the label was made with. Scaling the
        // current size step by step could gather rounding on the way from 1.5 through 1.2 to 1.0.
        QCOMPARE(label.sizeHint().width(), before);  // no drift after going back
        VlThemeController::instance().setTextScale(2.0);
        QVERIFY(label.sizeHint().width() > before * 1.8);
    }

    // The wrapped lines are kept per width: a new text, a new width or a new text scale must not
    // show the old lines.
    void textLabelLinesFollowTextWidthAndScale() {
        VlTextLabel label(QStringLiteral("短"), vlFont(14), &VlPalette::text);
        const int oneLine = label.heightForWidth(80);
        // This read at 80 can fill the stored lines. The longer text is then asked for at the same
        // width, so the width alone cannot tell that they are out of date.
        QCOMPARE(label.layoutLines(80), QStringList{QStringLiteral("短")});
        label.setText(QStringLiteral("一段要折成好几行才放得下的比较长的文字"));
        QVERIFY(label.layoutLines(80).size() > 1);
        QVERIFY(label.heightForWidth(80) > oneLine);
        QCOMPARE(label.layoutLines(2000).size(), 1);
        // Width 80 is read again after 2000, so a single line kept from the wide read must not
        // come back. This count is also the reference for the scale changes below.
        const int wide = label.layoutLines(80).size();
        VlThemeController::instance().setTextScale(2.0);
        QVERIFY(label.layoutLines(80).size() > wide);
        VlThemeController::instance().setTextScale(1.0);
        QCOMPARE(label.layoutLines(80).size(), wide);
    }

    // Contents margins count around the text: in the size hints, in the height at a width (the
    // text wraps in what the margins leave) and where the text is drawn.
    void textLabelMarginsAddRoom_data() {
        QTest::addColumn<int>("alignment");
        QTest::newRow("left") << int(Qt::AlignLeft);
        QTest::newRow("centred") << int(Qt::AlignHCenter);
        QTest::newRow("right") << int(Qt::AlignRight);
    }
    void textLabelMarginsAddRoom() {
        QFETCH(int, alignment);
        const QString text = QStringLiteral("一段要折成好几行才放得下的文字");
        VlTextLabel plain(text, vlFont(14), &VlPalette::text);
        VlTextLabel padded(text, vlFont(14), &VlPalette::text);
        for (VlTextLabel* label : {&plain, &padded}) label->setAlignment(Qt::Alignment(alignment));
        // All four sides differ, so swapped sides would show. They add 5 + 7 = 12 to the width and
        // 2 + 3 = 5 to the height, the numbers used below.
        padded.setContentsMargins(5, 2, 7, 3);
        QCOMPARE(padded.sizeHint(), plain.sizeHint() + QSize(12, 5));
        QCOMPARE(padded.minimumSizeHint().height(), plain.minimumSizeHint().height() + 5);
        QCOMPARE(padded.heightForWidth(80 + 12), plain.heightForWidth(80) + 5);
        QVERIFY(plain.heightForWidth(80) > plain.heightForWidth(2000));  // wrapped, in the room the margins leave
        plain.resize(80, plain.heightForWidth(80));
        padded.resize(80 + 12, padded.heightForWidth(80 + 12));
        // Finds the smallest rectangle around everything the label paints. Rendering with no flags
        // onto a transparent image leaves out the window background, so pixels with any alpha come
        // from the label's own painting.
        const auto inkBox = [](QWidget& label) {
            QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            label.render(&image, QPoint(), QRegion(), {});
            QRect box;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 0) box |= QRect(x, y, 1, 1);
            return box;
        };
        // Both labels have 80 for the text, so the drawing moves by the left and top margins
        // alone, whatever the alignment. Aligning in the full 92 would instead move centred text
        // by 6 and right-aligned text by 12.
        QCOMPARE(inkBox(padded), inkBox(plain).translated(5, 2));
    }

    // A text that is shrunk to fit is never wider than its room, whatever the room: it is never
    // cut, so an overflow would lose its end.
    void fittedTextNeverRunsPastItsWidth_data() {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("text");
        QTest::newRow("page title 17") << vlFont(17, 700) << QStringLiteral("ETF 分钟 · 双盲 A · 盘中急跌之后的反抽能不能追 · 第二轮复习");
        QTest::newRow("figure 26") << vlNumFont(26, 600) << QStringLiteral("+12,345.67 (+12.35%)");
        QTest::newRow("figure 12") << vlNumFont(12) << QStringLiteral("-1,234,567.89");
    }
    void fittedTextNeverRunsPastItsWidth() {
        QFETCH(QFont, font);
        QFETCH(QString, text);
        const qreal full = QFontMetricsF(font).horizontalAdvance(text);
        // Tries each whole pixel from a third of the natural width up to the full width, since
        // rounding of glyph advances can make one width fail between two that pass.
        for (int width = qCeil(full / 3); width <= qCeil(full); ++width) {
            const QFont fitted = vlFittedFont(font, text, width);
            QVERIFY2(QFontMetricsF(fitted).horizontalAdvance(text) <= width,
                     qPrintable(QStringLiteral("%1 px at %2 px wide").arg(fitted.pixelSize()).arg(width)));
            QVERIFY(fitted.pixelSize() <= font.pixelSize());
            // and no larger size would have fitted
            QFont larger = fitted;
            larger.setPixelSize(fitted.pixelSize() + 1);
            // Keeps the fit from being too small: one pixel size more must either reach the font's
            // own size, which is the upper limit, or run past the width.
            QVERIFY(larger.pixelSize() >= font.pixelSize() || QFontMetricsF(larger).horizontalAdvance(text) > width);
        }
        // With room to spare the whole font must come back unchanged, not only its size. The extra
        // pixel keeps the comparison off the exact edge.
        QCOMPARE(vlFittedFont(font, text, full + 1), font);
    }

    void linesHeightCountsLineSpacing() {
        const QFont font = vlFont(14);
        const QFontMetricsF metrics(font);
        QCOMPARE(vlLinesHeight(nullptr, font, 1), metrics.height());
        // Line spacing counts between lines only, so two lines are one spacing plus one plain
        // height, not two spacings. The tolerance of under a pixel allows for rounding.
        QVERIFY(qAbs(vlLinesHeight(nullptr, font, 2) - (metrics.lineSpacing() + metrics.height())) < 1.0);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included here, after the
// class definition.
QTEST_MAIN(LayoutTest)
#include "test_layout.moc"
