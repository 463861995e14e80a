/*
 * Turns one lesson block into a widget tree. learnBlockView picks a builder by the block's type,
 * and the builders stack texts, cards and small painted widgets in columns and rows, leaving out
 * parts whose text is empty. Tables take a longer path: LearnTableMeasure derives column widths
 * from text lengths, LearnTableGrid wraps and paints the cells at those widths, and
 * LearnTableBlock decides whether the grid fills the width or scrolls sideways. Measuring and
 * painting have to go through the same width and line-breaking functions, or the painted rows
 * would not match the height given to the layout.
 */
#include "features/learn/ui/learn_block_views.h"

#include "design/controls/vl_figure.h"
#include "core/router/router_provider.h"
#include "design/controls/vl_card.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/nav/vl_heading.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "features/learn/state/learn_texts.h"
#include "features/learn/ui/learn_chart_view.h"
#include "features/learn/ui/learn_style.h"
#include "features/learn/ui/learn_widgets.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>

namespace vl {
namespace {


// Sets the object name and hands the widget back, so the call can wrap a constructor.
QWidget* keyed(QWidget* widget, const QString& key) {
    widget->setObjectName(key);
    return widget;
}

// --- points ---

// As high as the first line of body text, the dot in its middle.
class BulletDot : public QWidget {
public:
    // The height is rounded up to whole pixels, so the dot's box is at least one text line high;
    // aligned to the top of its row, it stays beside the first line when the item wraps.
    BulletDot() { setFixedSize(LearnStyle::of().dotSize, qCeil(LearnStyle::of().body.lineSpacing())); }

protected:
    void paintEvent(QPaintEvent*) override {
        const LearnStyle& s = LearnStyle::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(s.muted);
        // Half of the leftover height goes above the dot: a spacing of 20 and a dot of 4 put its
        // top at 8.
        p.drawEllipse(QRectF(0, (s.body.lineSpacing() - s.dotSize) / 2, s.dotSize, s.dotSize));
    }
};

QWidget* pointsView(const LearnPoints& points) {
    const LearnStyle& s = LearnStyle::of();
    auto* view = keyed(new QWidget, QStringLiteral("learn-block-points"));
    auto* column = learnColumn(view, s.s4);
    if (!points.title.isEmpty()) column->addWidget(new VlHeading(points.title, s.labelBold));
    for (const QString& item : points.items) {
        auto* line = new QWidget;
        auto* row = learnRow(line, s.s8);
        row->addWidget(new BulletDot, 0, Qt::AlignTop);
        // The stretch gives the text all the width the dot leaves, so wrapped lines stay indented
        // beside it.
        row->addWidget(learnText(item, s.body, &VlPalette::text), 1);
        column->addWidget(line);
    }
    learnGap(column, s.s4);  // the last item's 4 below; the spacing gives it between the others
    return view;
}

// --- note ---

struct NoteLook {
    QString icon;
    VlColorRole stripe;
    QString key;
    QString label;
};

// Maps the kind to icon, stripe colour, object name suffix and label. A note without a kind has an
// empty label, so noteHeading then shows its title alone.
NoteLook noteLook(const std::optional<LearnNoteKind>& kind) {
    if (!kind) return {QStringLiteral("info_outline"), &VlPalette::border, QStringLiteral("other"), QString()};
    switch (*kind) {
    case LearnNoteKind::tip: return {QStringLiteral("lightbulb_outline"), &VlPalette::ma5, QStringLiteral("tip"), QStringLiteral("小贴士")};
    case LearnNoteKind::warn: return {QStringLiteral("error_outline"), &VlPalette::text, QStringLiteral("warn"), QStringLiteral("注意")};
    case LearnNoteKind::myth: return {QStringLiteral("help_outline"), &VlPalette::ma20, QStringLiteral("myth"), QStringLiteral("误区")};
    case LearnNoteKind::rule: return {QStringLiteral("gavel"), &VlPalette::muted, QStringLiteral("rule"), QStringLiteral("规则")};
    }
    return {};
}

// The kind's label, left out when the title already begins with it, and the title.
QString noteHeading(const NoteLook& look, const QString& title) {
    // With the label "小贴士", the title "止损" gives "小贴士 · 止损", the title "小贴士：止损" stays as it is,
    // and an empty title leaves the label alone. With neither label nor title the result is empty,
    // which noteView takes as no heading.
    QStringList parts;
    if (!look.label.isEmpty() && !title.startsWith(look.label)) parts << look.label;
    if (!title.isEmpty()) parts << title;
    return parts.join(QStringLiteral(" · "));
}

// A rounded card with a coloured stripe down its left edge. The stripe is kept as a palette role
// and looked up at each paint, so a repaint after a theme change uses the new colour.
class NoteCard : public QWidget {
public:
    explicit NoteCard(VlColorRole stripe) : _stripe(stripe) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const LearnStyle& s = LearnStyle::of(this);
        const VlPalette& palette = VlTheme::of(this).palette();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset puts the middle of a one-pixel outline on pixel centres and keeps
        // its outer half inside the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), s.radius, s.radius);
        p.fillPath(shape, s.surface2);
        // The stripe is a plain rectangle; the clip cuts its corners to the card's rounding.
        p.setClipPath(shape);
        p.fillRect(QRectF(0, 0, s.stripeWidth, height()), palette.*_stripe);
        // The clip ends before the outline is drawn, or it would cut away the half of the pen that
        // lies outside the path.
        p.setClipping(false);
        p.setPen(QPen(s.border, s.s1));
        p.drawPath(shape);
    }

private:
    VlColorRole _stripe;
};

QWidget* noteView(const LearnNote& note) {
    const LearnStyle& s = LearnStyle::of();
    const NoteLook look = noteLook(note.kind);
    auto* card = new NoteCard(look.stripe);
    card->setObjectName(QStringLiteral("learn-block-note-") + look.key);
    auto* column = learnColumn(card, s.s4);
    // The left margin counts from the inner edge of the painted stripe, so the text does not run
    // over it.
    column->setContentsMargins(s.stripeWidth + s.s12, s.s12, s.s12, s.s12);
    const QString heading = noteHeading(look, note.title);
    // The icon belongs to the heading line, so a note without a heading shows no icon either.
    if (!heading.isEmpty()) {
        auto* line = new QWidget;
        auto* row = learnRow(line, s.s4);
        auto* icon = new VlIconView(look.icon, s.iconMedium);
        icon->setColorRole(&VlPalette::muted);
        row->addWidget(icon);
        row->addWidget(learnText(heading, s.labelBold, &VlPalette::text), 1);
        column->addWidget(line);
    }
    if (!note.text.isEmpty()) column->addWidget(learnText(note.text, s.body, &VlPalette::text));
    return card;
}

// --- table ---

QWidget* tableView(const LearnTable& table) {
    const LearnStyle& s = LearnStyle::of();
    auto* view = keyed(new QWidget, QStringLiteral("learn-block-table"));
    auto* column = learnColumn(view, s.s4);
    if (!table.title.isEmpty()) column->addWidget(new VlHeading(table.title, s.labelBold));
    column->addWidget(new LearnTableBlock(table));
    return view;
}

// --- figure ---

QWidget* figureView(const LearnFigure& figure) {
    const LearnStyle& s = LearnStyle::of();
    auto* view = keyed(new QWidget, QStringLiteral("learn-block-figure"));
    auto* column = learnColumn(view, s.s4);
    auto* card = new VlCard;
    auto* inside = learnColumn(card);
    inside->setContentsMargins(s.s12, s.s12, s.s12, s.s12);
    // The chart gets the caption as well as the text line below it; an empty caption is passed as
    // none.
    inside->addWidget(new LearnChart(figure.chart, figure.caption.isEmpty() ? std::nullopt : std::optional(figure.caption)));
    column->addWidget(card);
    if (!figure.caption.isEmpty()) column->addWidget(learnText(figure.caption, s.smallProse, &VlPalette::muted));
    return view;
}

// --- statistics ---

class SideTag : public QWidget {
public:
    // The fixed policy holds the tag at its size hint, so a layout does not stretch the painted
    // box.
    explicit SideTag(bool exit) : _text(exit ? QStringLiteral("离场") : QStringLiteral("入场")) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const LearnStyle& s = LearnStyle::of(this);
        const QFontMetricsF metrics(s.small);
        // Text size plus padding and border on both sides, with the text part rounded up so that a
        // fractional width does not clip the last character.
        return QSize(qCeil(metrics.horizontalAdvance(_text)) + 2 * s.sideTagPadX + 2 * s.s1,
                     qCeil(metrics.height()) + 2 * s.sideTagPadY + 2 * s.s1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const LearnStyle& s = LearnStyle::of(this);
        QPainter p(this);
        learnPaintBox(p, rect(), s.radius, QColor(), s.border);
        p.setFont(s.small);
        p.setPen(s.muted);
        p.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    QString _text;
};

// One pattern's result: name with its side tag, then the figures, then an optional remark. The
// pattern is part of the object name, which tells the rows of one card apart.
QWidget* statRow(const LearnStatRow& row) {
    const LearnStyle& s = LearnStyle::of();
    auto* view = keyed(new QWidget, QStringLiteral("learn-stat-") + row.pattern);
    auto* column = learnColumn(view, s.s2);
    column->addWidget(learnWrap({learnText(row.name, s.labelBold, &VlPalette::text), new SideTag(row.isExit())}, s.s8, s.s2));
    // The edge and t texts take their sign from the unrounded value, so an edge of −0.004 reads
    // "−0.00 个百分点".
    column->addWidget(learnWrap({learnText(QStringLiteral("净边际 ") + learnEdgeText(row.edge), vlFigureFont({12}), &VlPalette::text),
                                 learnText(learnTText(row.t), vlFigureFont({12}), &VlPalette::text),
                                 learnText(QStringLiteral("%1 笔").arg(row.n), vlFigureFont({12}), &VlPalette::text)},
                                s.s12, s.s2, false));
    if (!row.say.isEmpty()) column->addWidget(learnText(row.say, s.rowGist, &VlPalette::muted));
    return view;
}


QWidget* statView(const LearnStat& stat) {
    const LearnStyle& s = LearnStyle::of();
    auto* card = new VlCard;
    card->setObjectName(QStringLiteral("learn-block-stat"));
    auto* column = learnColumn(card);
    column->setContentsMargins(s.s16, s.s16, s.s16, s.s16);
    for (int i = 0; i < stat.rows.size(); ++i) {
        // The divider goes before each row except the first, so three rows get two dividers and
        // none hangs at either end.
        if (i > 0) column->addWidget(new LearnDivider(LearnStyle::of().s16));
        column->addWidget(statRow(stat.rows[i]));
    }
    if (!stat.note.isEmpty()) {
        learnGap(column, s.s12);
        column->addWidget(learnText(stat.note, s.smallProse, &VlPalette::faint));
    }
    return card;
}

// --- link ---

QWidget* linkView(const LearnLink& link) {
    const LearnStyle& s = LearnStyle::of();
    // The app route wins over the site path when a link has both.
    const std::optional<QString> route = link.appRoute();
    const bool site = link.isSitePath();
    // Stays empty when the link leads nowhere; the row is then still shown, but muted, without
    // underline and without icon. The handlers capture copies of the address because the block may
    // be gone by the time of a tap.
    std::function<void()> tap;
    if (route)
        tap = [location = *route] { vlRouter().push(location); };
    else if (site)
        tap = [url = learnSiteUrl(link.href)] { learnOpenExternal(url); };
    auto* row = new LearnTapRow(tap);
    row->setObjectName(QStringLiteral("learn-block-link"));
    row->setMinimumHeight(s.tapMinHeight);
    row->setAccessibleName(link.text);
    auto* layout = learnRow(row, s.s8);
    VlTextLabel* text = learnText(link.text, s.label, tap ? &VlPalette::text : &VlPalette::muted);
    if (tap) text->setUnderline(&VlPalette::faint);
    // At its own height in the middle of the row, on the line of the icon beside it.
    layout->addWidget(text, 1, Qt::AlignVCenter);
    if (tap) {
        // The icon tells the two targets apart: a chevron stays in the app, the other opens
        // outside it.
        auto* icon = new VlIconView(route ? QStringLiteral("chevron_right") : QStringLiteral("open_in_new"), s.iconMedium);
        icon->setColorRole(&VlPalette::faint);
        layout->addWidget(icon);
    }
    return row;
}

// --- video ---

class PlayCircle : public QWidget {
public:
    PlayCircle() { setFixedSize(LearnStyle::of().playSize, LearnStyle::of().playSize); }

protected:
    void paintEvent(QPaintEvent*) override {
        const LearnStyle& s = LearnStyle::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(s.text);
        p.drawEllipse(rect());
        // Half of the space left over on each axis centres the icon: a circle of 40 with an icon
        // of 24 leaves 16, so the icon starts at 8, 8.
        const QRectF icon(QPointF(width() - s.playIcon, height() - s.playIcon) / 2, QSizeF(s.playIcon, s.playIcon));
        vlPaintIcon(p, icon, QStringLiteral("play_arrow"), s.bg);
    }
};

// The upper row is the tap target that opens the video page; the note goes into a holder outside
// that row, so a tap on the note does not open the page.
QWidget* videoView(const LearnVideo& video) {
    const LearnStyle& s = LearnStyle::of();
    auto* card = new VlCard;
    card->setObjectName(QStringLiteral("learn-video"));
    auto* column = learnColumn(card);
    auto* play = new LearnTapRow([url = video.pageUrl] { learnOpenExternal(url); });
    play->setObjectName(QStringLiteral("learn-video-play"));
    play->setAccessibleName(learnVideoHead(video));
    auto* row = learnRow(play);
    row->setContentsMargins(s.s12, s.s12, s.s12, s.s12);
    row->addWidget(new PlayCircle);
    learnGap(row, s.s12);
    auto* texts = new QWidget;
    auto* textColumn = learnColumn(texts, s.s2);
    textColumn->addWidget(learnText(learnVideoHead(video), s.videoHead, &VlPalette::text));
    textColumn->addWidget(learnText(learnVideoMeta(video), s.smallProse, &VlPalette::faint));
    row->addWidget(texts, 1);
    learnGap(row, s.s8);
    auto* open = new VlIconView(QStringLiteral("open_in_new"), s.iconMedium);
    open->setColorRole(&VlPalette::faint);
    row->addWidget(open);
    column->addWidget(play);
    if (!video.note.isEmpty()) {
        auto* note = learnText(video.note, s.body, &VlPalette::text);
        auto* holder = new QWidget;
        auto* holderColumn = learnColumn(holder);
        // No top margin here: the row above already ends with its own bottom margin.
        holderColumn->setContentsMargins(s.s12, 0, s.s12, s.s12);
        holderColumn->addWidget(note);
        column->addWidget(holder);
    }
    return card;
}

}  // namespace

// Each kind compiles to a visitor with its own return. A kind added to LearnBlock needs a branch
// here, since its visitor would otherwise end without returning a widget. The builders create
// their outer widget without a parent, so the caller has to put it into a layout or own it.
QWidget* learnBlockView(const LearnBlock& block) {
    const LearnStyle& s = LearnStyle::of();
    return std::visit(
        [&s](const auto& b) -> QWidget* {
            using B = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<B, LearnPara>) return learnText(b.text, s.body, &VlPalette::text, QStringLiteral("learn-block-para"));
            if constexpr (std::is_same_v<B, LearnPoints>) return pointsView(b);
            if constexpr (std::is_same_v<B, LearnNote>) return noteView(b);
            if constexpr (std::is_same_v<B, LearnTable>) return tableView(b);
            if constexpr (std::is_same_v<B, LearnFigure>) return figureView(b);
            if constexpr (std::is_same_v<B, LearnStat>) return statView(b);
            if constexpr (std::is_same_v<B, LearnLink>) return linkView(b);
            if constexpr (std::is_same_v<B, LearnVideo>) return videoView(b);
        },
        block);
}

// --- table measure and grid ---

LearnTableMeasure LearnTableMeasure::of(const QStringList& header, const QList<QStringList>& rows, int unit, int cellExtra,
                                        int firstChars, int otherChars, int minFlex, int maxFlex) {
    // Lengths are those of a cell's whole text, line breaks included. With a unit of 10 and an
    // extra of 16, a longest text of 5 gives a minimum of 66; a later column with 30 characters
    // and a limit of 12 gives 136. The natural width is then 1 + 66 + 136 = 203.
    LearnTableMeasure m;
    // The extra pixel is the left border; widths() takes it off again before sharing out the
    // space.
    m.natural = 1;
    for (int c = 0; c < header.size(); ++c) {
        int longest = std::max(1, static_cast<int>(header[c].size()));
        // The header sets the number of columns. A row that is too short yields an empty text
        // here, and cells beyond the header are ignored.
        for (const QStringList& row : rows) longest = std::max(longest, static_cast<int>(row.value(c).size()));
        // The clamp bounds the weights, so one very long text cannot take nearly all the width and
        // a short column keeps a share.
        m.flex.append(std::clamp(longest, minFlex, maxFlex));
        const int chars = std::clamp(longest, 1, c == 0 ? firstChars : otherChars);
        m.minimum.append(chars * unit + cellExtra);
        m.natural += m.minimum.last();
    }
    return m;
}

// Weights 5 and 10 at a width of 301 share 300 as 100 and 200. At 151 the shares are 50 and 100,
// so minimums of 66 and 136 win instead. A minimum that wins is not taken off the other columns,
// so the sum can exceed the width given.
QList<qreal> LearnTableMeasure::widths(qreal available) const {
    int totalFlex = 0;
    for (int f : flex) totalFlex += f;
    QList<qreal> out;
    for (int c = 0; c < minimum.size(); ++c)
        out.append(std::max<qreal>(minimum[c], totalFlex > 0 ? (available - 1) * flex[c] / totalFlex : 0));
    return out;
}

LearnTableGrid::LearnTableGrid(LearnTable table, QWidget* parent) : QWidget(parent), _table(std::move(table)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height depends on the width, because narrower columns wrap their cells onto more lines.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Computed anew on each call from the current style, so there is no cached measure to refresh when
// the style changes.
LearnTableMeasure LearnTableGrid::measure() const {
    const LearnStyle& s = LearnStyle::of(this);
    return LearnTableMeasure::of(_table.header, _table.rows, s.tableUnit, s.tableCellExtra, s.tableFirstColumnChars,
                                 s.tableColumnChars, s.tableMinFlex, s.tableMaxFlex);
}

namespace {

// The lines a cell's text wraps to within `width`; a line break in the text starts a new line.
QStringList cellLines(const QString& text, const QFont& font, qreal width) {
    // Also used for counting lines in rowHeights and for drawing them in paintEvent, which is why
    // both get the same breaks. The result has at least one line, even for an empty text.
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        const qsizetype before = lines.size();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the start and length are read, because it decides how
            // much text the line takes.
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        // An empty paragraph still counts as one line, so "a", a blank line and "b" make three.
        if (lines.size() == before) lines << QString();
    }
    return lines;
}

}  // namespace

// Takes the padding off both sides: with a padding of 8, a column of 66 leaves 50 for text. The
// floor of 1 keeps the line width positive in a very narrow column.
qreal LearnTableGrid::cellWidth(qreal columnWidth) const {
    return std::max<qreal>(columnWidth - 2 * LearnStyle::of(this).s8, 1);
}

// Entry 0 is the header and entry r belongs to data row r − 1; paintEvent relies on this shift.
QList<qreal> LearnTableGrid::rowHeights(const QList<qreal>& widths) const {
    const LearnStyle& s = LearnStyle::of(this);
    QList<qreal> heights;
    const auto rowHeight = [&](const QStringList& cells, const VlParagraphStyle& style) {
        qsizetype tallest = 1;
        for (int c = 0; c < widths.size(); ++c)
            tallest = std::max(tallest, cellLines(cells.value(c), style.font, cellWidth(widths[c])).size());
        // Padding above and below plus one border line: two lines at a spacing of 18, padding 4
        // and border 1 make 45.
        return tallest * style.lineSpacing() + 2 * s.s4 + s.s1;
    };
    heights.append(rowHeight(_table.header, s.tableHeadCell));
    for (const QStringList& row : _table.rows) heights.append(rowHeight(row, s.tableCell));
    return heights;
}

// Starts with the top border, as each row height includes only one border line. Rounding up once,
// after the sum, avoids adding a fraction per row.
int LearnTableGrid::heightForWidth(int width) const {
    qreal total = LearnStyle::of(this).s1;
    for (qreal h : rowHeights(measure().widths(width))) total += h;
    return qCeil(total);
}

QSize LearnTableGrid::sizeHint() const { return QSize(measure().natural, heightForWidth(measure().natural)); }

void LearnTableGrid::paintEvent(QPaintEvent*) {
    const LearnStyle& s = LearnStyle::of(this);
    QPainter p(this);
    // The same chain of measure, widths and rowHeights as in heightForWidth, so the rows fill the
    // height that was reserved.
    const QList<qreal> widths = measure().widths(width());
    const QList<qreal> heights = rowHeights(widths);
    qreal y = 0;
    for (int r = 0; r < heights.size(); ++r) {
        const QStringList& cells = r == 0 ? _table.header : _table.rows[r - 1];
        if (r == 0) p.fillRect(QRectF(0, 0, width(), heights[0]), s.surface2);
        qreal x = 0;
        const VlParagraphStyle& style = r == 0 ? s.tableHeadCell : s.tableCell;
        const QFontMetricsF metrics(style.font);
        const qreal spacing = style.lineSpacing();
        p.setFont(style.font);
        p.setPen(s.text);
        for (int c = 0; c < widths.size(); ++c) {
            // Each line centred in its share of the spacing, as running text sets it.
            qreal baseline = y + s.s4 + s.s1 + (spacing - metrics.height()) / 2 + metrics.ascent();
            // Wrapping with the same font and width as in rowHeights keeps the lines within the
            // row's height.
            for (const QString& line : cellLines(cells.value(c), style.font, cellWidth(widths[c]))) {
                p.drawText(QPointF(x + s.s8, baseline), line);
                baseline += spacing;
            }
            x += widths[c];
        }
        y += heights[r];
    }
    // The rules come after the header fill, which would otherwise cover them.
    p.setPen(QPen(s.border, s.s1));
    qreal x = 0;
    p.drawLine(QPointF(0.5, 0), QPointF(0.5, y));
    for (qreal w : widths) {
        x += w;
        // Right edges add up column by column and are held half a pixel inside the widget, so the
        // last rule stays visible when the widths reach or pass the widget's edge.
        p.drawLine(QPointF(std::min(x, width() - 0.5), 0), QPointF(std::min(x, width() - 0.5), y));
    }
    // y is used again, now for the horizontal rules; it starts half a pixel down so that the top
    // rule is not cut.
    y = 0.5;
    p.drawLine(QPointF(0, y), QPointF(width(), y));
    for (qreal h : heights) {
        y += h;
        p.drawLine(QPointF(0, std::min(y, height() - 0.5)), QPointF(width(), std::min(y, height() - 0.5)));
    }
}

LearnTableBlock::LearnTableBlock(const LearnTable& table, QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The grid has no parent yet; setWidget below hands it to the scroll area, which then owns it.
    _grid = new LearnTableGrid(table);
    _area = new QScrollArea;
    _area->setFrameShape(QFrame::NoFrame);
    // resizeEvent sets the grid's size itself; a resizable widget would be fitted to the viewport
    // by the scroll area.
    _area->setWidgetResizable(false);
    // The block is as high as the whole table, so there is nothing to scroll vertically.
    _area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _area->setWidget(_grid);
    // While the table scrolls it is a Tab stop, where the arrow keys move it sideways: nothing in
    // it takes the focus to scroll it along. A screen reader calls it by the table's title, or by
    // its header without one.
    _area->setAccessibleName(table.title.isEmpty() ? table.header.join(QStringLiteral(" / ")) : table.title);
    _area->viewport()->setAutoFillBackground(false);
    // setWidget turns this on, so it must be turned off after that call, or the grid would fill in
    // its own background.
    _grid->setAutoFillBackground(false);
    _fade = new VlScrollFade(_area, &VlPalette::bg, Qt::Horizontal);
    auto* column = learnColumn(this);
    column->addWidget(_fade);
}

// With a natural width of 203, a width of 150 gives the table's height at 203 plus the scroll
// bar's; from 203 upwards it is the height at the given width, without a bar.
int LearnTableBlock::heightForWidth(int width) const {
    const int natural = _grid->measure().natural;
    const bool scrolls = width < natural;
    const int tableHeight = _grid->heightForWidth(scrolls ? natural : width);
    return tableHeight + (scrolls ? _area->horizontalScrollBar()->sizeHint().height() : 0);
}

QSize LearnTableBlock::sizeHint() const { return QSize(_grid->measure().natural, heightForWidth(_grid->measure().natural)); }
// The minimum width of 0 lets a layout make the block narrower than the table, which is the case
// where it scrolls.
QSize LearnTableBlock::minimumSizeHint() const { return QSize(0, heightForWidth(width())); }

void LearnTableBlock::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int natural = _grid->measure().natural;
    _scrolls = width() < natural;
    // Only a table that does not fit sits in the (keyed) sideways scroller.
    _area->setObjectName(_scrolls ? QStringLiteral("learn-block-table-scroll") : QString());
    _area->setFocusPolicy(_scrolls ? Qt::StrongFocus : Qt::NoFocus);
    const int gridWidth = _scrolls ? natural : width();
    // The grid is given its size by hand: natural width while scrolling, else the block's width,
    // with the height that belongs to it.
    _grid->resize(gridWidth, _grid->heightForWidth(gridWidth));
    // This can cause another resize event, but the height depends on the width alone, so the
    // second pass arrives at the same value and it settles.
    setFixedHeight(heightForWidth(width()));
}

}  // namespace vl
