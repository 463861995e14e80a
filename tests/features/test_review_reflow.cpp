// Review boxes as the window changes width: wrapped text keeps every line when a box is narrowed,
// a box taller than its content keeps the content at its top, and a chip stays a pill at any width.

#include <QtTest>

#include <QFontMetricsF>
#include <QVBoxLayout>

#include "design/controls/vl_text_label.h"
#include "design/theme/vl_palette.h"
#include "features/training/model/session_review.h"
#include "features/training/ui/game/training_widgets.h"
#include "features/training/ui/views/review_blocks.h"
#include "features/training/ui/views/score_grid.h"
#include "features/training/ui/views/review_widgets.h"

using namespace vl;

namespace {

const char* kReview = R"({"in_bars": 35, "out_bars": 25, "caught_pct": 8.37, "missed_pct": -3.27,
    "missed_split": {"up_pct": 6.2, "down_pct": -3.1, "runs": 3, "can_short": false, "verdict": "both"}})";

// Spaces stand only around the dash, so most line breaks have to fall between characters, not at
// word gaps.
const QString kLong = QStringLiteral("双盲局的数字会随数据修订、复权因子回补而变 —— 这份指纹是这一局存档时的凭据。");

}  // namespace

// QtTest runs a slot once for each row of the slot named like it with "_data" added. Widgets put
// in a window's layout become its children and go with it when the slot returns.
class ReviewReflow : public QObject {
    Q_OBJECT
private slots:
    // The two numbers are window widths in turn, and the key is the object name of the label
    // measured. Narrowing needs more lines and widening fewer, so a height left over from the
    // first width shows up either way.
    void wrappedTextKeepsEveryLine_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("key");
        QTest::newRow("attribution card narrowed") << 1233 << 442 << "attr-out-hint";
        QTest::newRow("attribution card narrowed twice") << 900 << 330 << "attr-out-hint";
        QTest::newRow("card narrowed") << 1233 << 442 << "long-line";
        QTest::newRow("card widened") << 330 << 1233 << "long-line";
    }
    void wrappedTextKeepsEveryLine() {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, key);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->addWidget(attributionCard(SessionReview::fromJson(parseJson(QByteArray(kReview)))));
        column->addWidget(reviewCard(QStringLiteral("这一局的凭据"), QStringLiteral("card"),
                                     reviewText(kLong, QFont(), &VlPalette::faint, QStringLiteral("long-line"))));
        // The stretch takes the spare part of the 900 px; otherwise the cards could grow into it
        // and the label be taller than its text for reasons other than wrapping.
        column->addStretch();
        window.resize(first, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The label must be laid out at the first width before the second resize, or the test
        // would cover only a fresh layout.
        QCoreApplication::processEvents();
        window.resize(second, 900);
        QCoreApplication::processEvents();
        auto* label = window.findChild<VlTextLabel*>(key);
        QVERIFY(label);
        // Equality catches both lines cut off and empty height left behind.
        QCOMPARE(label->height(), label->heightForWidth(label->width()));
    }

    // The score grid's figures are never cut: in the narrowest cell a long one is drawn smaller.
    void aScoreFigureIsDrawnWhole_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("one narrow column") << 118;
        QTest::newRow("four columns") << 500;
    }
    void aScoreFigureIsDrawnWhole() {
        QFETCH(int, width);
        Scorecard score;
        score.totalFee = 123456789012;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new ScoreGrid(score, 3725, QStringLiteral("天")));
        column->addStretch();
        window.resize(width, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        const QList<VlTextLabel*> values = window.findChildren<VlTextLabel*>(QStringLiteral("score-value"));
        // The count also guards the loop below, which would pass without checking anything if no
        // label were found.
        QCOMPARE(values.size(), 10);
        for (const VlTextLabel* value : values) {
            // A fitting label draws in a font chosen for its width, so that font is measured; the
            // others draw in their own.
            const auto* fit = qobject_cast<const TrFitLabel*>(value);
            const QFont drawn = fit ? fit->fittedFont(value->width()) : value->textFont();
            QVERIFY2(QFontMetricsF(drawn).horizontalAdvance(value->text()) <= value->width(),
                     qPrintable(QStringLiteral("%1 in %2 px").arg(value->text()).arg(value->width())));
        }
    }

    // A wide chip has straight top and bottom edges between two round ends, not an oval outline.
    void aChipIsAPillAtAnyWidth_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("wallet") << "+12 爆竹 · 余额 340";
        QTest::newRow("tier") << "升段 · 青铜 → 白银";
    }
    void aChipIsAPillAtAnyWidth() {
        QFETCH(QString, text);
        ReviewChip chip(QStringLiteral("celebration"), text, &VlPalette::accent);
        chip.resize(chip.sizeHint());
        // Grabbing renders the chip without showing it. Sizes and sample points are taken from the
        // picture, so they are in its own pixels.
        const QImage picture = chip.grab().toImage();
        const int h = picture.height();
        QVERIFY(picture.width() > 3 * h);
        // From the middle of each round end on, the top edge is drawn on the first rows.
        const QRgb ground = picture.pixel(0, 0);  // outside the round corner
        // With a picture 120 by 24 the columns are 13, 60 and 106. An oval of that size would
        // start about 4 rows down at column 13, leaving both tested rows as ground. Either row may
        // hold the edge.
        for (const int x : {h / 2 + 1, picture.width() / 2, picture.width() - 2 - h / 2})
            QVERIFY2(picture.pixel(x, 0) != ground || picture.pixel(x, 1) != ground, qPrintable(QString::number(x)));
    }

    void tallBoxKeepsItsContentAtTheTop() {
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* box = new ReviewBox({std::nullopt, std::nullopt, 0, 0, QMargins(8, 8, 8, 8)});
        auto* label = reviewText(QStringLiteral("持仓率"), QFont(), &VlPalette::muted);
        box->column()->addWidget(label);
        box->column()->addWidget(reviewText(QStringLiteral("62%"), QFont(), &VlPalette::text));
        row->addWidget(box);
        // Far taller than two short lines, so there is spare height to misplace.
        box->setFixedHeight(200);
        window.resize(300, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        // 8 is the box's top margin; centred content would start lower.
        QCOMPARE(label->y(), 8);
        QCOMPARE(label->height(), label->heightForWidth(label->width()));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output is included after it.
QTEST_MAIN(ReviewReflow)
#include "test_review_reflow.moc"
