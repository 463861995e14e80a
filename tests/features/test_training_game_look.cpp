// How the game's own parts look: figures in the number face, the stat cells' height and captions,
// the fill list's lines, the bracket row, the slider's handle, the chart's rounded frame, key caps
// over the buttons' corners, the reason hint above its chip, the speed and preset chips, the
// indicator chips, and the key list and pattern facts sheets.

#include <QtTest>

#include "app/lesson_link_slot.h"
#include "design/controls/vl_option_chip.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_fonts.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "design/theme/vl_toolkit_style.h"
#include "features/training/state/review_providers.h"
#include "features/training/ui/chart_legend.h"
#include "features/training/ui/game/help_sheets.h"
#include "features/training/ui/game/ledger_parts.h"
#include "features/training/ui/game/live_fields.h"
#include "features/training/ui/game/reason_row.h"
#include "features/training/ui/game/training_keys.h"
#include "features/training/ui/game/training_widgets.h"
#include "features/training/ui/indicator_bar.h"
#include "features/training/ui/intraday_panel.h"
#include "support/find_by_key.h"
#include "support/provider_fixture.h"
#include "support/task_probe.h"
#include "fake_game_host.h"

#include <QApplication>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

using namespace vl;
using namespace vl::test;

namespace {

enum class Part { pnl, liquidation, days, fills, bracket, slider };

// A ledger part of `view`, built as the panel builds it.
QWidget* partOf(Part part, const SessionView& view, LiveFields& fields) {
    const GameMoment moment{&view, false};
    QWidget* shown = nullptr;
    switch (part) {
        case Part::pnl: return pnlCard(moment, fields);
        case Part::liquidation: return liquidationBar(moment, fields);
        case Part::days: return dayStrip(moment, fields);
        case Part::fills: return fillList(view.fills, view.priceDigits(), false, [] {});
        case Part::bracket: return bracketRow(view, false, [] {}, [] {});
        case Part::slider: return positionSlider(moment, 0.5, [](double) {}, fields, &shown);
    }
    return nullptr;
}

// The font `text` is drawn in within `part`: a label's, or that of a run of a line of runs.
std::optional<QFont> fontOf(const QWidget* part, const QString& text) {
    for (const VlTextLabel* label : part->findChildren<VlTextLabel*>())
        if (label->text() == text) return label->textFont();
    for (const TrFitRuns* line : part->findChildren<TrFitRuns*>())
        for (const TrFitRuns::Run& run : line->runs())
            if (run.text == text) return run.font;
    return std::nullopt;
}

bool isNumberFace(const QFont& font, int px, int weight) {
    return font.families().value(0) == vlLoadNumberFont() && font.pixelSize() == px && font.weight() == weight;
}

QColor pixelAt(QWidget* w, QPoint at) { return w->grab().toImage().pixelColor(at); }

bool near(const QColor& a, const QColor& b, int tolerance = 12) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance && qAbs(a.blue() - b.blue()) <= tolerance;
}

// A link slot that shows `link` (or nothing), with the room around it the ask gives.
class FakeLessonLink : public LessonLinkSlot {
public:
    FakeLessonLink(bool withLink, int gapAbove, int gapBelow = 0) : _withLink(withLink) {
        setGaps(gapAbove, gapBelow);
        refresh();
    }

private:
    QWidget* build() override { return _withLink ? new QLabel(QStringLiteral("这个形态在第 3 课讲过")) : nullptr; }
    bool _withLink;
};

}  // namespace

class TrainingGameLook : public QObject, protected ProviderFixture {
    Q_OBJECT

private slots:
    void init() { setUpProviders(); }
    void cleanup() { tearDownProviders(); }

    // Every figure of the ledger in the number face, at the size and weight of its text.
    void ledgerFiguresTakeTheNumberFace_data() {
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("weight");
        QTest::newRow("the verdict against holding") << int(Part::pnl) << R"({"hold_return_pct":1.0,"equity":102000})"
                                                     << "领先 1.00%" << 600;
        QTest::newRow("the seeded note") << int(Part::pnl) << R"({"qty":100,"seeded_entry":{"bar_index":0,"price":10,"qty":100}})"
                                         << "开局就持有 · 第 1 根接手 100 股 @10.00" << 400;
        QTest::newRow("the liquidation price") << int(Part::liquidation) << R"({"qty":100,"last_close":60,"liquidation_price":50})"
                                               << "50.00" << 600;
        QTest::newRow("a day strip value") << int(Part::days) << R"({"holding_days":17})" << "17" << 600;
        QTest::newRow("the fills footer")
            << int(Part::fills)
            << R"({"fills":[{"bar_index":0,"side":"buy","qty":100,"price":10},{"bar_index":1,"side":"sell","qty":100,"price":10},
                {"bar_index":2,"side":"buy","qty":100,"price":10},{"bar_index":3,"side":"sell","qty":100,"price":10},
                {"bar_index":4,"side":"buy","qty":100,"price":10},{"bar_index":5,"side":"sell","qty":100,"price":10},
                {"bar_index":6,"side":"buy","qty":100,"price":10}]})"
            << "上面还有 1 笔 —— 点开看全部 7 笔" << 400;
        QTest::newRow("a bracket level") << int(Part::bracket) << R"({"qty":100,"avg_cost":10,"take_profit":12.5})" << "12.50" << 600;
        QTest::newRow("an order size") << int(Part::slider) << R"({"max_buy_qty":1000})" << "500 股" << 600;
    }
    void ledgerFiguresTakeTheNumberFace() {
        QFETCH(int, part);
        QFETCH(QString, view);
        QFETCH(QString, text);
        QFETCH(int, weight);
        const SessionView v = sessionOf(view.toUtf8().constData());
        LiveFields fields;
        std::unique_ptr<QWidget> shown(partOf(Part(part), v, fields));
        const std::optional<QFont> font = fontOf(shown.get(), text);
        QVERIFY2(font, qPrintable(text));
        QVERIFY2(isNumberFace(*font, 12, weight), qPrintable(font->toString()));
    }

    // The legend's figures, the minute panel's values, and the speed chips' labels.
    void chartAndSpeedFiguresTakeTheNumberFace() {
        VlBarReadout readout;
        readout.open = readout.high = readout.low = readout.close = 10;
        readout.barNumber = 12;
        const ChartLegendStyle& legend = vlStyle<ChartLegendStyle>();
        const QList<LegendItem> items = legendReadoutItems(readout, std::nullopt, legend);
        QCOMPARE(plainText(items.value(0).spans), QStringLiteral("第 12 根 #12"));
        QVERIFY(isNumberFace(items[0].spans[1].font, 12, 600));      // "#12"
        QVERIFY(isNumberFace(items.value(1).spans.value(1).font, 12, 600));  // the open
        VlLegendEntry ma;
        ma.name = QStringLiteral("MA5");
        ma.value = 10.25;
        ma.color = Qt::red;
        const LegendItem entry = legendEntryItem(ma, legend);
        QVERIFY(!isNumberFace(entry.spans[0].font, 12, 600));
        QVERIFY(isNumberFace(entry.spans[1].font, 12, 400));
        IntradayView minutes;
        minutes.prevClose = 10;
        minutes.bars = {IntradayBar{QStringLiteral("09:31"), 10, 10.8, 9.9, 10.5, 1200, std::nullopt}};
        const SpanRun minuteLine = intradayReadout(minutes, std::nullopt, vlStyle<IntradayPanelStyle>());
        QCOMPARE(minuteLine.value(1).text, QStringLiteral("10.50"));  // "收 10.50"
        QVERIFY(!isNumberFace(minuteLine[0].font, 12, 600));
        QVERIFY(isNumberFace(minuteLine[1].font, 12, 600));
        QVERIFY(isNumberFace(trSpeedChipStyle().font, 12, 400));
        QVERIFY(isNumberFace(trSpeedChipStyle().fontSelected, 12, 600));
    }

    // Every stat cell is its caption and its value high, 2 px of room, 8 px of margin above and
    // below and its two 1 px borders; the caption is the small label style (12 px, spacing 0.6).
    void statCellsAreAsTallAsTheirText() {
        const SessionView v = sessionOf(R"({"qty":300,"sellable":300})");
        LiveFields fields;
        std::unique_ptr<QWidget> grid(statGrid(GameMoment{&v, false}, fields));
        grid->resize(320, grid->sizeHint().height());
        grid->show();
        QCoreApplication::processEvents();
        const QList<TrBox*> cells = grid->findChildren<TrBox*>();
        QCOMPARE(cells.size(), 4);
        for (TrBox* cell : cells) {
            const QList<VlTextLabel*> texts = cell->findChildren<VlTextLabel*>();
            QCOMPARE(texts.size(), 2);
            const QFont caption = texts[0]->textFont();
            QCOMPARE(caption.pixelSize(), 12);
            QVERIFY(qAbs(caption.letterSpacing() - 0.6) < 0.01);
            QCOMPARE(caption.letterSpacingType(), QFont::AbsoluteSpacing);
            QCOMPARE(cell->height(), texts[0]->sizeHint().height() + texts[1]->sizeHint().height() + 2 + 16 + 2);
        }
    }

    // A line between each two fills, none above the first or below the last.
    void fillsAreSeparatedByLines_data() {
        QTest::addColumn<int>("fills");
        QTest::addColumn<int>("lines");
        QTest::newRow("one fill") << 1 << 0;
        QTest::newRow("three fills") << 3 << 2;
        QTest::newRow("seven fills: six shown") << 7 << 5;
    }
    void fillsAreSeparatedByLines() {
        QFETCH(int, fills);
        QFETCH(int, lines);
        QList<TrainFill> list;
        for (int i = 0; i < fills; ++i) list.append(sessionOf(R"({"fills":[{"bar_index":0,"side":"buy","qty":100,"price":10}]})").fills[0]);
        std::unique_ptr<QWidget> box(fillList(list, {}, false, [] {}));
        int shown = 0;
        for (QWidget* w : box->findChildren<QWidget*>()) shown += dynamic_cast<TrDivider*>(w) != nullptr;
        QCOMPARE(shown, lines);
    }

    // The slider's handle is drawn in the accent, like its filled part, in both themes.
    void theSliderHandleIsInTheAccent_data() {
        QTest::addColumn<VlBrightness>("brightness");
        QTest::newRow("light") << VlBrightness::light;
        QTest::newRow("dark") << VlBrightness::dark;
    }
    void theSliderHandleIsInTheAccent() {
        QFETCH(VlBrightness, brightness);
        const VlBrightness before = VlThemeController::instance().brightness();
        VlThemeController::instance().setBrightness(brightness);
        const auto restore = qScopeGuard([before] { VlThemeController::instance().setBrightness(before); });
        QWidget holder;
        auto* slider = new TrAccentSlider(&holder);
        slider->setRange(1, 10);
        slider->setValue(5);
        slider->resize(240, 30);
        holder.show();
        QCoreApplication::processEvents();
        const QColor accent = VlTheme::of(slider).palette().accent;
        QVERIFY(near(pixelAt(slider, slider->handleRect().center()), accent));
    }

    // The chart's box is rounded at the theme's medium radius and what it holds is cut to it.
    void theChartFrameIsRoundedAndClipped() {
        QWidget page;
        page.setAutoFillBackground(false);
        auto* frame = new TrChartFrame(&page);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(1, 1, 1, 1);
        auto* chart = new QWidget;
        chart->setAutoFillBackground(true);
        QPalette red = chart->palette();
        red.setColor(QPalette::Window, Qt::red);
        chart->setPalette(red);
        layout->addWidget(chart);
        frame->resize(300, 200);
        page.resize(300, 200);
        page.show();
        QCoreApplication::processEvents();
        const qreal radius = VlTheme::of(frame).brMd();
        QVERIFY(radius >= 8);
        const QImage image = frame->grab().toImage();
        const QColor bg = VlTheme::of(frame).palette().bg;
        for (const QPoint corner : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 199), QPoint(299, 199), QPoint(1, 1)})
            QVERIFY2(near(image.pixelColor(corner), bg), qPrintable(image.pixelColor(corner).name() + QLatin1Char(' ') + bg.name()));
        QVERIFY(near(image.pixelColor(150, 100), Qt::red));
        QVERIFY(near(image.pixelColor(qRound(radius) + 2, 100), Qt::red));
    }

    // A key cap stands over the button's top right corner, half outside it, drawn above the button
    // and not by it, also on a button too narrow to hold it beside its label.
    void theKeyCapStandsOverTheCorner_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("secondary");
        QTest::newRow("a filled button") << 160 << false;
        QTest::newRow("an outlined button") << 160 << true;
        QTest::newRow("a narrow button") << 52 << false;
    }
    void theKeyCapStandsOverTheCorner() {
        QFETCH(int, width);
        QFETCH(bool, secondary);
        if (!kHasHardwareKeyboard) QSKIP("key caps show only with a hardware keyboard");
        QWidget window;
        auto* page = new QVBoxLayout(&window);
        page->setContentsMargins(0, 0, 0, 0);
        auto* tier = new QWidget;  // the button at its very top: no part of the page holds the cap whole
        page->addWidget(tier);
        auto* column = new QVBoxLayout(tier);
        column->setContentsMargins(0, 0, 0, 0);
        auto* button = new TrActionButton(QStringLiteral("买入"), std::nullopt, secondary, QStringLiteral("B"), QStringLiteral("order-buy"));
        button->setFixedWidth(width);
        column->addWidget(button, 0, Qt::AlignLeft | Qt::AlignTop);
        window.resize(300, 100);
        window.show();
        QCoreApplication::processEvents();
        QWidget* cap = button->keyCap();
        QVERIFY(cap);
        QVERIFY(cap->isVisible());
        QVERIFY(!button->isAncestorOf(cap));
        // Within the page, never on the window itself, where it would stand above a sheet opened
        // over the page.
        QCOMPARE(cap->parentWidget(), tier);
        const QRect inButton(cap->mapTo(&window, QPoint()) - button->mapTo(&window, QPoint()), cap->size());
        QVERIFY2(inButton.top() < 0 && inButton.bottom() > 0, "across the top edge");
        QVERIFY2(inButton.left() < button->width() && inButton.right() >= button->width(), "across the right edge");
        // It goes where the button goes.
        button->hide();
        QVERIFY(!cap->isVisible());
    }

    // A reason's hint shows above its chip, not under the pointer.
    void theReasonHintShowsAboveTheChip() {
        QWidget window;
        auto* chip = new ReasonChip(TrainReason{QStringLiteral("r1"), QStringLiteral("突破"), QStringLiteral("放量站上前高"), ReasonSide::open},
                                    ReasonChipLook{}, std::nullopt, false, [] {}, &window);
        chip->move(100, 300);
        window.resize(400, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint inside = chip->rect().center();
        QHelpEvent help(QEvent::ToolTip, inside, chip->mapToGlobal(inside));
        QApplication::sendEvent(chip, &help);
        QWidget* tip = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (VlToolkitStyle::isTooltip(w) && w->isVisible()) tip = w;
        QVERIFY(tip);
        const int chipTop = chip->mapToGlobal(QPoint()).y();
        const QRect box = tip->geometry().marginsRemoved(vlStyle<VlTooltipStyle>().shadowRoom);  // the box round the text
        QVERIFY2(box.bottom() < chipTop, qPrintable(QStringLiteral("tip ends at %1, chip starts at %2").arg(box.bottom()).arg(chipTop)));
        const int chipMiddle = chip->mapToGlobal(inside).x();
        QVERIFY(box.left() <= chipMiddle && chipMiddle <= box.right());
        tip->hide();
    }

    // A speed chip is its widest label at 12 px 600 and 18 wide; selected it is filled with the
    // accent at 14 % and outlined in the accent, otherwise labelled in the muted colour.
    void theSpeedChipsLook() {
        const VlChipStyle& st = trSpeedChipStyle();
        VlOptionChip chip(QStringLiteral("0.25s"), false, {}, &trSpeedChipStyle);
        QCOMPARE(chip.sizeHint().width(), qCeil(QFontMetricsF(st.fontSelected).horizontalAdvance(QStringLiteral("0.25s")) + 18));
        const VlPalette& palette = VlTheme::of(&chip).palette();
        QCOMPARE(st.bgSelected.rgb(), palette.accent.rgb());
        QVERIFY(qAbs(st.bgSelected.alphaF() - 0.14) < 0.005);
        QCOMPARE(st.borderSelected, palette.accent);
        QCOMPARE(st.text, palette.muted);
        QCOMPARE(st.textSelected, palette.accent);
    }

    // An unusable bracket preset is labelled faint and struck through; a usable one muted.
    void theBracketPresetsLook() {
        const VlChipStyle& st = trPresetChipStyle();
        QWidget holder;
        const VlPalette& palette = VlTheme::of(&holder).palette();
        QCOMPARE(st.text, palette.muted);
        QCOMPARE(st.textDisabled, palette.faint);
        QVERIFY(!st.font.strikeOut());
        QVERIFY(st.fontDisabled.strikeOut());
        QCOMPARE(st.font.pixelSize(), 12);
    }

    // An indicator chip is its label as drawn now and 12 each side: bolder, and so wider, only
    // while selected.
    void indicatorChipsAreMeasuredAtTheirWeight() {
        IndicatorBarInputs in;
        in.maxHeight = 600;
        in.periods = vlDailyPeriods();
        in.onPeriod = [](VlPeriod) {};
        in.overlays = {VlOverlay::ma};
        in.onOverlays = [](QList<VlOverlay>) {};
        in.onSub = [](VlSubIndicator) {};
        IndicatorBar bar(in);
        bar.resize(600, 300);
        bar.show();
        findByKey<QAbstractButton>(&bar, QStringLiteral("bar-group-overlay"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* ma = findByKey<QAbstractButton>(&bar, QStringLiteral("bar-chip-ma"));
        auto* ema = findByKey<QAbstractButton>(&bar, QStringLiteral("bar-chip-ema"));
        QVERIFY(ma && ema);
        const QFont regular = trStyle().f12, strong = trStyle().f12Strong;  // 12 px text, 400 and 600
        QCOMPARE(ema->sizeHint().width(), qCeil(QFontMetricsF(regular).horizontalAdvance(QStringLiteral("EMA")) + 24));
        QCOMPARE(ma->sizeHint().width(), qCeil(QFontMetricsF(strong).horizontalAdvance(QStringLiteral("MA")) + 24));
    }

    // The key list: the help text starts right after the key's 96 px box.
    void theKeyListHasNoGapAfterTheKeyBox() {
        QWidget window;
        window.resize(1000, 800);
        window.show();
        auto shown = probe(showHotkeySheet(&window));
        QCoreApplication::processEvents();
        auto* sheet = window.findChild<QWidget*>(QStringLiteral("hotkey-sheet"));
        QVERIFY(sheet);
        VlTextLabel *key = nullptr, *help = nullptr;
        for (VlTextLabel* label : sheet->findChildren<VlTextLabel*>()) {
            if (label->text() == hotkeyLabel(VlHotkey::buy)) key = label;
            if (label->text() == QStringLiteral("买入")) help = label;
        }
        QVERIFY(key && help);
        QCOMPARE(key->width(), qRound(96 * vlTextScale(key)));
        QCOMPARE(help->mapTo(sheet, QPoint()).x(), key->mapTo(sheet, QPoint()).x() + key->width());
    }

    // The pattern facts: label and value meet at 5 : 6 of the width with no gap, "知道了" spans
    // the footer, and the 8 px above the lesson link are there only with the link.
    void thePatternFactsSheetLaysOutItsRows() {
        std::optional<int> askedGap;
        _container->overrideWithValue(reviewLessonLinksProvider, ReviewLessonLinks([&askedGap](const ReviewLessonAsk& ask) -> QWidget* {
                                          askedGap = ask.gapAbove;
                                          return new FakeLessonLink(false, ask.gapAbove);
                                      }));
        QWidget window;
        window.resize(1000, 800);
        window.show();
        PatternFacts facts{QStringLiteral("下影 >= 2 倍实体"), {{QStringLiteral("下影 / 实体"), 2.5}}};
        auto shown = probe(showPatternFactsSheet(&window, facts, QStringLiteral("锤子线"), QStringLiteral("hammer")));
        QCoreApplication::processEvents();
        auto* sheet = window.findChild<QWidget*>(QStringLiteral("pattern-facts-sheet"));
        QVERIFY(sheet);
        VlTextLabel* label = nullptr;
        for (VlTextLabel* l : sheet->findChildren<VlTextLabel*>())
            if (l->text() == QStringLiteral("下影 / 实体")) label = l;
        auto* value = findByKey<QWidget>(sheet, QStringLiteral("pattern-fact-value"));
        QVERIFY(label && value);
        QCOMPARE(value->mapTo(sheet, QPoint()).x(), label->mapTo(sheet, QPoint()).x() + label->width());
        QVERIFY(qAbs(label->width() * 6 - value->width() * 5) <= 11);
        QCOMPARE(askedGap, std::optional(8));
        auto* ok = findByKey<QWidget>(&window, QStringLiteral("sheet-ok"));
        QVERIFY(ok);
        QCOMPARE(ok->width(), ok->parentWidget()->width());
    }

    // The room around a lesson link is the slot's own: it goes with the link (8 above in the pattern
    // facts, 4 above in the reveal, 8 below on the review page).
    void aLessonLinksGapGoesWithIt_data() {
        QTest::addColumn<bool>("withLink");
        QTest::addColumn<int>("above");
        QTest::addColumn<int>("below");
        QTest::newRow("a lesson, room above") << true << 8 << 0;
        QTest::newRow("no lesson, room above") << false << 8 << 0;
        QTest::newRow("a lesson, room below") << true << 0 << 8;
        QTest::newRow("no lesson, room below") << false << 0 << 8;
    }
    void aLessonLinksGapGoesWithIt() {
        QFETCH(bool, withLink);
        QFETCH(int, above);
        QFETCH(int, below);
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* text = new QLabel(QStringLiteral("判定条件"));
        layout->addWidget(text);
        auto* slot = new FakeLessonLink(withLink, above, below);
        layout->addWidget(slot);
        column.show();
        QCoreApplication::processEvents();
        const int content = column.sizeHint().height();
        QCOMPARE(content, text->sizeHint().height() + (withLink ? above + slot->findChild<QLabel*>()->sizeHint().height() + below : 0));
    }

    // The drawing menu puts the active tool's check mark after its label: the labels start where
    // they would without a check, and the mark stands at the row's right end.
    void theMenuChecksStandAfterTheLabels() {
        VlToolkitStyle style;
        const auto render = [&](bool checked) {
            QMenu menu;
            menu.setStyle(&style);
            menu.setProperty(kVlMenuChecksAfterLabel, true);
            QAction* item = menu.addAction(QStringLiteral("横线"));
            item->setCheckable(checked);
            item->setChecked(checked);
            menu.adjustSize();
            return menu.grab().toImage();
        };
        const QImage plain = render(false);
        const QImage checked = render(true);
        QCOMPARE(checked.size().height(), plain.size().height());
        // The left part, where the label is, is the same; the right end differs by the mark.
        const int labelEnd = plain.width() / 2;
        bool leftSame = true, rightDiffers = false;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < qMin(plain.width(), checked.width()); ++x) {
                const bool same = plain.pixel(x, y) == checked.pixel(x, y);
                if (x < labelEnd && !same) leftSame = false;
                if (x >= checked.width() - 12 - 14 - 2 && !same) rightDiffers = true;
            }
        QVERIFY(leftSame);
        QVERIFY(rightDiffers);
    }
};

QTEST_MAIN(TrainingGameLook)
#include "test_training_game_look.moc"
