/*
 * Builds the panels that show a game's money and position: profit, forced-close price, counts,
 * fills, order size and bracket. Plain functions turn a SessionView into texts, tones and flags,
 * and the widget builders lay these out. A builder that takes LiveFields hands it two kinds of
 * function: one gives the shape, which decides the labels and fixed words, and the others write
 * fresh figures into labels already made. The two must agree, because the refresh goes by index or
 * reads an optional on the strength of an unchanged shape. fillList and bracketRow bind nothing
 * and show the values they were given.
 */
#include "features/training/ui/game/ledger_parts.h"

#include "core/text/number_format.h"
#include "design/controls/vl_figure.h"
#include "design/controls/vl_button.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_wrap.h"
#include "design/theme/vl_icons.h"
#include "features/training/ui/game/training_keys.h"
#include "features/training/ui/game/training_widgets.h"

#include <QGridLayout>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QtMath>
#include <QSlider>
#include <cmath>
#include <tuple>

namespace vl {

namespace {

QString qtyText(qint64 qty, const QString& unit) { return QString::number(qty) + QLatin1Char(' ') + unit; }

// A faint label and its value in bold figures; `valueLabel`, when given, receives the value's label.
QWidget* valueLine(const QString& label, const QString& value, VlColorRole valueRole, VlTextLabel** valueLabel = nullptr) {
    const TrainingStyle& st = trStyle();
    return trRow([&](QHBoxLayout* row) {
        row->addWidget(trText(label + QLatin1Char(' '), st.f12, &VlPalette::faint));
        VlTextLabel* shown = trText(value, vlFigureFont({12, 600}), valueRole);
        if (valueLabel) *valueLabel = shown;
        row->addWidget(shown);
    });
}

struct StatCell {
    QString label;
    QString value;
};

// The list has four cells in the same order with or without leverage; only the third changes its
// meaning, from what can be sold to the margin in use. statGrid refreshes by index and relies on
// this. Where the session gives no available amount, the cash stands in for it.
QList<StatCell> statCells(const SessionView& view) {
    const bool leveraged = view.maxLeverage > 1;
    return {
        {QStringLiteral("持仓"), qtyText(view.qty, view.unit)},
        {QStringLiteral("可用"), formatFixed(view.available.value_or(view.cash), 0)},
        {leveraged ? QStringLiteral("占用") : QStringLiteral("可卖"),
         leveraged ? formatFixed(view.marginUsed, 0) : qtyText(view.sellable, view.unit)},
        {QStringLiteral("剩余"), QString::number(view.remaining()) + QStringLiteral(" 根")},
    };
}

struct DayItem {
    QString label;
    int value = 0;
    QString unit;
    VlColorRole valueRole;
};

// dayStrip writes these by position, so the order and the number of items must not depend on the
// view. The heavy count is muted at 0 and takes the accent from 1 on.
QList<DayItem> dayItems(const SessionView& view) {
    return {
        {QStringLiteral("观望"), view.lookDays, view.barUnit, &VlPalette::muted},
        {QStringLiteral("持仓"), view.holdingDays, view.barUnit, &VlPalette::text},
        {QStringLiteral("重仓"), view.heavyDays, view.barUnit, view.heavyDays >= 1 ? &VlPalette::accent : &VlPalette::muted},
        {QStringLiteral("开仓"), view.openCount, QStringLiteral("次"), &VlPalette::muted},
    };
}

}  // namespace

TrAccentSlider::TrAccentSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) { followTheme(); }

// The filled part takes the game's accent, also after the theme changes.
void TrAccentSlider::followTheme() {
    const QColor accent = trStyle().accent;
    QPalette palette = this->palette();
    // Setting a palette sends a palette change, which event() answers by calling this again; the
    // equal colour ends that second call and so keeps the two from calling each other without end.
    if (palette.color(QPalette::Highlight) == accent) return;
    palette.setColor(QPalette::Highlight, accent);
    setPalette(palette);
}

// Asks the current style for the handle's place, since it depends on the style as well as on the
// value and range; paintEvent needs the very rectangle the toolkit has just drawn in.
QRect TrAccentSlider::handleRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

// The toolkit draws the handle in its button colour; it is painted over in the accent, the shape
// kept. A slider that takes no input keeps the toolkit's disabled handle.
void TrAccentSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    if (!isEnabled()) return;
    const TrainingStyle& st = trStyle();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(st.accent, st.border));
    p.setBrush(st.accent);
    // A pen is drawn centred on the path, so half a pixel is taken off each side to keep a
    // one-pixel edge inside the handle's rectangle.
    p.drawRoundedRect(QRectF(handleRect()).adjusted(0.5, 0.5, -0.5, -0.5), st.radius / 2, st.radius / 2);
}

bool TrAccentSlider::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange || type == QEvent::StyleChange) followTheme();
    return QSlider::event(event);
}

// Says in words what an order of this fraction would come to, with one item for opening and one
// for closing. A flat game has no closing item; a short one has an opening item only where
// shorting is allowed; with maxBuyQty at 0 there is no opening item either. `bad` marks an amount
// that comes to nothing, such as an opening quantity of 0, and positionSlider colours it.
QList<QtyItem> qtyPreview(const SessionView& view, double fraction) {
    QList<QtyItem> items;
    const bool isShort = view.qty < 0;
    const bool canOpen = !isShort || view.allowShort;
    const qint64 a = view.qtyFor(true, fraction);
    const qint64 b = view.qtyFor(false, fraction);
    if (canOpen && view.maxBuyQty > 0)
        items.append({QStringLiteral("qty-open"), isShort ? QStringLiteral("加空") : QStringLiteral("买"),
                      a > 0 ? qtyText(a, view.unit) : QStringLiteral("不足 1 手"), a < 1});
    if (view.qty != 0) {
        QString text;
        // The cases are tried in this order because units bought today also leave nothing to sell:
        // tested later, they could be reported as less than one lot, which hides the real reason.
        // The rounded-up case asks the same two questions of the view as GameCommands::placeClose,
        // so for the same view and fraction the amount shown is the amount that command sends.
        if (view.tPlusOne && view.qty >= 1 && view.sellable <= 0) text = QStringLiteral("当日买入，明天才能卖");
        else if (view.closeRoundedUp(fraction)) text = qtyText(view.closeQtyFor(fraction), view.unit) + QStringLiteral("（最少一手）");
        else if (b > 0) text = qtyText(b, view.unit);
        else text = QStringLiteral("不足 1 手");
        items.append({QStringLiteral("qty-close"), isShort ? QStringLiteral("平空") : QStringLiteral("卖"), text,
                      b == 0 && !view.closeRoundedUp(fraction)});
    }
    return items;
}

std::optional<HoldCompare> holdCompare(const SessionView& view) {
    const double h = view.holdReturnPct;
    const double x = view.excessPct();
    if (std::abs(h) < 0.05 && std::abs(x) < 0.05) return std::nullopt;
    HoldCompare c;
    c.text = QStringLiteral("一直拿着 ") + formatSigned(h, 2) + QStringLiteral("% · ");
    if (x > 0.05) {
        c.verdict = QStringLiteral("领先 ") + formatFixed(x, 2) + QLatin1Char('%');
        c.tone = HoldCompare::Tone::lead;
    } else if (x >= -0.05) {
        c.verdict = QStringLiteral("打平");
    } else {
        c.verdict = QStringLiteral("落后 ") + formatFixed(std::abs(x), 2) + QLatin1Char('%');
        c.tone = HoldCompare::Tone::behind;
    }
    return c;
}

// For a long position only, and only while 5% under the cost still lies below the last close. At a
// cost of 10 the stop would be 9.5: a close of 9.6 gets the suggestion, a close of 9.4 does not,
// since the price has already gone through it.
bool suggestsQuickStop(const SessionView& view) {
    return view.qty >= 1 && view.avgCost > 0 && view.avgCost * 0.95 < view.lastClose;
}

// Rounded to two decimals by way of its text, so the number is the one a reader sees written out:
// a cost of 10.33 gives 9.8135 and so 9.81.
double quickStopPrice(double avgCost) { return formatFixed(avgCost * 0.95, 2).toDouble(); }

// An empty text means no footer, and fillList then adds none. An open list gets its closing line
// whatever its length. Closed, 9 fills give 3 more and 9 in all; the 6 here must match the number
// of rows fillList shows.
QString fillFooter(int fills, bool showAll) {
    if (showAll) return QStringLiteral("收起，只看最近 6 笔");
    if (fills <= 6) return {};
    return QStringLiteral("上面还有 %1 笔 —— 点开看全部 %2 笔").arg(fills - 6).arg(fills);
}

namespace {

// A line of the ledger: one line whatever its figures, drawn smaller short of room, so that a
// figure that grows moves nothing below it.
TrFitLabel* ledgerLine(const QFont& font, VlColorRole role, const QString& key = {}) {
    auto* line = new TrFitLabel(QString(), font, role);
    line->setObjectName(key);
    return line;
}

}  // namespace

QWidget* pnlCard(const GameMoment& m, LiveFields& fields) {
    const TrainingStyle& st = trStyle();
    // Three yes-or-no answers decide which lines the card has: a position, a comparison worth
    // showing, and a starting entry together with a long position. The functions bound below read
    // the optionals behind these answers without a test, so a line that depends on a new condition
    // needs that condition added here.
    const auto shapeOf = [](const GameMoment& now) {
        const SessionView& v = *now.view;
        return std::tuple(v.qty != 0, holdCompare(v).has_value(), v.seededEntry && v.qty >= 1);
    };
    fields.keepShape(m, shapeOf);
    const auto [holding, compared, seeded] = shapeOf(m);
    return trColumn([&](QVBoxLayout* column) {
        column->addWidget(trText(QStringLiteral("本局盈亏"), st.f12, &VlPalette::muted));
        VlTextLabel* value = ledgerLine(vlFigureFont({26, 600}), &VlPalette::muted, QStringLiteral("pnl-value"));
        VlTextLabel* pct = ledgerLine(vlFigureFont({12}), &VlPalette::muted, QStringLiteral("pnl-pct"));
        column->addWidget(value);
        column->addWidget(pct);
        fields.bind(m, [value, pct](const GameMoment& now) {
            const SessionView& v = *now.view;
            const VlFigure pnl(v.pnl(), VlFigureFormat::signedFixed(0));
            const VlFigure pnlPct(v.pnlPct(), VlFigureFormat::signedPercent());
            value->setText(pnl.text());
            value->setColorRole(pnl.colour(VlSignColours::riseFallMutedZero()));
            pct->setText(pnlPct.text());
            pct->setColorRole(pnlPct.colour(VlSignColours::riseFallMutedZero()));
        });
        if (holding) {
            VlTextLabel* unrealized = ledgerLine(vlFigureFont({12}), &VlPalette::muted, QStringLiteral("pnl-unrealized"));
            column->addWidget(unrealized);
            fields.bind(m, [unrealized](const GameMoment& now) {
                const SessionView& v = *now.view;
                // The signed quantity lets one formula serve both sides: 100 held short from 10
                // with the price at 9.5 gives (9.5 − 10) × −100 = +50.
                const double floating = (v.lastClose - v.avgCost) * static_cast<double>(v.qty);
                const VlPriceDigits digits = v.priceDigits();
                unrealized->setText(QStringLiteral("成本 ") + digits.text(v.avgCost, 2) +
                                    QStringLiteral(" → 现价 ") + digits.text(v.lastClose, 2) +
                                    QStringLiteral(" · 浮动盈亏 ") + formatSigned(floating, 0));
            });
        }
        // The comparison comes and goes with the figures: its line keeps its room, so that the card
        // changes its height only with the position, as the ledger's bracket row under it does.
        auto* line = new TrFitRuns({{QString(), vlFigureFont({12}), &VlPalette::muted}, {QString(), vlFigureFont({12, 600}), &VlPalette::muted}});
        line->setAlignment(Qt::AlignLeft);
        line->setObjectName(QStringLiteral("hold-compare"));
        QSizePolicy kept = line->sizePolicy();
        kept.setRetainSizeWhenHidden(true);
        line->setSizePolicy(kept);
        column->addWidget(line);
        if (!compared) line->hide();
        if (compared)
            fields.bind(m, [line](const GameMoment& now) {
                const std::optional<HoldCompare> c = holdCompare(*now.view);
                line->setRun(0, c->text, &VlPalette::muted);
                line->setRun(1, c->verdict, c->tone == HoldCompare::Tone::lead ? &VlPalette::accent : &VlPalette::muted);
            });
        if (seeded) {
            VlTextLabel* note = ledgerLine(vlFigureFont({12}), &VlPalette::accent, QStringLiteral("seeded-note"));
            column->addWidget(trRow([&](QHBoxLayout* row) {
                auto* box = new VlIconView(QStringLiteral("inventory_2"), st.iconSmall);
                box->setObjectName(QStringLiteral("seeded-note-icon"));
                box->setColorRole(&VlPalette::accent);
                row->addWidget(box, 0, Qt::AlignTop);
                row->addWidget(note, 1);
            }, st.gapTiny));
            fields.bind(m, [note](const GameMoment& now) {
                // The entry is read without a test because this line exists only when shapeOf
                // found one. Bars are stored from 0 and told from 1, so barIndex 0 reads as the
                // first bar.
                const SeededEntry& seed = *now.view->seededEntry;
                note->setText(QStringLiteral("开局就持有 · 第 %1 根接手 %2 %3 @%4")
                                  .arg(seed.barIndex + 1)
                                  .arg(seed.qty)
                                  .arg(now.view->unit, now.view->priceDigits().text(seed.price, 2)));
            });
        }
    }, st.gapHair);
}

QWidget* liquidationBar(const GameMoment& m, LiveFields& fields) {
    const TrainingStyle& st = trStyle();
    // A session with no distance to its forced-close price counts as 1.0, that is 100% away, and
    // so does not warn. The warning starts at 10% and includes it. Crossing that limit or turning
    // from long to short changes colours and words that are set once, hence both are part of the
    // shape.
    const auto shapeOf = [](const GameMoment& now) {
        return std::pair(now.view->liquidationDistance().value_or(1.0) <= 0.1, now.view->qty < 0);
    };
    fields.keepShape(m, shapeOf);
    const auto [warn, isShort] = shapeOf(m);
    // The colour is that of the move that does the harm: a short position is closed out by a rise,
    // a long one by a fall.
    const VlColorRole side = isShort ? &VlPalette::up : &VlPalette::down;
    auto* box = new TrBox(false);
    box->setObjectName(QStringLiteral("liquidation-bar"));
    if (warn) {
        const QColor c = isShort ? st.rise : st.fall;
        box->setColors(vlAlpha(c, 0.08), c);
    }
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(st.chipPadding);
    row->addWidget(trText(warn ? QStringLiteral("逼近强平") : QStringLiteral("强平价"), warn ? st.f12Strong : st.f12,
                          warn ? side : &VlPalette::muted));
    VlTextLabel* price = ledgerLine(vlFigureFont({12, 600}), warn ? side : &VlPalette::muted);
    row->addWidget(price);
    row->addStretch(1);
    // Short of room the distance is drawn smaller, never cut.
    auto* distance = new TrFitLabel(QString(), vlFigureFont({12}), warn ? side : &VlPalette::muted);
    distance->setObjectName(QStringLiteral("liquidation-distance"));
    row->addWidget(distance);
    fields.bind(m, [price, distance](const GameMoment& now) {
        const SessionView& v = *now.view;
        price->setText(v.priceDigits().text(v.liquidationPrice.value_or(0), 2));
        distance->setText(QStringLiteral("距现价 ") + formatFixed(v.liquidationDistance().value_or(1.0) * 100, 1) + QLatin1Char('%'));
    });
    return box;
}

QWidget* statGrid(const GameMoment& m, LiveFields& fields) {
    const TrainingStyle& st = trStyle();
    fields.keepShape(m, [](const GameMoment& now) { return now.view->maxLeverage > 1; });
    const QList<StatCell> cells = statCells(*m.view);
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("stat-grid"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(st.gapTiny + st.gapHair);
    QList<TrFitLabel*> values;
    for (int i = 0; i < cells.size(); ++i) {
        auto* cell = new TrBox(false);
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(st.statCellPadding);
        column->setSpacing(0);
        column->addWidget(trText(cells[i].label, st.labelSmall, &VlPalette::muted));
        // A figure is drawn smaller when the cell is short of room, never cut.
        values.append(new TrFitLabel(cells[i].value, vlFigureFont({15, 600}), &VlPalette::text));
        values.last()->setObjectName(QStringLiteral("stat-value-%1").arg(i));
        column->addWidget(values.last());
        layout->addWidget(cell, i / 2, i % 2);
    }
    fields.bind(m, [values](const GameMoment& now) {
        const QList<StatCell> cells = statCells(*now.view);
        for (qsizetype i = 0; i < values.size(); ++i) values[i]->setText(cells[i].value);
    });
    return grid;
}

// Each item reads "观望 12 天": a space on both sides of the figure, as every figure set between
// words in this program has, so the label does not run into the bold digits.
QWidget* dayStrip(const GameMoment& m, LiveFields& fields) {
    const TrainingStyle& st = trStyle();
    // The bar unit is written into the items once, and the refresh touches only the middle run, so
    // a change of unit has to count as a change of shape.
    fields.keepShape(m, [](const GameMoment& now) { return now.view->barUnit; });
    auto* box = new TrBox(false);
    box->setObjectName(QStringLiteral("day-strip"));
    // One line whatever the width: short of room each item is drawn smaller, not wrapped.
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(st.chipPadding);
    row->setSpacing(st.gapSmall);
    QList<TrFitRuns*> shown;
    for (const DayItem& item : dayItems(*m.view)) {
        shown.append(new TrFitRuns({{item.label + QLatin1Char(' '), st.f12, &VlPalette::muted},
                                    {QString::number(item.value), vlFigureFont({12, 600}), item.valueRole},
                                    {QLatin1Char(' ') + item.unit, st.f12, &VlPalette::muted}}));
        row->addWidget(shown.last(), 1);
    }
    fields.bind(m, [shown](const GameMoment& now) {
        const QList<DayItem> items = dayItems(*now.view);
        for (qsizetype i = 0; i < shown.size(); ++i) shown[i]->setRun(1, QString::number(items[i].value), items[i].valueRole);
    });
    return box;
}

// Shows the fills from the back of the list forwards, with the footer as the switch between six
// and all. The list is built from the values given and binds nothing, so a new fill or a switch
// needs it built again. onToggle is called by the footer alone, and without a footer it is
// dropped.
QWidget* fillList(const QList<TrainFill>& fills, VlPriceDigits digits, bool showAll,
                  std::function<void()> onToggle) {
    const TrainingStyle& st = trStyle();
    auto* box = new TrBox(false);
    box->setObjectName(QStringLiteral("fill-list"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(st.chipPadding);
    column->setSpacing(st.gapTiny);
    const int shown = showAll ? int(fills.size()) : std::min<int>(6, int(fills.size()));
    for (int i = 0; i < shown; ++i) {
        if (i > 0) column->addWidget(new TrDivider);
        // With 9 fills and six rows this reads entries 8 down to 3.
        const TrainFill& fill = fills.at(fills.size() - 1 - i);
        // Forced comes first: such a fill takes the accent whichever side it was on.
        const VlColorRole role = fill.forced ? &VlPalette::accent : fill.isBuySide() ? &VlPalette::up : &VlPalette::down;
        column->addWidget(trRow([&](QHBoxLayout* row) {
            row->addWidget(trText(QStringLiteral("#%1").arg(fill.barIndex + 1), vlFigureFont({12}), &VlPalette::muted));
            row->addWidget(trText(fill.sideLabel(), st.f12Strong, role, QStringLiteral("fill-side-%1").arg(fill.barIndex)));
            row->addStretch(1);
            TrFitLabel* amount = ledgerLine(vlFigureFont({12}), &VlPalette::text);
            amount->setText(QStringLiteral("%1 @ %2").arg(fill.qty).arg(digits.text(fill.price, 2)));
            row->addWidget(amount);
        }, st.gapSmall));
    }
    const QString footer = fillFooter(int(fills.size()), showAll);
    if (!footer.isEmpty()) {
        auto* tap = new TrTapBox(std::move(onToggle), false);
        tap->setObjectName(QStringLiteral("fill-more-tap"));
        auto* line = new QVBoxLayout(tap);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(trText(footer, vlFigureFont({12}), &VlPalette::accent, QStringLiteral("fill-more")));
        column->addWidget(tap);
    }
    return box;
}

// The amounts, the percentage and the slider's place are all worked out with the fraction given
// here, and the refresh keeps using it; a new fraction therefore needs the widget built again. The
// slider is handed back through sliderOut, which must not be null.
QWidget* positionSlider(const GameMoment& m, double fraction, std::function<void(double)> onChanged,
                        LiveFields& fields, QWidget** sliderOut) {
    const TrainingStyle& st = trStyle();
    // The items' keys and labels make the rows; their amounts follow the answers.
    const auto shapeOf = [fraction](const GameMoment& now) {
        QStringList shape;
        for (const QtyItem& item : qtyPreview(*now.view, fraction)) shape << item.key << item.label;
        return shape;
    };
    fields.keepShape(m, shapeOf);
    return trColumn([&](QVBoxLayout* column) {
        column->addWidget(trRow([&](QHBoxLayout* row) {
            row->addWidget(trText(QStringLiteral("下单比例"), st.f12, &VlPalette::muted));
            if (kHasHardwareKeyboard) row->addWidget(trText(QStringLiteral("1234 快速切"), st.f11, &VlPalette::faint));
            row->addStretch(1);
            row->addWidget(trText(formatFixed(fraction * 100, 0) + QLatin1Char('%'), vlFigureFont({12}), &VlPalette::text,
                                  QStringLiteral("order-pct")));
        }, st.gapSmall));
        const QList<QtyItem> items = qtyPreview(*m.view, fraction);
        if (!items.isEmpty()) {
            auto* holder = new QWidget;
            auto* wrap = new VlWrap(st.gapMedium, st.gapTiny, holder);
            QList<VlTextLabel*> amounts;
            for (const QtyItem& item : items) {
                VlTextLabel* amount = nullptr;
                QWidget* line = valueLine(item.label, item.text, item.bad ? &VlPalette::down : &VlPalette::text, &amount);
                line->setObjectName(item.key);
                wrap->addWidget(line);
                amounts.append(amount);
            }
            column->addWidget(holder);
            fields.bind(m, [amounts, fraction](const GameMoment& now) {
                // These are the same items in the same order as at build time, as keepShape was
                // given their keys and labels; only then may the index be shared.
                const QList<QtyItem> items = qtyPreview(*now.view, fraction);
                for (qsizetype i = 0; i < amounts.size(); ++i) {
                    amounts[i]->setText(items[i].text);
                    amounts[i]->setColorRole(items[i].bad ? &VlPalette::down : &VlPalette::text);
                }
            });
        }
        auto* slider = new TrAccentSlider;
        slider->setObjectName(QStringLiteral("order-pct-slider"));
        slider->setAccessibleName(QStringLiteral("下单比例"));
        slider->setRange(1, 10);
        slider->setPageStep(1);
        // The slider counts in tenths: a fraction of 0.3 becomes 3 and comes back as 0.3. Rounding
        // absorbs the error of the floating-point product, and a fraction of 0 is held at 1. The
        // value is set before valueChanged is connected, so setting up the slider does not report
        // a change.
        slider->setValue(std::clamp(int(std::lround(fraction * 10)), 1, 10));
        fields.bind(m,
                    [slider, handled = bool(onChanged)](const GameMoment&) { slider->setEnabled(handled); });
        if (VlLayout::of(slider).sizeClass == VlSizeClass::compact) slider->setMinimumHeight(st.tapTarget);
        if (onChanged)
            QObject::connect(slider, &QSlider::valueChanged, slider, [onChanged](int v) { onChanged(v / 10.0); });
        column->addWidget(slider);
        *sliderOut = slider;
    }, st.gapTiny);
}

namespace {

// Used both as the hint and as the text BracketRow measures, so that the room reckoned with is
// that of the words drawn.
const QString kQuickStopHint = QStringLiteral("未设置 · 建议 −5% 止损");

// The bracket row: its caption, the levels or the hint, the quick stop and the gear. Where the
// suggestion's line beside the controls would have to be drawn below the least readable size,
// the levels or the hint take a line of their own under them. The form follows the width alone,
// and the quick stop keeps its room while away, so no control moves when the hint, the levels or
// the quick stop come or go.
class BracketRow : public TrTapBox {
public:
    BracketRow(std::function<void()> onOpen, QWidget* caption, QWidget* line, QWidget* quick, QWidget* gear)
        : TrTapBox(std::move(onOpen), true), _line(line) {
        const TrainingStyle& st = trStyle();
        setObjectName(QStringLiteral("bracket-row"));
        _grid = new QGridLayout(this);
        _grid->setContentsMargins(st.chipPadding);
        _grid->setHorizontalSpacing(st.gapSmall);
        _grid->setVerticalSpacing(st.gapTiny);
        _grid->addWidget(caption, 0, 0, Qt::AlignVCenter);
        _grid->setColumnStretch(1, 1);
        _grid->addWidget(quick, 0, 2, Qt::AlignVCenter);
        _grid->addWidget(gear, 0, 3, Qt::AlignVCenter);
        place(false);
        QFont least = st.f12;
        least.setPixelSize(st.fitLeastPx);
        // The width the one-line form needs: both paddings, the caption, the hint at its smallest
        // size, the two controls and the three gaps between four columns. The text's width is
        // rounded up so that a fraction of a pixel is not lost.
        _besideNeeds = st.chipPadding.left() + st.chipPadding.right() + caption->sizeHint().width() +
                       qCeil(QFontMetricsF(least).horizontalAdvance(kQuickStopHint)) + quick->sizeHint().width() +
                       gear->sizeHint().width() + 3 * st.gapSmall;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        TrTapBox::resizeEvent(event);
        // A width equal to the need still takes the one-line form; place() does nothing while the
        // form stays the same, so resizing does not keep rebuilding the grid.
        place(width() < _besideNeeds);
    }

private:
    void place(bool ownLine) {
        // _placed starts as false, the same as the first request, so the index test is what lets
        // the constructor's call put the line into the grid.
        if (_placed == ownLine && _grid->indexOf(_line) >= 0) return;
        _placed = ownLine;
        _grid->removeWidget(_line);
        if (ownLine) _grid->addWidget(_line, 1, 0, 1, 4);
        else _grid->addWidget(_line, 0, 1, Qt::AlignVCenter);
    }

    QGridLayout* _grid;
    QWidget* _line;
    int _besideNeeds = 0;
    bool _placed = false;
};

}  // namespace

// Built from the view once, with nothing bound, so a changed level, position or lock needs a new
// row. A lock takes away the row's own action and the quick stop, while the levels stay readable.
QWidget* bracketRow(const SessionView& view, bool locked, std::function<void()> onOpen, std::function<void()> onQuickStop) {
    const TrainingStyle& st = trStyle();
    QWidget* caption = trText(QStringLiteral("止盈止损"), st.f12, &VlPalette::muted);
    const bool suggest = suggestsQuickStop(view);
    // One level is enough to replace the hint: with only a stop of 9.5 the row shows a dash for
    // the profit side and the stop beside it.
    const bool unset = !view.takeProfit && !view.stopLoss;
    QWidget* line = nullptr;
    if (unset) {
        auto* hint = new TrFitLabel(suggest ? kQuickStopHint : QStringLiteral("未设置"), st.f12, &VlPalette::faint);
        hint->setObjectName(QStringLiteral("bracket-row-hint"));
        hint->setLeastPixelSize(st.fitLeastPx);
        line = hint;
    } else {
        // Both levels on one line that fills the room left and, short of it, is drawn smaller from
        // the left rather than cut. A level is written as the session's prices are (the sheet's
        // field keeps every digit the trainee typed).
        const VlPriceDigits digits = view.priceDigits();
        const auto level = [&](const std::optional<double>& value) { return value ? digits.text(*value, 2) : QStringLiteral("—"); };
        auto* levels = new TrFitRuns({{QStringLiteral("盈 "), st.f12, &VlPalette::faint},
                                      {level(view.takeProfit), vlFigureFont({12, 600}), view.takeProfit ? &VlPalette::up : &VlPalette::muted},
                                      {QStringLiteral("   损 "), st.f12, &VlPalette::faint},
                                      {level(view.stopLoss), vlFigureFont({12, 600}), view.stopLoss ? &VlPalette::down : &VlPalette::muted}});
        levels->setObjectName(QStringLiteral("bracket-row-levels"));
        levels->setAlignment(Qt::AlignLeft);
        line = levels;
    }
    auto* quick = new VlButton(VlButtonVariant::tertiary, QStringLiteral("一键采纳"));
    quick->setObjectName(QStringLiteral("bracket-adopt-quick"));
    quick->setTapTarget(true);
    QObject::connect(quick, &QPushButton::clicked, quick, [onQuickStop] { onQuickStop(); });
    // Offered only with the suggestion and while no action is out; away, its room stays.
    QSizePolicy policy = quick->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    quick->setSizePolicy(policy);
    if (!unset || !suggest || locked) quick->hide();
    auto* gear = new VlIconView(QStringLiteral("settings"), st.iconMedium);
    gear->setColorRole(&VlPalette::muted);
    return new BracketRow(locked ? std::function<void()>() : std::move(onOpen), caption, line, quick, gear);
}

}  // namespace vl
