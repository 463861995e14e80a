#pragma once
// The zero sweep's eye, shared by its runs over the route table and over the sheet registry: the
// stub serves every figure a hair above zero, then a hair below (ratios a hair off 1), and every
// text on screen is read. None may print a zero figure in the colour of a rise or a fall, or say
// it right after a word of gaining or losing ("少赚 0.00").

#include "e2e/sweep_tables.h"

#include "core/json/json_reader.h"
#include "design/controls/vl_runs_paragraph.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_theme.h"
#include "features/training/ui/training_page.h"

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
    }
    return texts;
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

    // What the sweep found wrong in what the window shows now, said as `place`.
    void look(const QString& place) {
        for (int pass = 0; pass < 10; ++pass) settle(1);  // layouts and repaints after the answers
        const VlPalette& palette = VlTheme::of(window()).palette();
        for (const zero::ShownText& shown : zero::textsIn(window())) {
            for (const qsizetype at : zero::zeroFigures(shown.text)) {
                QString why;
                if (shown.colour == palette.up) why = QStringLiteral("rise colour");
                else if (shown.colour == palette.down) why = QStringLiteral("fall colour");
                else if (zero::afterWinOrLoss(shown.text, at)) why = QStringLiteral("after a word of gain or loss");
                if (why.isEmpty()) continue;
                const QString finding = QStringLiteral("%1 (%2) %3: \"%4\" in the %5")
                                            .arg(place, _side, shown.where, shown.text, why);
                if (!_findings.contains(finding)) _findings.append(finding);
                break;
            }
        }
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
