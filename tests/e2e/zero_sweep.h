#pragma once
// The zero sweep's eye, shared by its runs over the route table and over the sheet registry: the
// stub serves every number of every answer a hair above zero, then a hair below (ratios a hair off
// 1), but for the few that make a page at all (ids, times, prices, counts: see the stub), and what
// is painted is read, wherever it is painted (labels, buttons, paragraphs, charts, readouts): no
// zero figure may be drawn in the colour of a rise or a fall or on a ground of one, stand beside a
// bar with a length, or follow a word of gaining or losing ("少赚 0.00"); and one game reads one
// way, never 打平 and 跑赢 at once.

#include "e2e/painted_record.h"
#include "e2e/sweep_tables.h"

#include "core/json/json_reader.h"
#include "design/controls/vl_runs_paragraph.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_theme.h"
#include "features/training/ui/training_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <algorithm>

namespace vl::test {

namespace zero {

// A text on screen and the colour it is drawn in.
struct ShownText {
    QString text;
    QColor colour;
    QString where;  // the nearest key above it
};

// The nearest object name at or above `w`.
inline QString keyAbove(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty()) return w->objectName();
    return QStringLiteral("?");
}

// Every text shown inside `root`, with its colour: labels, plain Qt labels and the runs of a
// paragraph each on their own.
inline QList<ShownText> textsIn(QWidget* root) {
    QList<ShownText> texts;
    const VlPalette& palette = VlTheme::of(root).palette();
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (auto* label = qobject_cast<VlTextLabel*>(w))
            texts.append({label->text(), palette.*(label->colorRole()), keyAbove(w)});
        else if (auto* runs = qobject_cast<VlRunsParagraph*>(w))
            for (const VlTextRun& run : runs->runs()) texts.append({run.text, palette.*(run.role), keyAbove(w)});
        else if (auto* plain = qobject_cast<QLabel*>(w))
            texts.append({plain->text(), plain->palette().color(QPalette::WindowText), keyAbove(w)});
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts.append({button->text(), button->palette().color(QPalette::ButtonText), keyAbove(w)});
    }
    return texts;
}

inline bool sameColour(const QColor& a, const QColor& b) { return a.rgb() == b.rgb(); }

// The word of a sign colour, or "" for another colour.
inline QString signColour(const QColor& colour, const VlPalette& palette) {
    if (sameColour(colour, palette.up)) return QStringLiteral("rise colour");
    if (sameColour(colour, palette.down)) return QStringLiteral("fall colour");
    return {};
}

// Whether `a` and `b` hang from one ancestor at most `levels` above each.
inline bool nearKin(const QWidget* a, const QWidget* b, int levels) {
    for (int i = 0; a && i <= levels; ++i, a = a->parentWidget()) {
        const QWidget* up = b;
        for (int j = 0; up && j <= levels; ++j, up = up->parentWidget())
            if (up == a) return true;
    }
    return false;
}

// A fill that draws a figure's length: a thin band in a colour a figure takes.
inline bool isBar(const PaintedItem& fill, const VlPalette& palette) {
    const bool figureColour = sameColour(fill.colour, palette.up) || sameColour(fill.colour, palette.down) ||
                              sameColour(fill.colour, palette.accent) || sameColour(fill.colour, palette.muted);
    // A legend's line sample (10 × 2) is no bar.
    return figureColour && fill.box.height() >= 3 && fill.box.height() <= 12 && fill.box.width() >= 3 &&
           fill.box.width() > fill.box.height();
}

// Whether `bar` draws the figure `text` shows: it stands level with the text or just below it (a
// bar under its figure's row), never above it, where the row before ends.
inline bool drawsFigureOf(const QRectF& bar, const QRectF& text) {
    return bar.center().y() >= text.top() && bar.top() - text.bottom() <= 6;
}

// Whether every number in `text` prints as zero: the figure a bar beside it would draw.
inline bool allZero(const QString& text) {
    static const QRegularExpression digit(QStringLiteral("[1-9]"));
    return !text.contains(digit);
}

// What is wrong with the painted text `text`, which shows a zero figure: drawn in a sign colour, on
// a ground of one (the last fill under it painted by it or by a widget around it), or beside a bar
// painted by a widget next to it, level with it or just below. "" when nothing is.
inline QString paintedZeroFault(const QList<PaintedItem>& items, qsizetype textAt, const VlPalette& palette) {
    const PaintedItem& text = items[textAt];
    if (const QString why = signColour(text.colour, palette); !why.isEmpty()) return QStringLiteral("painted in the ") + why;
    for (qsizetype i = textAt - 1; i >= 0; --i) {
        const PaintedItem& ground = items[i];
        if (ground.kind != PaintedItem::Kind::fill || ground.painter->window() != text.painter->window()) continue;
        const bool around = ground.painter == text.painter || ground.painter->isAncestorOf(text.painter);
        if (!around || !ground.box.contains(text.box.center())) continue;
        if (const QString why = signColour(ground.colour, palette); !why.isEmpty()) return QStringLiteral("on a ground of the ") + why;
        break;
    }
    if (!allZero(text.text)) return {};
    for (const PaintedItem& fill : items)
        if (fill.kind == PaintedItem::Kind::fill && fill.painter != text.painter && isBar(fill, palette) &&
            fill.painter->window() == text.painter->window() && nearKin(text.painter, fill.painter, 2) &&
            drawsFigureOf(fill.box, text.box))
            return QStringLiteral("beside a bar %1 px long (%2)").arg(fill.box.width()).arg(keyAbove(fill.painter));
    return {};
}

// A game that reads two ways: a tie said on the screen with a win or a loss of the same game.
inline bool readsTwoWays(const QStringList& texts) {
    const auto says = [&](const QString& word) {
        return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(word); });
    };
    return says(QStringLiteral("和一直拿着打平")) && (says(QStringLiteral("这局跑赢了")) || says(QStringLiteral("这局跑输了")));
}

// The numbers in `text` that print as zero ("0", "+0.00", "-0.0"), with where each starts. A digit
// run inside a word or after another figure ("T+0", "12-01") is no figure of its own.
inline QList<qsizetype> zeroFigures(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"((?<![A-Za-z0-9.+\-])[+\-]?\d+(?:\.\d+)?)"));
    QList<qsizetype> starts;
    for (auto it = number.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured().contains(QRegularExpression(QStringLiteral("[1-9]")))) starts.append(m.capturedStart());
    }
    return starts;
}

// A word of gaining or losing that stands right before a figure ("多赚 0.00", "跑输 0.00pp", "每笔少 0.00pp").
inline bool afterWinOrLoss(const QString& text, qsizetype figureAt) {
    static const QStringList words{QStringLiteral("赚"), QStringLiteral("亏"), QStringLiteral("跑赢"), QStringLiteral("跑输"),
                                   QStringLiteral("赢"),  QStringLiteral("输"), QStringLiteral("多"),   QStringLiteral("少"),
                                   QStringLiteral("好"),  QStringLiteral("差"), QStringLiteral("领先"), QStringLiteral("落后")};
    const QString before = text.left(figureAt).trimmed();
    // The best and the worst of a range, and a floating gain or loss, name which figure it is,
    // not whether it won: "最好 +0", "平均最大浮亏 0.0%", "浮动盈亏 +0".
    static const QStringList names{QStringLiteral("最好"), QStringLiteral("最差"), QStringLiteral("浮盈"), QStringLiteral("浮亏"),
                                   QStringLiteral("盈亏")};
    if (std::any_of(names.begin(), names.end(), [&](const QString& name) { return before.endsWith(name); })) return false;
    // A count of games won says no gain: "赢 0 局", "赢 0 / 3 局".
    static const QRegularExpression gamesWon(QStringLiteral(R"(^[+\-]?\d+\s*(?:局|/))"));
    if (before.endsWith(QStringLiteral("赢")) && gamesWon.match(text.mid(figureAt)).hasMatch()) return false;
    return std::any_of(words.begin(), words.end(), [&](const QString& word) { return before.endsWith(word); });
}

}  // namespace zero

class ZeroSweepDriver : public SweepDriver {
public:
    ZeroSweepDriver() : SweepDriver(Lookup::visible, WaitScope::window) {}

protected:
    QStringList _findings;
    QString _side;

    void found(const QString& place, const QString& where, const QString& text, const QString& why) {
        const QString finding = QStringLiteral("%1 (%2) %3: \"%4\" %5").arg(place, _side, where, text, why);
        if (!_findings.contains(finding)) _findings.append(finding);
    }

    // What the sweep found wrong in what the window shows now, said as `place`.
    void look(const QString& place) {
        for (int pass = 0; pass < 10; ++pass) settle(1);  // layouts and repaints after the answers
        const VlPalette& palette = VlTheme::of(window()).palette();
        QStringList said;
        for (const zero::ShownText& shown : zero::textsIn(window())) {
            said << shown.text;
            for (const qsizetype at : zero::zeroFigures(shown.text)) {
                QString why = zero::signColour(shown.colour, palette);
                if (!why.isEmpty()) why = QStringLiteral("in the ") + why;
                else if (zero::afterWinOrLoss(shown.text, at)) why = QStringLiteral("after a word of gain or loss");
                if (why.isEmpty()) continue;
                found(place, shown.where, shown.text, why);
                break;
            }
        }
        const QList<PaintedItem> painted = paintedIn(window());
        for (qsizetype i = 0; i < painted.size(); ++i) {
            const PaintedItem& item = painted[i];
            if (item.kind != PaintedItem::Kind::text) continue;
            said << item.text;
            const QList<qsizetype> zeros = zero::zeroFigures(item.text);
            if (zeros.isEmpty()) continue;
            QString why = zero::paintedZeroFault(painted, i, palette);
            if (why.isEmpty() && zero::afterWinOrLoss(item.text, zeros.first())) why = QStringLiteral("after a word of gain or loss");
            if (!why.isEmpty()) found(place, zero::keyAbove(item.painter), item.text, why);
        }
        if (zero::readsTwoWays(said))
            found(place, QStringLiteral("the page"), QStringLiteral("和一直拿着打平"), QStringLiteral("beside a win or a loss of the same game"));
    }

    // The stub on `side` of zero, with the samples' data made on it.
    void startSide(const QString& side) {
        _side = side;
        QVERIFY(_stub.command(QStringLiteral("zero-figures"), Json{{"side", side.toStdString()}}));
        prepareSamples();
    }

    void startSweep() {
        startApp();
        if (QTest::currentTestFailed()) return;
        window()->resize(1360, 860);
        markHowToPlaySeen();
    }
    void startRow() {
        QVERIFY(_stub.reset());
        signIn();
        closeOverlays();
        _findings.clear();
    }
};

}  // namespace vl::test
