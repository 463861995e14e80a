/*
 * Builds the widgets that the review views are put together from, with colours and corner radii
 * looked up as they paint. ReviewBox is the base: its look is split between the column's margins
 * and what paintEvent draws, and ReviewChip, reviewTapLine and reviewLink are boxes with a
 * particular look. The free helpers hand back widgets without a parent, so the layout that takes
 * one becomes its owner. Rows, wraps and columns are marked as height-for-width once they are
 * filled, while chips and links fix their vertical policy instead.
 */
#include "features/training/ui/views/review_widgets.h"

#include "design/layout/vl_boxes.h"
#include "design/layout/vl_wrap.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace vl {

// A null field pointer means the fixed number counts: ReviewRadius(6) gives 6 in every theme,
// while one made from a style field gives whatever the current style holds.
qreal ReviewRadius::value() const { return _field ? vlStyle<ReviewStyle>().*_field : _fixed; }

// The look's padding becomes the column's margins, and zero spacing leaves each gap to whoever
// fills the column.
ReviewBox::ReviewBox(const Look& look, QWidget* parent) : VlTapBox({}, parent), _column(new VlTopColumn(this)), _look(look) {
    _column->setContentsMargins(look.padding);
    _column->setSpacing(0);
    reviewHeightForWidth(this);
}

// Padding lives in the layout and the rest of the look is read at paint, so both the margins and a
// repaint are needed here.
void ReviewBox::setLook(const Look& look) {
    _look = look;
    _column->setContentsMargins(look.padding);
    update();
}

// Transparent stands for no wash: paintEvent tests the alpha and skips the second fill.
QColor ReviewBox::inkWash() const {
    if (!tappable()) return Qt::transparent;
    const VlPalette& palette = VlTheme::of(this).palette();
    // A press shows over the hover it starts from.
    const VlControlState now = state();
    return vlFocusWash(palette.focus, palette.text, {true, false, now.hovered && !now.pressed, now.pressed, false});
}

// A repaint is enough, because the border is painted over the box's own area and takes no room in
// the layout. The content therefore stays put even when a box without a border gains one by being
// selected.
void ReviewBox::setSelected(bool selected) {
    if (_selected == selected) return;
    _selected = selected;
    update();
}

void ReviewBox::paintEvent(QPaintEvent*) {
    const VlPalette& palette = VlTheme::of(this).palette();
    const bool border = _selected || _look.border;
    const qreal line = border ? _look.borderWidth : 0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the box is drawn in by half the line to keep the whole
    // stroke inside the widget. With a 2 px border a 100 × 40 box is drawn as 98 × 38 from (1, 1),
    // and its stroke covers the outermost 2 px.
    const QRectF box = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    // The optional border role is read only when the box is not selected, and then a line is drawn
    // only if that role is set, so an empty one is never dereferenced.
    painter.setPen(border ? QPen(_selected ? palette.accent : palette.*(*_look.border), line) : Qt::NoPen);
    painter.setBrush(_look.fill ? QBrush(vlAlpha(palette.*(*_look.fill), _look.fillOpacity)) : Qt::NoBrush);
    // Past half the shorter side a corner would make the pill an ellipse.
    const qreal radius = std::min({_look.radius.value(), box.width() / 2, box.height() / 2});
    painter.drawRoundedRect(box, radius, radius);
    // A tappable box answers the pointer with a wash in its own corners.
    if (const QColor wash = inkWash(); wash.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawRoundedRect(box, radius, radius);
    }
}

ReviewSlot::ReviewSlot(QWidget* parent) : QWidget(parent), _layout(new QVBoxLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    reviewHeightForWidth(this);
}

// The old content is hidden at once, which takes it out of the layout's sizing, but deleted later,
// so that a tap handler inside it may replace it and still return. Pass a new widget each time:
// the current one handed back would still be scheduled for deletion. Content destroyed elsewhere
// reads as null through the QPointer and is left alone.
void ReviewSlot::set(QWidget* content, Qt::Alignment alignment) {
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = content;
    setVisible(content != nullptr);
    if (content) _layout->addWidget(content, 0, alignment);
}

VlTextLabel* reviewText(const QString& text, const QFont& font, VlColorRole color, const QString& key, int maxLines) {
    auto* label = new VlTextLabel(text, font, color, maxLines);
    if (!key.isEmpty()) label->setObjectName(key);
    return label;
}

QWidget* reviewWrap(const QList<QWidget*>& children, int spacing, int runSpacing, bool centred) {
    auto* holder = new QWidget;
    auto* wrap = new VlWrap(spacing, runSpacing, holder);
    wrap->setContentsMargins(0, 0, 0, 0);
    if (centred) wrap->setCrossAlignment(VlWrap::Align::center);
    for (QWidget* child : children) wrap->addWidget(child);
    reviewHeightForWidth(holder);
    return holder;
}

// The child at stretchAt gets stretch factor 1 and the others 0. With a negative stretchAt an
// empty stretch at the end takes the free width instead, so the children stay together at the
// leading edge.
QWidget* reviewRow(const QList<QWidget*>& children, int spacing, int stretchAt, Qt::Alignment align) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (int i = 0; i < children.size(); ++i) row->addWidget(children[i], i == stretchAt ? 1 : 0, align);
    if (stretchAt < 0) row->addStretch(1);
    reviewHeightForWidth(holder);
    return holder;
}

QWidget* reviewColumn(const std::function<void(QVBoxLayout*)>& fill) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Runs before this function returns, so the callback may capture the caller's locals by
    // reference.
    fill(column);
    reviewHeightForWidth(holder);
    return holder;
}

QWidget* reviewIcon(const QString& name, int size, VlColorRole color) {
    auto* icon = new VlIconView(name, size);
    icon->setColorRole(color);
    icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return icon;
}

namespace {

// Paints the outline of an icon font glyph, cut from the glyph's own path; the icon's name is the
// text set in that font.
class OutlinedIcon : public QWidget {
public:
    OutlinedIcon(const QString& name, int size, VlColorRole color) : _name(name), _size(size), _color(color) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent*) override {
        // Placed where the filled form would be drawn, so that both forms are one size.
        const QFont font = vlIconFont(qMin(width(), height()));
        const QFontMetricsF metrics(font);
        QPainterPath glyph;
        glyph.addText((width() - metrics.horizontalAdvance(_name)) / 2, (height() - metrics.height()) / 2 + metrics.ascent(),
                      font, _name);
        // The band of the glyph within a pen's width of its edge: the outline, its inside left open.
        QPainterPathStroker edge;
        // A stroke lies half on each side of the edge, so twice the pen leaves one pen's width
        // inside. The intersection drops the outer half, and the outline never reaches beyond the
        // filled form.
        edge.setWidth(2 * kPen);
        const QPainterPath outline = glyph.intersected(edge.createStroke(glyph));
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(outline, VlTheme::of(this).palette().*_color);
    }
    static constexpr qreal kPen = 1;

private:
    QString _name;
    int _size;
    VlColorRole _color;
};

}  // namespace

QWidget* reviewOutlinedIcon(const QString& name, int size, VlColorRole color) { return new OutlinedIcon(name, size, color); }

ReviewChip::ReviewChip(const QString& icon, const QString& text, VlColorRole color, QWidget* parent)
    : ReviewChip(icon, text, color, vlStyle<ReviewStyle>().noteBold, parent) {}

ReviewChip::ReviewChip(const QString& icon, const QString& text, VlColorRole color, const QFont& font, QWidget* parent)
    : ReviewBox({}, parent) {
    const ReviewStyle& st = vlStyle<ReviewStyle>();
    // The colour serves as both fill and border, with the opacity applied to the fill alone. The
    // radius goes in as a field and follows the theme, but the border width and padding are copied
    // here and stay until the next setLook.
    setLook({color, color, st.border, &ReviewStyle::radiusPill, st.chipPadding, st.chipFillOpacity});
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Minimum);
    auto* holder = new QWidget;
    _row = new QHBoxLayout(holder);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(st.gapRow);
    _row->addWidget(reviewIcon(icon, st.iconChip, color));
    _row->addWidget(reviewText(text, font, color, {}, 1));
    column()->addWidget(holder);
    // One line high, whatever width it is given.
    const int line = qMax(qCeil(QFontMetricsF(font).height()), st.iconChip);
    // The taller of text and icon sets the line. A font 14.4 px high rounds up to 15 and beats a
    // 14 px icon; with 2 px of padding above and below and a 1 px border the chip is 15 + 4 + 2 =
    // 21 px high.
    setFixedHeight(line + st.chipPadding.top() + st.chipPadding.bottom() + 2 * qCeil(st.border));
    // A policy made afresh lacks the height-for-width flag that the ReviewBox constructor set,
    // which suits a height that is fixed.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setSizePolicy(policy);
}

ReviewBox* reviewTapLine(const QString& icon, const QString& text, const QString& trailing, const QString& key,
                         std::function<void()> onTap, int maxLines) {
    const ReviewStyle& st = vlStyle<ReviewStyle>();
    auto* box = new ReviewBox({std::nullopt, std::nullopt, 0, &ReviewStyle::radiusSmall, st.tapPadding});
    box->setObjectName(key);
    // 8 px after the icon, 4 px before the trailing word.
    QWidget* words = reviewRow({reviewText(text, st.note, &VlPalette::muted, {}, maxLines), reviewText(trailing, st.noteSemi, &VlPalette::muted, {}, 1)},
                               st.gapRow, 0);
    // A row has a single spacing, so the two different gaps need two nested rows. The stretch is
    // given at both levels: the words take the width beside the icon, and the text takes it beside
    // the trailing word.
    auto* line = reviewRow({reviewIcon(icon, st.iconLine, &VlPalette::muted), words}, st.gapSmall, 1);
    box->column()->addWidget(line);
    box->setOnTap(std::move(onTap));
    return box;
}

ReviewBox* reviewLink(const QString& label, const QString& key, std::function<void()> onTap, int maxLines, const QFont* font) {
    const ReviewStyle& st = vlStyle<ReviewStyle>();
    auto* box = new ReviewBox({std::nullopt, std::nullopt, 0, &ReviewStyle::radiusLink, st.linkPadding});
    box->setObjectName(key);
    box->column()->addWidget(reviewText(label, font ? *font : st.noteSemi, &VlPalette::accent, {}, maxLines));
    // Maximum keeps the ink area as wide as the label at most, rather than across the whole
    // column.
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    box->setOnTap(std::move(onTap));
    return box;
}

// Only the flag changes and the rest of the policy is kept. A later setSizePolicy with a fresh
// policy clears it again, so call this last.
void reviewHeightForWidth(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setHeightForWidth(true);
    widget->setSizePolicy(policy);
}

}  // namespace vl
