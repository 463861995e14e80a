// Every figure that prints as zero reads as zero. The stub serves every number of every answer a
// hair above zero, then a hair below (ratios a hair off 1), but for the few that make a page at all
// (ids, times, prices, counts: see the stub); the sweep opens every page of the route table, a game
// in play and settled with its reveal and review, and the sheets the pages open, and reads what is
// painted, wherever it is painted (labels, buttons, paragraphs, charts, readouts): no zero figure
// may be drawn in the colour of a rise or a fall or on a ground of one, stand beside a bar with a
// length, or follow a word of gaining or losing ("少赚 0.00"); and one game reads one way, never
// 打平 and 跑赢 at once. The pages come from the router's own table, so a new page is swept as soon
// as it is routed; one whose address needs an id fails until the sweep is told where to find one.

#include <QtTest>

#include "core/json/json_reader.h"
#include "core/router/route_table.h"
#include "design/controls/vl_runs_paragraph.h"
#include "design/controls/vl_text_label.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/vl_theme.h"
#include "e2e/app_driver.h"
#include "e2e/painted_record.h"
#include "features/training/ui/game/game_host.h"
#include "features/training/ui/training_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <algorithm>

using namespace vl;

namespace {

// A text on screen and the colour it is drawn in.
struct ShownText {
    QString text;
    QColor colour;
    QString where;  // the nearest key above it
};

// The nearest object name at or above `w`.
QString keyAbove(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty()) return w->objectName();
    return QStringLiteral("?");
}

// Every text shown inside `root`, with its colour: labels, plain Qt labels and the runs of a
// paragraph each on their own.
QList<ShownText> textsIn(QWidget* root) {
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

bool sameColour(const QColor& a, const QColor& b) { return a.rgb() == b.rgb(); }

// The word of a sign colour, or "" for another colour.
QString signColour(const QColor& colour, const VlPalette& palette) {
    if (sameColour(colour, palette.up)) return QStringLiteral("rise colour");
    if (sameColour(colour, palette.down)) return QStringLiteral("fall colour");
    return {};
}

// Whether `a` and `b` hang from one ancestor at most `levels` above each.
bool nearKin(const QWidget* a, const QWidget* b, int levels) {
    for (int i = 0; a && i <= levels; ++i, a = a->parentWidget()) {
        const QWidget* up = b;
        for (int j = 0; up && j <= levels; ++j, up = up->parentWidget())
            if (up == a) return true;
    }
    return false;
}

// A fill that draws a figure's length: a thin band in a colour a figure takes.
bool isBar(const test::PaintedItem& fill, const VlPalette& palette) {
    const bool figureColour = sameColour(fill.colour, palette.up) || sameColour(fill.colour, palette.down) ||
                              sameColour(fill.colour, palette.accent) || sameColour(fill.colour, palette.muted);
    // A legend's line sample (10 × 2) is no bar.
    return figureColour && fill.box.height() >= 3 && fill.box.height() <= 12 && fill.box.width() >= 3 &&
           fill.box.width() > fill.box.height();
}

// Whether `bar` draws the figure `text` shows: it stands level with the text or just below it (a
// bar under its figure's row), never above it, where the row before ends.
bool drawsFigureOf(const QRectF& bar, const QRectF& text) {
    return bar.center().y() >= text.top() && bar.top() - text.bottom() <= 6;
}

// Whether every number in `text` prints as zero: the figure a bar beside it would draw.
bool allZero(const QString& text) {
    static const QRegularExpression digit(QStringLiteral("[1-9]"));
    return !text.contains(digit);
}

// What is wrong with the painted text `text`, which shows a zero figure: drawn in a sign colour, on
// a ground of one (the last fill under it painted by it or by a widget around it), or beside a bar
// painted by a widget next to it, level with it or just below. "" when nothing is.
QString paintedZeroFault(const QList<test::PaintedItem>& items, qsizetype textAt, const VlPalette& palette) {
    const test::PaintedItem& text = items[textAt];
    if (const QString why = signColour(text.colour, palette); !why.isEmpty()) return QStringLiteral("painted in the ") + why;
    for (qsizetype i = textAt - 1; i >= 0; --i) {
        const test::PaintedItem& ground = items[i];
        if (ground.kind != test::PaintedItem::Kind::fill || ground.painter->window() != text.painter->window()) continue;
        const bool around = ground.painter == text.painter || ground.painter->isAncestorOf(text.painter);
        if (!around || !ground.box.contains(text.box.center())) continue;
        if (const QString why = signColour(ground.colour, palette); !why.isEmpty()) return QStringLiteral("on a ground of the ") + why;
        break;
    }
    if (!allZero(text.text)) return {};
    for (const test::PaintedItem& fill : items)
        if (fill.kind == test::PaintedItem::Kind::fill && fill.painter != text.painter && isBar(fill, palette) &&
            fill.painter->window() == text.painter->window() && nearKin(text.painter, fill.painter, 2) &&
            drawsFigureOf(fill.box, text.box))
            return QStringLiteral("beside a bar %1 px long (%2)").arg(fill.box.width()).arg(keyAbove(fill.painter));
    return {};
}

// A game that reads two ways: a tie said on the screen with a win or a loss of the same game.
bool readsTwoWays(const QStringList& texts) {
    const auto says = [&](const QString& word) {
        return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(word); });
    };
    return says(QStringLiteral("和一直拿着打平")) && (says(QStringLiteral("这局跑赢了")) || says(QStringLiteral("这局跑输了")));
}

// The numbers in `text` that print as zero ("0", "+0.00", "-0.0"), with where each starts. A digit
// run inside a word or after another figure ("T+0", "12-01") is no figure of its own.
QList<qsizetype> zeroFigures(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"((?<![A-Za-z0-9.+\-])[+\-]?\d+(?:\.\d+)?)"));
    QList<qsizetype> starts;
    for (auto it = number.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured().contains(QRegularExpression(QStringLiteral("[1-9]")))) starts.append(m.capturedStart());
    }
    return starts;
}

// A word of gaining or losing that stands right before a figure ("多赚 0.00", "跑输 0.00pp", "每笔少 0.00pp").
bool afterWinOrLoss(const QString& text, qsizetype figureAt) {
    static const QStringList words{QStringLiteral("赚"), QStringLiteral("亏"), QStringLiteral("跑赢"), QStringLiteral("跑输"),
                                   QStringLiteral("赢"),  QStringLiteral("输"), QStringLiteral("多"),   QStringLiteral("少"),
                                   QStringLiteral("好"),  QStringLiteral("差"), QStringLiteral("领先"), QStringLiteral("落后")};
    const QString before = text.left(figureAt).trimmed();
    // The best and the worst of a range, and a floating gain or loss, name which figure it is,
    // not whether it won: "最好 +0", "平均最大浮亏 0.0%".
    static const QStringList names{QStringLiteral("最好"), QStringLiteral("最差"), QStringLiteral("浮盈"), QStringLiteral("浮亏")};
    if (std::any_of(names.begin(), names.end(), [&](const QString& name) { return before.endsWith(name); })) return false;
    return std::any_of(words.begin(), words.end(), [&](const QString& word) { return before.endsWith(word); });
}

}  // namespace

class ZeroSweepEndToEnd : public test::AppDriver {
    Q_OBJECT

public:
    ZeroSweepEndToEnd() : AppDriver(test::Lookup::visible, test::WaitScope::window) {}

private:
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
        for (const ShownText& shown : textsIn(window())) {
            said << shown.text;
            for (const qsizetype at : zeroFigures(shown.text)) {
                QString why = signColour(shown.colour, palette);
                if (!why.isEmpty()) why = QStringLiteral("in the ") + why;
                else if (afterWinOrLoss(shown.text, at)) why = QStringLiteral("after a word of gain or loss");
                if (why.isEmpty()) continue;
                found(place, shown.where, shown.text, why);
                break;
            }
        }
        const QList<test::PaintedItem> painted = test::paintedIn(window());
        for (qsizetype i = 0; i < painted.size(); ++i) {
            const test::PaintedItem& item = painted[i];
            if (item.kind != test::PaintedItem::Kind::text) continue;
            said << item.text;
            const QList<qsizetype> zeros = zeroFigures(item.text);
            if (zeros.isEmpty()) continue;
            QString why = paintedZeroFault(painted, i, palette);
            if (why.isEmpty() && afterWinOrLoss(item.text, zeros.first())) why = QStringLiteral("after a word of gain or loss");
            if (!why.isEmpty()) found(place, keyAbove(item.painter), item.text, why);
        }
        if (readsTwoWays(said)) found(place, QStringLiteral("the page"), QStringLiteral("和一直拿着打平"), QStringLiteral("beside a win or a loss of the same game"));
    }

    void open(const QString& location) {
        router().go(location);
        turn();
    }

    // Where the sweep opens each page of the route table. A pattern with a part the sweep cannot
    // fill is an address it has not been told: that fails the sweep.
    QStringList addressesOf(const QString& pattern, const QHash<QString, QString>& ids) {
        if (pattern == u"/learn/:key") return {QStringLiteral("/learn/candle")};
        if (pattern == u"/strategy/:id") return {QStringLiteral("/strategy/builtin-turtle")};
        if (pattern == u"/backtest/runs/:id") return {QStringLiteral("/backtest/runs/") + ids.value(QStringLiteral("run"))};
        if (pattern == u"/review") return {QStringLiteral("/review?session=") + ids.value(QStringLiteral("game"))};
        if (pattern == u"/training") return {QStringLiteral("/training?mode=blind_a")};
        if (pattern == u"/backtest") return {pattern, QStringLiteral("/backtest?job=") + ids.value(QStringLiteral("job"))};
        if (pattern.contains(u':')) return {};
        return {pattern};
    }

    // Opens the sheet that `key` opens on `location`, looks at it and closes it.
    void lookAtSheet(const QString& location, const QString& key) {
        open(location);
        click(key);
        QVERIFY2(settle([&] { return !sheets().isEmpty(); }), qPrintable(key));
        turn();
        look(location + QStringLiteral(" › ") + key);
        closeSheets();
    }

    TrainingPage* trainingPage() const {
        for (auto* p : window()->findChildren<TrainingPage*>())
            if (p->isVisible()) return p;
        return nullptr;
    }
    bool gameIdle() {
        return settle([&] {
            TrainingPage* p = trainingPage();
            return p && p->host().state().view && !p->host().state().busy;
        });
    }

private slots:
    void initTestCase() {
        startApp();
        if (QTest::currentTestFailed()) return;
        window()->resize(1360, 860);
        markHowToPlaySeen();
    }
    void cleanupTestCase() { stopApp(); }

    void init() {
        QVERIFY(_stub.reset());
        signIn();
        closeSheets();
        _findings.clear();
    }

    void everyZeroReadsAsZero_data() {
        QTest::addColumn<QString>("side");
        QTest::newRow("a hair above") << "above";
        QTest::newRow("a hair below") << "below";
    }
    void everyZeroReadsAsZero() {
        QFETCH(QString, side);
        _side = side;
        QVERIFY(_stub.command(QStringLiteral("zero-figures"), Json{{"side", side.toStdString()}}));

        QHash<QString, QString> ids;
        ids.insert(QStringLiteral("game"), playGame());
        const std::optional<Json> seeded = _stub.command(QStringLiteral("backtest/seed-runs"), Json{{"count", 1}});
        QVERIFY(seeded);
        ids.insert(QStringLiteral("run"), toQString(seeded->at("ids").at(0)));
        const QString job(32, u'a');
        QVERIFY(_stub.command(QStringLiteral("backtest/add-job"), Json{{"id", job.toStdString()}}));
        ids.insert(QStringLiteral("job"), job);

        for (const QString& pattern : vlRoutePatterns()) {
            const QStringList addresses = addressesOf(pattern, ids);
            QVERIFY2(!addresses.isEmpty(), qPrintable(QStringLiteral("no address to sweep for ") + pattern));
            for (const QString& address : addresses) {
                open(address);
                look(address);
            }
        }

        // The sheets the pages open.
        for (const auto& [location, key] : QList<std::pair<QString, QString>>{
                 {QStringLiteral("/"), QStringLiteral("home-leaderboard")},
                 {QStringLiteral("/"), QStringLiteral("home-tier")},
                 {QStringLiteral("/"), QStringLiteral("home-achievements")},
                 {QStringLiteral("/practice"), QStringLiteral("lobby-custom")},
                 {QStringLiteral("/practice"), QStringLiteral("lobby-strategy-cta")}}) {
            lookAtSheet(location, key);
            if (QTest::currentTestFailed()) return;
        }

        // A game in play with a position and its brackets, then settled: the reveal and the review.
        open(QStringLiteral("/training?mode=blind_a&new=1"));
        QVERIFY(gameIdle());
        for (int bar = 0; bar < 3; ++bar) {
            click(QStringLiteral("btn-next-bar"));
            QVERIFY(gameIdle());
        }
        click(QStringLiteral("order-buy"));
        QVERIFY(gameIdle());
        for (int bar = 0; bar < 3; ++bar) {
            click(QStringLiteral("btn-next-bar"));
            QVERIFY(gameIdle());
        }
        turn();
        look(QStringLiteral("a game in play"));
        click(QStringLiteral("bracket-row"));
        QVERIFY(settle([&] { return !sheets().isEmpty(); }));
        look(QStringLiteral("a game in play › brackets"));
        closeSheets();
        click(QStringLiteral("btn-settle-early"));
        click(QStringLiteral("settle-early-confirm"));
        QVERIFY(shown(QStringLiteral("reveal-sheet")));
        turn();
        look(QStringLiteral("the reveal"));
        click(QStringLiteral("reveal-review"));
        QVERIFY(shown(QStringLiteral("review-sheet")));
        turn();
        look(QStringLiteral("the reveal › review"));
        closeSheets();
        look(QStringLiteral("a settled game"));

        QVERIFY2(_findings.isEmpty(), qPrintable(_findings.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(ZeroSweepEndToEnd)
#include "test_zero_sweep.moc"
