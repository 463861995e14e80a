// The profile's figures: where an evidence bar fills, the progress pill, the split strip's
// segments, the histogram's bins and its selection across new records, and the ability radar's
// runs, weakest axes, name placement and what it refuses to draw; the family note scaled to fit.

#include <QtTest>

#include "design/controls/vl_text_label.h"
#include "design/theme/vl_fonts.h"
#include "design/theme/vl_theme.h"
#include "features/profile/ui/ability_radar.h"
#include "features/profile/ui/evidence_figures.h"
#include "features/profile/ui/profile_sections.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>
#include <memory>

using namespace vl;

namespace {

Json js(const char* text) { return Json::parse(text); }

HistEvidence hist(int bins) {
    HistEvidence e;
    e.series = {QStringLiteral("你"), QStringLiteral("别人")};
    for (int i = 0; i < bins; ++i) {
        e.bins.append({i, bins - i, QStringLiteral("第 %1 格").arg(i)});
        if (i > 0) e.edges << QString::number(i);
    }
    return e;
}

QList<AbilityItem> axes(const QList<std::optional<double>>& scores) {
    QList<AbilityItem> items;
    for (int i = 0; i < scores.size(); ++i) {
        AbilityItem item;
        item.key = QString::number(i);
        item.name = QStringLiteral("轴%1").arg(i);
        item.measured = true;
        item.score = scores[i];
        items << item;
    }
    return items;
}

// Where a widget leaves ink at `width`, its own background left out.
QRect inkOf(QWidget* widget, int width) {
    widget->resize(width, widget->height());
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, {}, {}, QWidget::DrawChildren);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) ink |= QRect(x, y, 1, 1);
    return ink;
}

HabitEvidence evidenceOf(const QString& kind) {
    if (kind == u"progress") return ProgressEvidence{3, 5, QStringLiteral("局"), QStringLiteral("止损单")};
    if (kind == u"rate") return RateEvidence{7, 12, 0.3, 0.8, QStringLiteral("守住了"), QStringLiteral("笔"), QStringLiteral("31%~80%")};
    if (kind == u"bars")
        return BarsEvidence{{{QStringLiteral("追高"), QStringLiteral("-1.25pp"), -1.25}, {QStringLiteral("回踩"), QStringLiteral("+0.50pp"), 0.5}}, true};
    if (kind == u"split")
        return SplitEvidence{{{QStringLiteral("赚"), 4, EvidenceTone::good}, {QStringLiteral("亏"), 2, EvidenceTone::bad}}, QStringLiteral("局")};
    return hist(4);
}

const AbilityRadarColors kColors{Qt::gray, Qt::lightGray, Qt::darkGray, Qt::gray, Qt::blue, Qt::darkGray, Qt::gray, Qt::black, Qt::white};

// The number of pixels that differ from the blank canvas.
int inked(const QList<AbilityItem>& items, const QSize& size) {
    QImage image(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    AbilityRadarPainter(&items, kColors).paint(p, QSizeF(size));
    p.end();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

}  // namespace

class ProfileFigures : public QObject {
    Q_OBJECT

private slots:
    void barSpan_data() {
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<qreal>("fraction");
        QTest::addColumn<qreal>("start");
        QTest::addColumn<qreal>("end");
        QTest::newRow("signed positive") << true << 0.5 << 100.0 << 150.0;
        QTest::newRow("signed negative grows left") << true << -0.5 << 50.0 << 100.0;
        QTest::newRow("signed beyond one clamps") << true << -3.0 << 0.0 << 100.0;
        QTest::newRow("unsigned uses the size") << false << -0.25 << 0.0 << 50.0;
        QTest::newRow("zero fills nothing") << false << 0.0 << 0.0 << 0.0;
    }
    void barSpan() {
        QFETCH(bool, isSigned);
        QFETCH(qreal, fraction);
        QFETCH(qreal, start);
        QFETCH(qreal, end);
        const auto [s, e] = EvidenceBarPainter::span(isSigned, fraction, 200);
        QCOMPARE(s, start);
        QCOMPARE(e, end);
    }

    // A bar whose text shows zero has no length, however far off zero its value lies: nothing of it
    // is filled, and it sets no scale for the others.
    void barsThatPrintZeroHaveNoLength() {
        const std::optional<HabitEvidence> e = habitEvidenceTryParse(js(R"({"type": "bars", "unit": "根", "signed": true,
            "items": [{"label": "亏损单", "value": -0.004, "text": "0 根"}, {"label": "盈利单", "value": 0.004, "text": "+0.0 根"},
                      {"label": "持平", "value": 0, "text": "0 根"}]})"));
        QVERIFY(e);
        std::unique_ptr<QWidget> figure(habitEvidenceFigure(*e));
        for (int i = 0; i < 3; ++i) {
            auto* bar = figure->findChild<QWidget*>(QStringLiteral("evidence-bar-%1").arg(i));
            QVERIFY(bar);
            bar->resize(200, bar->height());
            QImage image(bar->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            bar->render(&image, {}, {}, QWidget::DrawChildren);
            // A zero reads in the muted colour: no pixel of it is a bar's fill.
            const QRgb fill = VlTheme::of(bar).palette().muted.rgb();
            int filled = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) filled += image.pixel(x, y) == fill;
            QCOMPARE(filled, 0);
        }
    }

    // Reached part solid, the rest hatched: a full pill is filled end to end, an empty one is not.
    void progressPill() {
        const auto middle = [](qreal fraction) {
            QImage image(100, 8, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            ProgressPainter{fraction, Qt::red, Qt::blue}.paint(p, QRectF(0, 0, 100, 8));
            p.end();
            int red = 0;
            for (int x = 4; x < 96; ++x) red += image.pixelColor(x, 4) == QColor(Qt::red);
            return red;
        };
        QCOMPARE(middle(1.5), 92);
        QCOMPARE(middle(0), 0);
        QVERIFY(middle(0.5) > 40 && middle(0.5) < 52);
    }

    void splitSegments() {
        const auto split = SplitEvidence::fromJson(js(R"({"unit": "局", "parts": [{"label": "多", "n": 3, "tone": "good"},
            {"label": "观望", "n": 0}, {"label": "空", "n": 1, "tone": "bad"}]})"));
        std::unique_ptr<QWidget> figure(habitEvidenceFigure(split));
        QCOMPARE(figure->objectName(), QStringLiteral("evidence-split"));
        QVERIFY(figure->findChild<QWidget*>(QStringLiteral("split-seg-0")));
        QVERIFY(figure->findChild<QWidget*>(QStringLiteral("split-seg-1")));
        QVERIFY(!figure->findChild<QWidget*>(QStringLiteral("split-seg-2")));
        QStringList legend;
        for (auto* label : figure->findChildren<VlTextLabel*>()) legend << label->text();
        QCOMPARE(legend, (QStringList{"多 3 局", "观望 0 局", "空 1 局"}));
        // Each part's 8 × 8 legend dot is round: filled in its middle, not in its corners.
        int dots = 0;
        for (ProfilePainted* dot : figure->findChildren<ProfilePainted*>()) {
            if (dot->size() != QSize(8, 8)) continue;
            QImage image(dot->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            dot->render(&image, {}, {}, {});
            QCOMPARE(qAlpha(image.pixel(4, 4)), 255);
            for (const QPoint corner : {QPoint(0, 0), QPoint(7, 0), QPoint(0, 7), QPoint(7, 7)}) QCOMPARE(qAlpha(image.pixel(corner)), 0);
            ++dots;
        }
        QCOMPARE(dots, 3);
    }

    // Under the legend: the caption (with items), 8 px, the axis list (with items), 12 px, the
    // score cards; without items the 8 px stay, before the 12.
    void abilityGapsBeforeTheScoreCards_data() {
        QTest::addColumn<bool>("items");
        QTest::newRow("with items") << true;
        QTest::newRow("no items") << false;
    }
    void abilityGapsBeforeTheScoreCards() {
        QFETCH(bool, items);
        const TrainAbility ability = TrainAbility::fromJson(
            items ? js(R"({"total": 6, "items": [{"key": "stop", "name": "止损", "score": 5, "measured": true, "counted": true}]})")
                  : js(R"({"total": 6})"));
        std::unique_ptr<QWidget> view(profileAbility(ability));
        view->resize(800, qMax(view->heightForWidth(800), view->sizeHint().height()));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        const auto box = [&](const char* key) {
            QWidget* w = view->findChild<QWidget*>(QString::fromLatin1(key));
            return w ? QRect(w->mapTo(view.get(), QPoint(0, 0)), w->size()) : QRect();
        };
        const int legendEnd = box("ability-legend").bottom() + 1;
        if (items) {
            QCOMPARE(box("ability-caption").top(), legendEnd);
            QCOMPARE(box("ability-axes").top(), box("ability-caption").bottom() + 1 + 8);
            QCOMPARE(box("ability-total").top(), box("ability-axes").bottom() + 1 + 12);
        } else {
            QVERIFY(box("ability-caption").isNull() && box("ability-axes").isNull());
            QCOMPARE(box("ability-total").top(), legendEnd + 8 + 12);
        }
    }

    void binAt_data() {
        QTest::addColumn<qreal>("x");
        QTest::addColumn<int>("bin");
        QTest::newRow("left edge") << 0.0 << 0;
        QTest::newRow("inside the second") << 30.0 << 1;
        QTest::newRow("right edge") << 100.0 << 3;
        QTest::newRow("beyond the right") << 500.0 << 3;
        QTest::newRow("before the left") << -20.0 << 0;
    }
    void binAt() {
        QFETCH(qreal, x);
        QFETCH(int, bin);
        QCOMPARE(OpsHistFigure::binAt(x, 100, 4), bin);
    }

    // Every text a figure prints, the histogram's series names included, takes the number face of the
    // tick and caption styles; only the histogram's readout is plain text.
    void figureTextsTakeTheNumberFace_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"progress", "rate", "bars", "split", "hist"}) QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void figureTextsTakeTheNumberFace() {
        QFETCH(QString, kind);
        std::unique_ptr<QWidget> figure(habitEvidenceFigure(evidenceOf(kind)));
        QWidget* readout = figure->findChild<QWidget*>(QStringLiteral("hist-readout"));
        int texts = 0;
        for (VlTextLabel* label : figure->findChildren<VlTextLabel*>()) {
            if (readout && readout->isAncestorOf(label)) continue;
            QVERIFY2(label->textFont().families().value(0) == vlLoadNumberFont(), qPrintable(label->text()));
            QCOMPARE(label->textFont().pixelSize(), 12);
            ++texts;
        }
        QVERIFY(texts > 0);
    }

    // A bin picked on the old record that the new one does not have is let go; one that it has
    // stays picked.
    void histSelectionAcrossRecords() {
        OpsHistFigure figure(hist(6));
        figure.resize(300, 140);
        figure.show();
        QWidget* chart = figure.findChild<QWidget*>(QStringLiteral("hist-chart"));
        QVERIFY(chart);
        QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(chart->width() - 2, 50));
        QCOMPARE(figure.selected(), std::optional<int>(5));
        QVERIFY(figure.findChild<QWidget*>(QStringLiteral("hist-readout"))->isVisible());
        figure.setEvidence(hist(3));
        QCOMPARE(figure.selected(), std::optional<int>());
        QVERIFY(!figure.findChild<QWidget*>(QStringLiteral("hist-readout"))->isVisible());
        QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(1, 50));
        figure.setEvidence(hist(4));
        QCOMPARE(figure.selected(), std::optional<int>(0));
        QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(1, 50));
        QCOMPARE(figure.selected(), std::optional<int>());
    }

    // The selected bin's highlight and the zero line are marks of their own where they are painted;
    // the highlight stands only while a bin is selected.
    void histHighlightAndZeroLineAreKeyed() {
        HistEvidence e = hist(4);
        e.zero = 1;
        OpsHistFigure figure(e);
        figure.resize(300, 140);
        figure.show();
        QVERIFY(QTest::qWaitForWindowExposed(&figure));
        QWidget* chart = figure.findChild<QWidget*>(QStringLiteral("hist-chart"));
        QWidget* zero = figure.findChild<QWidget*>(QStringLiteral("hist-zero"));
        QWidget* hot = figure.findChild<QWidget*>(QStringLiteral("hist-hot"));
        QVERIFY(chart && zero && hot);
        const qreal slot = chart->width() / 4.0;
        QVERIFY(qAbs(zero->geometry().center().x() - 2 * slot) <= 1);
        QVERIFY(!hot->isVisible());
        QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(qRound(slot * 2.5), 50));
        QVERIFY(hot->isVisible());
        QCOMPARE(hot->geometry(), figure.findChild<QWidget*>(QStringLiteral("hist-slot-2"))->geometry());
    }

    // The painted histogram can be read: each bin carries its text, its two bars stand where they
    // are drawn (a / peak and b / peak of 84 px), and each edge label is found by its key.
    void histBinsCanBeRead() {
        OpsHistFigure figure(hist(4));  // bins (0, 4), (1, 3), (2, 2), (3, 1): peak 4
        figure.resize(400, 140);
        figure.show();
        QWidget* chart = figure.findChild<QWidget*>(QStringLiteral("hist-chart"));
        QVERIFY(chart);
        for (int i = 0; i < 4; ++i) {
            QWidget* slot = chart->findChild<QWidget*>(QStringLiteral("hist-slot-%1").arg(i));
            QVERIFY(slot);
            QCOMPARE(slot->accessibleName(), QStringLiteral("第 %1 格").arg(i));
            QCOMPARE(slot->findChild<QWidget*>(QStringLiteral("hist-a-%1").arg(i))->height(), 84 * i / 4);
            QCOMPARE(slot->findChild<QWidget*>(QStringLiteral("hist-b-%1").arg(i))->height(), 84 * (4 - i) / 4);
            QVERIFY(slot->testAttribute(Qt::WA_TransparentForMouseEvents));
        }
        for (int i = 0; i < 3; ++i)
            QCOMPARE(chart->findChild<QWidget*>(QStringLiteral("hist-tick-%1").arg(i))->accessibleName(), QString::number(i + 1));
        // A new record is read as it is: a bin it lacks is gone.
        figure.setEvidence(hist(2));
        QVERIFY(!chart->findChild<QWidget*>(QStringLiteral("hist-slot-2")));
        QCOMPARE(chart->findChild<QWidget*>(QStringLiteral("hist-slot-1"))->accessibleName(), QStringLiteral("第 1 格"));
        // Pressing a bin still selects it through the marks above it.
        QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(chart->width() - 2, 50));
        QCOMPARE(figure.selected(), std::optional<int>(1));
    }

    // An edge label longer than its bin is drawn smaller, whole, under its tick.
    void histEdgesScaleDownToFit() {
        HistEvidence e = hist(2);
        e.edges = {QStringLiteral("-12.34%~+56.78%")};
        OpsHistFigure figure(e);
        QWidget* chart = figure.findChild<QWidget*>(QStringLiteral("hist-chart"));
        QVERIFY(chart);
        const auto edgeInkAt = [&](int width) {
            figure.resize(width, 140);
            chart->resize(width, chart->height());
            QImage image(chart->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            chart->render(&image, {}, {}, QWidget::DrawChildren);
            QRect ink;
            for (int y = 90; y < image.height(); ++y)  // below the ticks: the edge labels only
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 0) ink |= QRect(x, y, 1, 1);
            return ink;
        };
        const QRect whole = edgeInkAt(2000);
        QVERIFY(whole.width() > 60);
        const QRect fitted = edgeInkAt(whole.width());  // each bin half as wide as the label
        QVERIFY(!fitted.isEmpty());
        QVERIFY2(fitted.height() <= whole.height() * 0.7,
                 qPrintable(QStringLiteral("ink %1 high against %2").arg(fitted.height()).arg(whole.height())));
        QVERIFY(fitted.width() <= whole.width() / 2 + 2);
    }

    void radarRuns_data() {
        QTest::addColumn<QList<std::optional<double>>>("scores");
        QTest::addColumn<QString>("runs");
        const std::optional<double> none;
        QTest::newRow("every axis") << QList<std::optional<double>>{1, 2, 3, 4} << "0123";
        QTest::newRow("wraps through axis 0") << QList<std::optional<double>>{1, 2, none, 4, 5, 6} << "34501";
        QTest::newRow("two runs") << QList<std::optional<double>>{none, 2, 3, none, 5, none} << "12 4";
        QTest::newRow("non-finite is no score") << QList<std::optional<double>>{1, std::numeric_limits<double>::quiet_NaN(), 3}
                                                << "20";
    }
    void radarRuns() {
        QFETCH(QList<std::optional<double>>, scores);
        QFETCH(QString, runs);
        const QList<AbilityItem> items = axes(scores);
        QStringList text;
        for (const QList<int>& run : AbilityRadarPainter(&items, kColors).scoreRuns()) {
            QString digits;
            for (int i : run) digits += QString::number(i);
            text << digits;
        }
        QCOMPARE(text.join(QLatin1Char(' ')), runs);
    }

    void weakest() {
        const QList<AbilityItem> items = axes({3.0, 3.0, 5.0, 2.0});
        QCOMPARE(AbilityRadarPainter(&items, kColors).weakestAxes(), (QList<int>{3, 0, 1}));
        QList<AbilityItem> uncounted = axes({1.0, 5.0, 6.0, 7.0});
        uncounted[0].counted = false;
        QCOMPARE(AbilityRadarPainter(&uncounted, kColors).weakestAxes(), (QList<int>{1, 2, 3}));
    }

    void radarRefuses() {
        QCOMPARE(inked(axes({5.0, 5.0}), QSize(200, 200)), 0);
        QCOMPARE(inked(axes({5.0, 5.0, 5.0}), QSize(0, 200)), 0);
        QVERIFY(inked(axes({5.0, 5.0, 5.0}), QSize(200, 200)) > 0);
        // Values beyond the scale and non-finite ones draw without failing.
        QVERIFY(inked(axes({12.0, -3.0, std::numeric_limits<double>::infinity()}), QSize(200, 200)) > 0);
    }

    // Names that would overlap are moved apart and stay inside the canvas.
    void namesApart() {
        QList<AbilityItem> items = axes({5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0});
        for (AbilityItem& item : items) item.name = QStringLiteral("很长很长的名字");
        const QSizeF size(160, 160);
        const QList<QRectF> rects = AbilityRadarPainter(&items, kColors).nameRects(size);
        QCOMPARE(rects.size(), items.size());
        for (const QRectF& r : rects) QVERIFY(r.top() >= 1.5 - 1e-9 && r.bottom() <= size.height() - 1.5 + 1e-9);
    }

    // The note under the family chips stays one line: when it is longer than its room it is drawn
    // smaller, whole, rather than cut at the right.
    void familyNoteScalesDownToFit() {
        QList<ProfileFamily> families;
        for (const char* label : {"A 股", "ETF 基金", "期货", "港股通", "可转债"})
            families << ProfileFamily{QString::fromUtf8(label), QString::fromUtf8(label), {}, true, 1234};
        std::unique_ptr<QWidget> bar(profileFamilyBar(families, QStringLiteral("all"), [](const QString&) {}));
        auto* note = bar->findChild<QWidget*>(QStringLiteral("profile-family-note"));
        QVERIFY(note);
        // The bar's layout gives the note its width.
        const auto inkAt = [&](int width) {
            bar->resize(width, bar->sizeHint().height());
            bar->layout()->activate();
            return inkOf(note, note->width());
        };
        const QRect whole = inkAt(2000);
        QVERIFY(whole.width() > 100);
        const QRect fitted = inkAt(whole.right() / 2);
        QVERIFY(!fitted.isEmpty());
        QVERIFY2(fitted.height() <= whole.height() * 0.7,
                 qPrintable(QStringLiteral("ink %1 high against %2").arg(fitted.height()).arg(whole.height())));
    }
};

QTEST_MAIN(ProfileFigures)
#include "test_profile_figures.moc"
