/*
 * Builds the widget that illustrates one habit's evidence. habitEvidenceFigure() picks a builder
 * by the kind of record; progress, rate, bars and split become columns of captions and
 * ProfilePainted strips, whose lambdas hold copies of the numbers and look up colours when they
 * paint. The histogram is a live widget instead: OpsHistFigure owns the record and the selected
 * bin, and its Chart reads both through a back pointer. Pointer and keyboard input ends in
 * select(), which moves the marks, repaints the chart and places the readout, so it needs both
 * chart and readout to exist.
 */
#include "features/profile/ui/evidence_figures.h"

#include "design/controls/vl_figure.h"
#include "design/controls/vl_tap_box.h"
#include "design/controls/vl_win_rate_bar.h"
#include "design/layout/vl_fitted_font.h"
#include "design/theme/vl_theme.h"
#include "features/profile/ui/profile_style.h"
#include "features/profile/ui/profile_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace vl {
namespace {

QString num(qint64 n) { return QString::number(n); }

QWidget* caption(const QString& text, VlColorRole color = &VlPalette::muted, const QString& key = {}) {
    return vlFigureLabel(text, {12}, color, key);
}

// The widget has no parent yet, so the caller has to place it or own it. Its layout comes back
// through `column`, which must not be null.
QWidget* figureColumn(const QString& key, QVBoxLayout** column) {
    auto* figure = new QWidget;
    figure->setObjectName(key);
    *column = vlColumn(figure);
    return figure;
}

QWidget* progressFigure(const ProgressEvidence& e) {
    const ProfileStyle& s = ProfileStyle::of();
    // With 3 of 10 the sentence says 7 are lacking; with 12 of 10 it says 0 rather than -2.
    const QString sentence = e.label + QStringLiteral("已有 ") + num(e.have) + QLatin1Char(' ') + e.unit + QStringLiteral("，还差 ") +
                             num(std::max<qint64>(e.need - e.have, 0)) + QLatin1Char(' ') + e.unit;
    // A need of zero gives an empty bar instead of a division by zero. A share above 1 is left for
    // ProgressPainter to clamp.
    const qreal fraction = e.need == 0 ? 0 : qreal(e.have) / e.need;
    QVBoxLayout* column = nullptr;
    QWidget* figure = figureColumn(QStringLiteral("evidence-progress"), &column);
    auto* bar = new ProfilePainted(s.progressBar, [fraction](QPainter& p, const QRectF& box, const VlTheme& theme) {
        ProgressPainter{fraction, theme.palette().muted, theme.palette().border}.paint(p, box);
    });
    // The bar is only a picture, so it carries the caption's sentence for screen readers.
    bar->setAccessibleName(sentence);
    column->addWidget(bar);
    column->addSpacing(s.s2);
    column->addWidget(caption(sentence));
    return figure;
}

QWidget* rateFigure(const RateEvidence& e) {
    const ProfileStyle& s = ProfileStyle::of();
    const QString headline = num(e.hits) + QLatin1Char('/') + num(e.n) + QLatin1Char(' ') + e.unit + e.label;
    const QString range = QStringLiteral("区间 ") + e.rangeText;
    QVBoxLayout* column = nullptr;
    QWidget* figure = figureColumn(QStringLiteral("evidence-rate"), &column);
    auto* head = new QWidget;
    auto* row = vlRow(head, s.s8);
    // The headline takes the spare width, and the range stays at the top when the headline is the
    // taller of the two.
    row->addWidget(caption(headline, &VlPalette::text), 1);
    row->addWidget(caption(range), 0, Qt::AlignTop);
    column->addWidget(head);
    column->addSpacing(s.s2);
    // With no cases the rate is drawn as 0. The cast comes first because dividing two integers
    // would drop the fraction.
    const qreal rate = e.n == 0 ? 0 : qreal(e.hits) / e.n;
    // Copied to locals because the lambda runs at paint time, when the record `e` refers to may be
    // gone.
    const qreal lo = e.lo, hi = e.hi, alpha = s.intervalAlpha;
    auto* bar = new ProfilePainted(s.rateBar, [rate, lo, hi, alpha](QPainter& p, const QRectF& box, const VlTheme& theme) {
        const VlPalette& c = theme.palette();
        VlWinRateBarPainter{rate, lo, hi, c.border, vlAlpha(c.muted, alpha), c.text, c.faint}.paint(p, box);
    });
    bar->setAccessibleName(headline + QStringLiteral("，") + range);
    column->addWidget(bar);
    auto* scale = new QWidget;
    auto* ticks = vlRow(scale);
    ticks->addWidget(caption(QStringLiteral("0"), &VlPalette::faint));
    ticks->addStretch(1);
    ticks->addWidget(caption(QStringLiteral("五成"), &VlPalette::faint));
    ticks->addStretch(1);
    ticks->addWidget(caption(QStringLiteral("全部"), &VlPalette::faint));
    // Fixed labels leave the spare width to the two stretches between them. The stretches are
    // layout items without a widget, hence the null check.
    for (int i = 0; i < ticks->count(); ++i)
        if (QWidget* w = ticks->itemAt(i)->widget()) w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    column->addWidget(scale);
    return figure;
}

QWidget* barsFigure(const BarsEvidence& e) {
    const ProfileStyle& s = ProfileStyle::of();
    // A bar is as long as the server prints its value: one whose text shows zero has no length and
    // takes no part in the scale.
    const auto shown = [](const EvidenceBar& item) { return VlFigure::printedElsewhere(item.text, item.value).sign() != 0; };
    // The largest absolute value sets the scale for the whole list: 4 and -2 give the fractions 1
    // and -0.5. It stays 0 when no bar is shown, which the division below has to check.
    double m = 0;
    for (const EvidenceBar& item : e.items)
        if (shown(item)) m = std::max(m, std::abs(item.value));
    QVBoxLayout* column = nullptr;
    QWidget* figure = figureColumn(QStringLiteral("evidence-bars"), &column);
    for (int i = 0; i < e.items.size(); ++i) {
        const EvidenceBar& item = e.items[i];
        const bool isSigned = e.isSigned;
        // A signed bar's tick stands out above and below it: its widget takes that room from the
        // gaps around the bar, which keep their stated size.
        const int overhang = isSigned ? qRound(s.tickOverhang) : 0;
        if (i > 0) column->addSpacing(s.s4 - overhang);
        // The server prints the value; a signed one that shows as zero reads as zero in both colours.
        const VlFigure value = VlFigure::printedElsewhere(item.text, item.value);
        const VlColorRole valueColor = isSigned ? value.colour(VlSignColours::riseFallMutedZero()) : &VlPalette::text;
        const VlColorRole fill = isSigned ? valueColor : &VlPalette::muted;
        auto* head = new QWidget;
        auto* row = vlRow(head, s.s8);
        row->addWidget(caption(item.label), 1);
        row->addWidget(vlFigureLabel(value, {12}, VlSignColours::plain(valueColor)), 0, Qt::AlignTop);
        column->addWidget(head);
        column->addSpacing(s.s2 - overhang);
        const qreal fraction = m == 0 || !shown(item) ? 0 : item.value / m;
        auto* bar = new ProfilePainted(s.evidenceBar + 2 * overhang, [fraction, isSigned, fill, overhang](QPainter& p, const QRectF& box,
                                                                                                        const VlTheme& theme) {
            const VlPalette& c = theme.palette();
            // Takes the extra room off again, so the bar keeps its own height and the tick reaches
            // into the margin. A bar of 6 with an overhang of 2 has a widget 10 high and is
            // painted from 2 to 8.
            EvidenceBarPainter{fraction, isSigned, c.border, c.*fill, c.faint}.paint(p, box.adjusted(0, overhang, 0, -overhang));
        });
        bar->setObjectName(QStringLiteral("evidence-bar-%1").arg(i));
        bar->setAccessibleName(item.label + QLatin1Char(' ') + item.text);
        column->addWidget(bar);
    }
    return figure;
}

// The split strip: one segment per part with games, in proportion, clipped to rounded ends.
class SplitStrip : public QWidget {
public:
    explicit SplitStrip(const SplitEvidence& e) {
        const ProfileStyle& s = ProfileStyle::of();
        setFixedHeight(s.splitBar);
        auto* row = vlRow(this);
        // Without games there are no segments to cover the strip, and paintEvent fills it with a
        // plain track.
        _empty = e.total() <= 0;
        int drawn = 0;
        for (const EvidencePart& part : e.parts) {
            // A part without games gets neither a segment nor a separator, so separators stand
            // only between drawn segments.
            if (part.n <= 0) continue;
            if (drawn > 0) {
                auto* gap = new ProfilePainted(s.splitBar, [](QPainter& p, const QRectF& box, const VlTheme& theme) {
                    p.fillRect(box, theme.palette().surface2);
                });
                gap->setFixedWidth(s.splitSeparator);
                row->addWidget(gap);
            }
            const VlColorRole tone = evidenceToneColor(part.tone);
            auto* seg = new ProfilePainted(s.splitBar, [tone](QPainter& p, const QRectF& box, const VlTheme& theme) {
                p.fillRect(box, theme.palette().*tone);
            });
            // Numbered by what is drawn, not by the part's index: parts of 5, 0 and 2 games give
            // segments 0 and 1.
            seg->setObjectName(QStringLiteral("split-seg-") + num(drawn++));
            seg->setMinimumWidth(0);
            // The game count is the stretch factor. Counts 3 and 1 in a strip 100 wide with a
            // separator of 2 share 98 as roughly 73 and 25.
            row->addWidget(seg, part.n);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!_empty) return;
        QPainter p(this);
        p.fillRect(rect(), VlTheme::of(this).palette().border);
    }
    // The segments are plain rectangles in child widgets, so the rounded ends come from a mask on
    // the parent. It follows the widget's size and has to be built again on each resize.
    void resizeEvent(QResizeEvent*) override {
        const qreal r = ProfileStyle::of().splitRadius;
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), r, r);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

private:
    bool _empty = false;
};

QWidget* splitFigure(const SplitEvidence& e) {
    const ProfileStyle& s = ProfileStyle::of();
    QVBoxLayout* column = nullptr;
    QWidget* figure = figureColumn(QStringLiteral("evidence-split"), &column);
    QStringList legends;
    QList<QWidget*> items;
    // The legend names each part, including those without games that the strip leaves out.
    for (const EvidencePart& part : e.parts) {
        const QString legend = part.label + QLatin1Char(' ') + num(part.n) + QLatin1Char(' ') + e.unit;
        legends << legend;
        auto* item = new QWidget;
        auto* row = vlRow(item, s.s2);
        const VlColorRole tone = evidenceToneColor(part.tone);
        auto* dot = new ProfilePainted(s.legendDot, [tone](QPainter& p, const QRectF& box, const VlTheme& theme) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(theme.palette().*tone);
            p.drawEllipse(box);
        });
        dot->setFixedWidth(s.legendDot);
        row->addWidget(dot, 0, Qt::AlignVCenter);
        row->addWidget(caption(legend));
        items << item;
    }
    auto* strip = new SplitStrip(e);
    strip->setAccessibleName(legends.join(QStringLiteral("，")));
    column->addWidget(strip);
    column->addSpacing(s.s4);
    column->addWidget(profileFlow(items, s.s12, s.s2, true));
    return figure;
}

// A square swatch, filled or outlined.
QWidget* swatch(bool filled, VlColorRole color) {
    const int size = ProfileStyle::of().histSwatch;
    auto* box = new ProfilePainted(size, [filled, color](QPainter& p, const QRectF& r, const VlTheme& theme) {
        const QColor c = theme.palette().*color;
        if (filled) {
            p.fillRect(r, c);
        } else {
            p.setPen(QPen(c, 1));
            // A pen 1 wide is centred on its path, so half a pixel of inset keeps the stroke
            // inside. In a swatch of 8 the path runs from 0.5 to 7.5 and the stroke covers 0 to 8.
            p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    });
    box->setFixedWidth(size);
    return box;
}

}  // namespace

// --- Painters ---

QPair<qreal, qreal> EvidenceBarPainter::span(bool isSigned, qreal fraction, qreal width) {
    const qreal c = std::clamp<qreal>(fraction, -1, 1);
    // Without a sign only the size counts: 0.4 of a width of 100 gives 0 to 40.
    if (!isSigned) return {0, std::abs(c) * width};
    const qreal half = width / 2;
    // Signed bars grow from the middle, and start never exceeds end. On a width of 100, 0.5 gives
    // 50 to 75 and -0.5 gives 25 to 50.
    return c >= 0 ? QPair<qreal, qreal>(half, half + c * half) : QPair<qreal, qreal>(half + c * half, half);
}

void EvidenceBarPainter::paint(QPainter& p, const QRectF& box) const {
    const qreal h = box.height(), w = box.width();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(box, h / 2, h / 2);
    const auto [start, end] = span(isSigned, fraction, w);
    // An empty span leaves just the track.
    if (start < end) {
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(box.left() + start, box.top(), end - start, h), h / 2, h / 2);
    }
    if (isSigned) {
        const qreal overhang = ProfileStyle::of().tickOverhang;
        p.setPen(QPen(tick, 1));
        // The tick leaves the box at both ends, so the caller must keep that room free, as
        // barsFigure does.
        p.drawLine(QPointF(box.left() + w / 2, box.top() - overhang), QPointF(box.left() + w / 2, box.bottom() + overhang));
    }
    p.restore();
}

void ProgressPainter::paint(QPainter& p, const QRectF& box) const {
    const ProfileStyle& s = ProfileStyle::of();
    const qreal w = box.width(), h = box.height();
    const qreal v = std::clamp<qreal>(fraction, 0, 1);
    QPainterPath pill;
    pill.addRoundedRect(box, h / 2, h / 2);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The clip gives both the hatching and the square-ended fill the pill's rounded ends.
    p.setClipPath(pill);
    p.setPen(QPen(line, s.progressHatchStroke));
    // Each stroke leans right by the bar's height, so the first one starts that far before the
    // fill's end. With width 100, height 8 and fraction 0.4 it runs from x 32 at the bottom to 40
    // at the top.
    for (qreal x = v * w - h; x < w; x += s.progressHatchStep)
        p.drawLine(QPointF(box.left() + x, box.bottom()), QPointF(box.left() + x + h, box.top()));
    // Painted after the hatching to hide the strokes that reach under the filled part.
    p.fillRect(QRectF(box.left(), box.top(), v * w, h), fill);
    p.setClipping(false);
    p.setPen(QPen(line, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), h / 2, h / 2);
    p.restore();
}

// The height is fixed and the width expands. A caller that needs a fixed width sets it afterwards,
// as the swatches and legend dots do.
ProfilePainted::ProfilePainted(int height, Paint paint, QWidget* parent) : QWidget(parent), _paint(std::move(paint)) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProfilePainted::paintEvent(QPaintEvent*) {
    QPainter p(this);
    _paint(p, QRectF(rect()), VlTheme::of(this));
}

// Neutral, and any value outside the enumeration, ends at the muted colour. With no default case,
// a compiler can warn when a tone is added and not handled.
VlColorRole evidenceToneColor(EvidenceTone tone) {
    switch (tone) {
    case EvidenceTone::good: return &VlPalette::text;
    case EvidenceTone::bad: return &VlPalette::accent;
    case EvidenceTone::neutral: break;
    }
    return &VlPalette::muted;
}

// Returns a new widget without a parent, so the caller takes it over.
QWidget* habitEvidenceFigure(const HabitEvidence& evidence) {
    return std::visit(
        [](const auto& e) -> QWidget* {
            using E = std::decay_t<decltype(e)>;
            // The last branch takes whatever the earlier ones do not name, so a new kind of
            // evidence needs its own branch before it.
            if constexpr (std::is_same_v<E, ProgressEvidence>) return progressFigure(e);
            else if constexpr (std::is_same_v<E, RateEvidence>) return rateFigure(e);
            else if constexpr (std::is_same_v<E, BarsEvidence>) return barsFigure(e);
            else if constexpr (std::is_same_v<E, SplitEvidence>) return splitFigure(e);
            else return new OpsHistFigure(e);
        },
        evidence);
}

// --- OpsHistFigure ---

// The chart is painted in one piece; a transparent child per bin carries the bin's text for screen
// readers, with children where its two bars stand, and one per edge label, so that what the
// picture shows can be read and found.
class OpsHistFigure::Chart : public QWidget {
public:
    explicit Chart(OpsHistFigure* figure) : _figure(figure) {
        setObjectName(QStringLiteral("hist-chart"));
        setFixedHeight(ProfileStyle::of().histHeight);
        // Without tracking, move events arrive only while a button is held, and hovering would
        // select nothing.
        setMouseTracking(true);
    }
    // With no bins the slot width is 0 rather than a division by zero.
    qreal slot() const { return _figure->_evidence.bins.isEmpty() ? 0 : width() / qreal(_figure->_evidence.bins.size()); }
    // Builds the readable marks again for the figure's record.
    void rebuildMarks();
    // Places the marks over what is painted: the slots, bars and ticks, the zero line and the
    // selected bin's highlight (shown only while a bin is selected).
    void placeMarks();

protected:
    void mouseMoveEvent(QMouseEvent* event) override { _figure->select(hit(event)); }
    void leaveEvent(QEvent*) override { _figure->select(std::nullopt); }
    // After a hover the pressed bin is already selected, so the press clears it until the pointer
    // moves again.
    void mousePressEvent(QMouseEvent* event) override { toggle(hit(event)); }
    void resizeEvent(QResizeEvent*) override {
        placeMarks();
        // Selecting the same bin again places the readout anew, since its width and position
        // depend on the chart's width.
        _figure->select(_figure->_selected);
    }
    void paintEvent(QPaintEvent*) override;

private:
    struct BinBars {
        QRectF a, b;
    };
    void toggle(std::optional<int> bin) { _figure->select(bin == _figure->_selected ? std::nullopt : bin); }
    std::optional<int> hit(QMouseEvent* event) const {
        const int n = int(_figure->_evidence.bins.size());
        if (n == 0) return std::nullopt;
        return binAt(event->position().x(), width(), n);
    }
    // Where bin i's two bars stand.
    BinBars barsOf(int i) const;
    // Edge i belongs to the boundary after bin i, so its box is one slot wide and centred there:
    // with slots of 20, edge 0 spans 10 to 30.
    QRectF tickOf(int i) const {
        const qreal d = slot();
        return QRectF((i + 1) * d - d / 2, ProfileStyle::of().histTickTop, d, height() - ProfileStyle::of().histTickTop);
    }
    // Centred on the boundary after bin `zero`: with slots of 20, a `zero` of 2 puts the line at x
    // 60.
    QRectF zeroOf(int zero) const {
        const ProfileStyle& s = ProfileStyle::of();
        return QRectF((zero + 1) * slot() - s.histZeroWidth / 2, 0, s.histZeroWidth, s.histBars);
    }
    static QWidget* mark(QWidget* parent, const QString& key) {
        auto* w = new QWidget(parent);
        w->setObjectName(key);
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        return w;
    }

    OpsHistFigure* _figure;
    QList<QWidget*> _slots, _ticks;
    QWidget* _hot = nullptr;
    QWidget* _zero = nullptr;
};

OpsHistFigure::Chart::BinBars OpsHistFigure::Chart::barsOf(int i) const {
    const ProfileStyle& s = ProfileStyle::of();
    const HistEvidence& e = _figure->_evidence;
    const qreal d = slot();
    // Half of what the gap leaves of the slot, kept within the smallest and largest bar width: a
    // slot of 30 with a gap of 4 asks for 13.
    const qreal bar = std::clamp<qreal>((d - s.histBarGap) / 2, s.histBarMin, s.histBarCap);
    const int peak = e.peak();
    const HistBin& bin = e.bins[i];
    // Both series are scaled by the same peak, so their heights can be compared; a peak of 0 gives
    // bars without height.
    const qreal ha = peak == 0 ? 0 : qreal(bin.a) / peak * s.histBarMax;
    const qreal hb = peak == 0 ? 0 : qreal(bin.b) / peak * s.histBarMax;
    // Centres the pair in its slot. With slots of 30, bars of 10 and 2 between them, the pair is
    // 22 wide and starts 4 into the slot.
    const qreal left = i * d + (d - (2 * bar + s.s2)) / 2;
    return {QRectF(left, s.histBars - ha, bar, ha), QRectF(left + bar + s.s2, s.histBars - hb, bar, hb)};
}

void OpsHistFigure::Chart::rebuildMarks() {
    // Deletes the old marks at once, so this must not run from a slot's own tap callback. toggle()
    // only reaches select(), which moves marks without rebuilding them.
    qDeleteAll(_slots);
    qDeleteAll(_ticks);
    delete _hot;
    delete _zero;
    _slots.clear();
    _ticks.clear();
    const HistEvidence& e = _figure->_evidence;
    _hot = mark(this, QStringLiteral("hist-hot"));
    _zero = e.zero ? mark(this, QStringLiteral("hist-zero")) : nullptr;
    for (int i = 0; i < e.bins.size(); ++i) {
        // Each bin is a tap control for the keyboard; the pointer stays with the chart, which
        // follows it from bin to bin.
        auto* bin = new VlTapBox([this, i] { toggle(i); }, this);
        bin->setObjectName(QStringLiteral("hist-slot-%1").arg(i));
        bin->setAttribute(Qt::WA_TransparentForMouseEvents);
        bin->setAccessibleName(e.bins[i].text);
        mark(bin, QStringLiteral("hist-a-%1").arg(i));
        mark(bin, QStringLiteral("hist-b-%1").arg(i));
        _slots << bin;
    }
    for (int i = 0; i < e.edges.size(); ++i) {
        QWidget* tick = mark(this, QStringLiteral("hist-tick-%1").arg(i));
        tick->setAccessibleName(e.edges[i]);
        _ticks << tick;
    }
    // Children added to a parent that is already visible stay hidden until shown, which matters
    // when setEvidence replaces the record later. The highlight is left to placeMarks.
    for (QWidget* w : _slots + _ticks) w->show();
    if (_zero) _zero->show();
    placeMarks();
}

void OpsHistFigure::Chart::placeMarks() {
    const ProfileStyle& s = ProfileStyle::of();
    const qreal d = slot();
    for (int i = 0; i < _slots.size(); ++i) {
        const QRectF box(i * d, 0, d, s.histBars);
        _slots[i]->setGeometry(box.toRect());
        const BinBars bars = barsOf(i);
        // The bar marks are children of the slot, so chart coordinates are shifted by the slot's
        // corner: a bar at x 64 in a slot starting at 60 goes to 4. The names must match those
        // given in rebuildMarks, as the lookup result is used unchecked.
        _slots[i]->findChild<QWidget*>(QStringLiteral("hist-a-%1").arg(i))->setGeometry(bars.a.translated(-box.topLeft()).toRect());
        _slots[i]->findChild<QWidget*>(QStringLiteral("hist-b-%1").arg(i))->setGeometry(bars.b.translated(-box.topLeft()).toRect());
    }
    for (int i = 0; i < _ticks.size(); ++i) _ticks[i]->setGeometry(tickOf(i).toRect());
    // Rounds outwards, so that a thin line cannot shrink to a mark without width.
    if (_zero) _zero->setGeometry(zeroOf(*_figure->_evidence.zero).toAlignedRect());
    if (!_hot) return;
    const std::optional<int> hot = _figure->_selected;
    // setEvidence rebuilds the marks before it drops an outdated selection, so the index may lie
    // beyond the new slots here.
    const bool selected = hot && *hot < _slots.size();
    _hot->setVisible(selected);
    if (selected) _hot->setGeometry(_slots[*hot]->geometry());
}

void OpsHistFigure::Chart::paintEvent(QPaintEvent*) {
    const ProfileStyle& s = ProfileStyle::of();
    const VlPalette& c = VlTheme::of(this).palette();
    const HistEvidence& e = _figure->_evidence;
    const int n = int(e.bins.size());
    if (n == 0) return;
    const qreal d = slot();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Filled first, so the highlight lies behind the bars.
    if (const std::optional<int> hot = _figure->_selected; hot && *hot < n) p.fillRect(QRectF(*hot * d, 0, d, s.histBars), c.surface);
    for (int i = 0; i < n; ++i) {
        const BinBars bars = barsOf(i);
        if (bars.a.height() > 0) p.fillRect(bars.a, c.text);
        if (bars.b.height() > 0) {
            p.setPen(QPen(c.muted, 1));
            p.setBrush(Qt::NoBrush);
            // Inset on three sides to keep the stroke within the bar; the bottom stays on the line
            // the bars stand on.
            p.drawRect(bars.b.adjusted(0.5, 0.5, -0.5, 0));
        }
    }
    p.fillRect(QRectF(0, s.histBaseline, width(), 1), c.border);
    if (e.zero) p.fillRect(zeroOf(*e.zero), c.faint);
    for (int i = 0; i < e.edges.size(); ++i) {
        p.setFont(vlFittedFont(vlFigureFont({12}), e.edges[i], d));
        // The label with the same index as the zero line stands at the same boundary, so it gets
        // the stronger colour.
        p.setPen(e.zero && *e.zero == i ? c.muted : c.faint);
        p.drawText(tickOf(i), Qt::AlignHCenter | Qt::AlignTop, e.edges[i]);
    }
}

OpsHistFigure::OpsHistFigure(const HistEvidence& evidence, QWidget* parent) : QWidget(parent), _evidence(evidence) {
    const ProfileStyle& s = ProfileStyle::of();
    setObjectName(QStringLiteral("evidence-hist"));
    auto* column = vlColumn(this);
    auto* legend = new QWidget;
    auto* row = vlRow(legend, s.s2);
    row->addWidget(swatch(true, &VlPalette::text), 0, Qt::AlignVCenter);
    row->addWidget(vlFigureLabel(evidence.series.first, {12}, &VlPalette::faint));
    // The row already puts s2 between neighbours, so only the rest is added to reach s12 between
    // the two series.
    row->addSpacing(s.s12 - s.s2);
    row->addWidget(swatch(false, &VlPalette::muted), 0, Qt::AlignVCenter);
    row->addWidget(vlFigureLabel(evidence.series.second, {12}, &VlPalette::faint));
    row->addStretch(1);
    column->addWidget(legend);
    column->addSpacing(s.s4);
    _chart = new Chart(this);
    column->addWidget(_chart);
    // Runs before the readout exists, which works because building and placing marks does not
    // touch it; select() would.
    _chart->rebuildMarks();
    // A child of the chart but not in any layout, so it floats over the bars and select() sets its
    // geometry.
    _readout = new ProfileBox(&VlPalette::surface2, &VlPalette::border, ProfileBox::Radius::medium, 0, _chart);
    _readout->column()->setContentsMargins(s.s8, s.s2, s.s8, s.s2);
    _readout->setObjectName(QStringLiteral("hist-readout"));
    // Pointer moves over the readout have to reach the chart, or it would stop following the bins
    // underneath.
    _readout->setAttribute(Qt::WA_TransparentForMouseEvents);
    _readoutText = vlText(QString(), s.small, &VlPalette::text);
    _readout->column()->addWidget(_readoutText);
    _readout->hide();
}

// With width 100 and 5 bins, x 45 gives bin 2, and x 100 is held at 4 instead of 5. Without bins
// the 0 is no valid index, so hit() checks for that first.
int OpsHistFigure::binAt(qreal x, qreal width, int bins) {
    if (bins <= 0 || width <= 0) return 0;
    return std::clamp(int(std::floor(x / (width / bins))), 0, bins - 1);
}

void OpsHistFigure::setEvidence(const HistEvidence& evidence) {
    _evidence = evidence;
    // Needs the new record in place, as the marks are built from it. A selection that still fits
    // keeps its index and now shows the new bin's text.
    _chart->rebuildMarks();
    if (_selected && *_selected >= _evidence.bins.size()) _selected.reset();
    select(_selected);
}

void OpsHistFigure::select(std::optional<int> bin) {
    // An index outside the record counts as no selection, so the code below can use it unchecked.
    if (bin && (*bin < 0 || *bin >= _evidence.bins.size())) bin.reset();
    _selected = bin;
    _chart->placeMarks();
    _chart->update();
    if (!bin) {
        _readout->hide();
        return;
    }
    const ProfileStyle& s = ProfileStyle::of();
    const qreal w = _chart->width(), d = _chart->slot();
    const int r = int(std::min<qreal>(w, s.histReadoutMax));
    // Set before the geometry, because the readout's height depends on the text.
    _readoutText->setText(_evidence.bins[*bin].text);
    // Centres the readout on the bin, then keeps it inside the chart. With width 300, readout 120
    // and slots of 30, bin 0 would start at -45 and is moved to 0, and bin 9 goes from 225 to 180.
    // The max keeps the upper bound from going negative.
    const qreal left = std::clamp<qreal>((*bin + 0.5) * d - r / 2.0, 0, std::max<qreal>(w - r, 0));
    // heightForWidth gives -1 when the height does not depend on the width; the size hint is used
    // then.
    _readout->setGeometry(int(left), 0, r, _readout->heightForWidth(r) > 0 ? _readout->heightForWidth(r) : _readout->sizeHint().height());
    _readout->show();
    // Slots rebuilt by setEvidence are newer siblings and would otherwise lie above the readout.
    _readout->raise();
}

}  // namespace vl
