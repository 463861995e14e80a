/*
 * Turns the figures and sentences of a finished game into widgets. The functions share no state
 * and can be called in any order: each takes plain values, lets helpers such as verdictLines,
 * curvePcts and prevRows work out what to say, and then picks inks, fonts and spacing. Some return
 * nullptr when their input has nothing to show, so the caller must test the result before placing
 * it. equityCurve is the one builder that takes in a widget made elsewhere, the chart, and it
 * relies on the same ruleCurveShown test as equityCurveData so that the explanation and the drawn
 * lines agree.
 */
#include "features/training/ui/views/result_parts.h"

#include "core/text/number_format.h"
#include "design/controls/vl_figure.h"
#include "design/theme/vl_theme.h"
#include "features/training/ui/views/review_widgets.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vl {
namespace {

const ReviewStyle& rs() { return vlStyle<ReviewStyle>(); }

// A legend entry: a sample of the line, the label and the signed percentage.
QWidget* legendKey(VlColorRole color, const QString& label, double pct, bool dashed) {
    auto block = [color](int width) {
        auto* box = new ReviewBox({color, std::nullopt, 0, 0, {}});
        box->setFixedSize(width, 2);
        return box;
    };
    // Three 2 px blocks with two 2 px gaps come to 10 px, the width of the solid sample, so both
    // kinds of key take the same room.
    QWidget* sample = dashed ? reviewRow({block(2), block(2), block(2)}, 2) : block(10);
    sample->setObjectName(dashed ? QStringLiteral("legend-dashed") : QStringLiteral("legend-solid"));
    return reviewRow({sample, reviewText(label + u' ' + signedPct(pct), vlFigureFont({12}), &VlPalette::muted, {}, 1)}, 5);
}

// Three cases: unset means the change is neither good nor bad and keeps the plain text ink, true
// takes the accent, false is muted.
VlColorRole betterColour(const std::optional<bool>& better) {
    if (!better) return &VlPalette::text;
    return *better ? &VlPalette::accent : &VlPalette::muted;
}

}  // namespace

QWidget* sessionVerdict(const Scorecard& score) {
    const ReviewStyle& st = rs();
    const VerdictLines lines = verdictLines(score);
    const VlFigure returnFigure(score.returnPct, VlFigureFormat::signedPercent());
    auto* card = new ReviewBox({&VlPalette::surface, &VlPalette::border, lines.won ? st.wonBorder : st.border, &ReviewStyle::radiusMedium, st.cardPadding});
    card->setObjectName(QStringLiteral("session-verdict"));
    // Differs from the look given at construction only in the border ink; the won width was
    // already chosen there. Keep the other values the same in both places.
    if (lines.won) card->setLook({&VlPalette::surface, &VlPalette::accent, st.wonBorder, &ReviewStyle::radiusMedium, st.cardPadding});
    // The figure is coloured by the return itself, while the tag and the border follow lines.won,
    // so a negative return can still stand beside a winning tag.
    card->column()->addWidget(reviewWrap({reviewText(returnFigure.text(), st.verdictFigure, returnFigure.colour(VlSignColours::riseFallMutedZero()), QStringLiteral("verdict-return"), 1),
                                          reviewText(lines.tag, st.bodyBold, lines.won ? &VlPalette::accent : &VlPalette::muted, QStringLiteral("verdict-tag"))},
                                         st.gapBox, 0, true));
    card->column()->addSpacing(st.gapRow);
    VlTextLabel* detail = reviewText(lines.detail, vlFigureFont({12}), &VlPalette::muted, QStringLiteral("verdict-detail"));
    detail->setLineHeight(st.lineHeightDetail);
    card->column()->addWidget(detail);
    return card;
}

MiniLineData equityCurveData(const QList<double>& mine, const QList<double>& hold, const QList<double>& rule) {
    MiniLineData data{{MiniSeries{hold, MiniInk{&VlPalette::muted}, 1.2}}, 1, MiniInk{&VlPalette::faint}};
    // Left out unless ruleCurveShown accepts it, so the chart gets either two series or three.
    if (ruleCurveShown(mine, rule)) data.series << MiniSeries{rule, MiniInk{&VlPalette::faint}, 1.2, 3};
    // Appended last because a later series is drawn over the earlier ones.
    data.series << MiniSeries{mine, MiniInk{&VlPalette::accent}, 2};
    return data;
}

QWidget* equityCurve(const QList<double>& mine, const QList<double>& hold, const QList<double>& rule,
                     const std::optional<Scorecard>& score, MiniLineChart* chart) {
    // Tested before anything is built: on nullptr the chart has not been given a new parent and
    // remains the caller's to place or delete.
    if (!MiniLineChart::ok(equityCurveData(mine, hold, rule).series)) return nullptr;
    const ReviewStyle& st = rs();
    const bool showRule = ruleCurveShown(mine, rule);
    const CurvePcts pcts = curvePcts(mine, hold, rule, score);
    // The lambda captures the locals by reference, so it has to run before this function returns.
    return reviewColumn([&](QVBoxLayout* column) {
        column->parentWidget()->setObjectName(QStringLiteral("equity-curve"));
        QList<QWidget*> keys{legendKey(&VlPalette::accent, QStringLiteral("你"), pcts.mine, false),
                             legendKey(&VlPalette::muted, QStringLiteral("一直拿着"), pcts.hold, false)};
        if (pcts.rule) keys << legendKey(&VlPalette::faint, QStringLiteral("照规则"), *pcts.rule, true);
        column->addWidget(reviewWrap(keys, st.gapBox, st.gapTiny));
        column->addSpacing(st.gapRow);
        chart->setObjectName(QStringLiteral("equity-chart"));
        chart->setAccessibleName(QStringLiteral("资金曲线（三条线）：") + curveText(pcts));
        // The layout gives the chart a new parent, so from here it is destroyed together with this
        // column unless it is moved out first.
        column->addWidget(chart);
        // A layout does not undo an explicit hide, so a chart that the caller had hidden would
        // stay invisible without this.
        chart->show();
        column->addSpacing(st.gapRow);
        column->addWidget(reviewText(curveVerdict(pcts), st.note, &VlPalette::muted, QStringLiteral("equity-verdict")));
        if (showRule)
            column->addWidget(reviewText(QStringLiteral("照规则：收盘站上20日线就满仓、跌破就清仓，手续费照收。一局说不上话 —— 训练画像里有你所有局加起来的这笔账。"),
                                         st.note, &VlPalette::faint, QStringLiteral("equity-rule-note")));
    });
}

QWidget* prevCompare(const TrainPrev& prev, const PrevNow& now) {
    if (!prev.hasAnything()) return nullptr;
    const ReviewStyle& st = rs();
    auto* card = new ReviewBox({&VlPalette::surface, &VlPalette::border, st.border, &ReviewStyle::radiusMedium, st.cardPadding});
    card->setObjectName(QStringLiteral("prev-compare"));
    QVBoxLayout* column = card->column();
    QWidget* title = reviewRow({reviewIcon(QStringLiteral("replay"), st.iconChip, &VlPalette::muted),
                                reviewText(QStringLiteral("这次 vs 上次"), st.bodySemi, &VlPalette::text, {}, 1)},
                               st.gapTiny, 1);
    column->addWidget(reviewRow({title, reviewText(prevWindowNote(prev, now), st.note, &VlPalette::faint, QStringLiteral("prev-window-note"), 1)},
                                st.gapSmall, 1));
    const QList<PrevRow> rows = prevRows(prev, now);
    if (!rows.isEmpty()) column->addSpacing(st.gapBox);
    for (const PrevRow& row : rows) {
        auto* label = reviewText(row.label, st.note, &VlPalette::muted, {}, 1);
        // One fixed width for the labels makes the earlier figures start at the same x in each
        // row.
        label->setFixedWidth(int(st.prevLabelWidth));
        // The label's box is its column; the arrow has 8 px on either side.
        QWidget* change = reviewRow({reviewText(row.before, vlFigureFont({14}), &VlPalette::faint, {}, 1),
                                     reviewIcon(QStringLiteral("arrow_forward"), st.iconArrow, &VlPalette::faint),
                                     reviewText(row.after, vlFigureFont({14, 600}), betterColour(row.better), QStringLiteral("prev-after-") + row.label, 1)},
                                    st.gapSmall, 2);
        auto* line = reviewRow({label, change}, 0, 1);
        column->addWidget(line);
        // Also added after the last row, so a note below the rows stands off by gapSmall plus
        // gapBox.
        column->addSpacing(st.gapSmall);
    }
    // A note of blanks alone, such as two spaces, trims to empty and gets no box.
    const QString note = prev.note.value_or(QString()).trimmed();
    if (!note.isEmpty()) {
        column->addSpacing(st.gapBox);
        auto* box = new ReviewBox({&VlPalette::surface2, std::nullopt, 0, &ReviewStyle::radiusSmall, st.boxPadding});
        box->setObjectName(QStringLiteral("prev-note"));
        box->column()->addWidget(reviewText(QStringLiteral("上次你记下"), st.note, &VlPalette::faint));
        box->column()->addSpacing(st.gapTiny);
        box->column()->addWidget(reviewText(note, st.body, &VlPalette::text));
        column->addWidget(box);
    }
    return card;
}

QWidget* ruleTradeLine(const std::optional<ReviewByRule>& rule) {
    if (!rule || rule->text.trimmed().isEmpty()) return nullptr;
    const ReviewStyle& st = rs();
    return reviewColumn([&](QVBoxLayout* column) {
        // The gap above belongs to the column itself, so when there is no text the gap is gone
        // too.
        column->addSpacing(st.gapRow);
        VlTextLabel* text = reviewText(rule->text, st.note, &VlPalette::text, QStringLiteral("by-rule"));
        text->setLineHeight(st.lineHeightRule);
        column->addWidget(text);
    });
}

QWidget* executionRow(const ExecutionLine& line) {
    const ReviewStyle& st = rs();
    QWidget* result;
    // ok has three states: this asks whether there is a verdict at all, and *line.ok below whether
    // it was met. Both verdicts use the same ink, so only the check or close icon tells them
    // apart. Without a verdict the note is muted behind a dot.
    if (line.ok) {
        result = reviewRow({reviewIcon(*line.ok ? QStringLiteral("check") : QStringLiteral("close"), st.iconSmall, &VlPalette::text),
                            reviewText(line.note.value_or(QString()), st.noteBold, &VlPalette::text)},
                           3);
    } else {
        result = reviewText(QStringLiteral("· ") + line.note.value_or(QString()), st.note, &VlPalette::muted);
    }
    auto* row = reviewWrap({reviewText(line.title + u' ' + line.detail, vlFigureFont({12}), &VlPalette::faint), result}, st.gapSmall, st.gapTiny, true);
    row->setObjectName(QStringLiteral("exec-") + line.title);
    return row;
}

}  // namespace vl
