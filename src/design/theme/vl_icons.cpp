/*
 * Draws icons by name, as direct painting, pixmaps, QIcons or a small widget, all of which end in
 * vlPaintIcon. That function tries three sources in turn: a mark drawn by the program, an outlined
 * form marked by a prefix, and the icon font, where the name is drawn as text and the font's
 * ligatures turn it into a picture. The font's family is loaded on first use, and outlines are
 * kept per glyph for the life of the program.
 */
#include "design/theme/vl_icons.h"

#include "design/theme/embedded_font.h"
#include "design/theme/vl_drawn_marks.h"
#include "design/theme/vl_theme.h"

#include <QFontDatabase>
#include <QHash>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

static void initIconFontResource() { Q_INIT_RESOURCE(icon_font); }

namespace vl {

QString vlLoadIconFont() {
    static const QString family = [] {
        initIconFontResource();
        const int id = vlAddEmbeddedFont(QStringLiteral(":/vl/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // Empty when loading failed; the failed result is kept too, so loading is not tried again.
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

QFont vlIconFont(qreal px) {
    QFont font(vlLoadIconFont());
    font.setPixelSize(qMax(1, qRound(px)));
    font.setStyleStrategy(QFont::NoFontMerging);  // a missing glyph must not borrow a letter
    return font;
}

QString vlIconGlyph(char32_t codePoint) {
    // The tab table names its icons by code points of another edition of the font; these are the
    // same pictures in the embedded one (outlined and filled forms share one glyph here).
    static const QHash<char32_t, QString> names = {
        {0xF107, QStringLiteral("home")},      {0xE318, QStringLiteral("home")},
        {0xF33C, QStringLiteral("school")},    {0xE559, QStringLiteral("school")},
        {0xF05C5, QStringLiteral("candlestick_chart")}, {0xF04CA, QStringLiteral("candlestick_chart")},
        {0xF1C2, QStringLiteral("menu_book")}, {0xE3DD, QStringLiteral("menu_book")},
        {0xF102, QStringLiteral("history")},   {0xE314, QStringLiteral("history")},
        {0xF132, QStringLiteral("insights")},  {0xE347, QStringLiteral("insights")},
        {0xEFF2, QStringLiteral("download")},  {0xE201, QStringLiteral("download")},
    };
    const auto it = names.find(codePoint);
    if (it != names.end()) return *it;
    // A code point outside the table passes through as its own character; one above 0xFFFF becomes
    // a surrogate pair, so the string may be two units long.
    return QString::fromUcs4(&codePoint, 1);
}

namespace {

const QString kOutlinedPrefix = QStringLiteral("vl-outlined:");

// The band along the inside of the glyph's edge, for a glyph drawn at `kOutlineSize` px centred in
// a square of that side; built once per glyph.
constexpr qreal kOutlineSize = 240;

QPainterPath outlineBand(const QString& glyph) {
    static QHash<QString, QPainterPath> bands;
    // The glyph alone is the key, since each band is built at the one size and scaled when
    // painted.
    const auto it = bands.constFind(glyph);
    if (it != bands.constEnd()) return *it;
    const QFont font = vlIconFont(kOutlineSize);
    const QFontMetricsF metrics(font);
    // Text is placed by its baseline, so the vertical position is the margin above the centred
    // line plus the ascent.
    const QPointF baseline((kOutlineSize - metrics.horizontalAdvance(glyph)) / 2,
                           (kOutlineSize - metrics.height()) / 2 + metrics.ascent());
    QPainterPath shape;
    shape.addText(baseline, font, glyph);
    // Overlapping contours of a glyph stay filled; the default odd-even rule would cut holes where
    // they cross.
    shape.setFillRule(Qt::WindingFill);
    QPainterPathStroker stroker;
    // For a side of 240 the stroke is 40 wide and 20 of it lie inside, which is 2/24 of the side,
    // or 2 px on a 24 px icon.
    stroker.setWidth(2 * kOutlineSize * 2 / 24);  // half of it falls inside the edge
    stroker.setJoinStyle(Qt::MiterJoin);
    // The intersection drops the outer half of the stroke, so the outlined icon is no larger than
    // the filled one.
    const QPainterPath band = stroker.createStroke(shape).intersected(shape).simplified();
    bands.insert(glyph, band);
    return band;
}

}  // namespace

QString vlOutlined(const QString& name) { return kOutlinedPrefix + name; }

void vlPaintIcon(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color) {
    // Has to come first: the font knows no such name and would be asked to draw its letters.
    if (vlPaintDrawnMark(painter, rect, name, color)) return;  // a mark the font lacks, drawn by us
    if (name.startsWith(kOutlinedPrefix)) {
        const qreal side = qMin(rect.width(), rect.height());
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        // Centres a square in the rectangle: for 40 by 24 the side is 24 and the origin moves 8 to
        // the right. The scale is then 0.1, which takes the 240 px band down to 24.
        painter.translate(rect.center() - QPointF(side, side) / 2);
        painter.scale(side / kOutlineSize, side / kOutlineSize);
        painter.fillPath(outlineBand(name.mid(kOutlinedPrefix.size())), color);
        painter.restore();
        return;
    }
    painter.save();
    painter.setFont(vlIconFont(qMin(rect.width(), rect.height())));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, name);
    painter.restore();
}

QPixmap vlIconPixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio) {
    // Physical pixels: size 24 at ratio 2 gives 48 by 48. With the ratio set on the pixmap, the
    // painting below still works in logical units from 0 to 24.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined, so it is cleared before the icon goes on.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    vlPaintIcon(painter, QRectF(0, 0, size, size), name, color);
    return pixmap;
}

QIcon vlIcon(const QString& name, const QColor& color, int size) {
    QIcon icon;
    // Two densities let Qt choose the sharper one for the screen. The colour is baked into both,
    // so a change of palette needs a new icon.
    icon.addPixmap(vlIconPixmap(name, size, color, 1.0));
    icon.addPixmap(vlIconPixmap(name, size, color, 2.0));
    return icon;
}

VlIconView::VlIconView(const QString& name, int size, QWidget* parent)
    : QWidget(parent), _name(name), _size(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void VlIconView::setName(const QString& name) {
    _name = name;
    update();
}

void VlIconView::setColor(const QColor& color) {
    _color = color;
    update();
}

void VlIconView::setColorRole(VlColorRole role) {
    // A fixed colour takes precedence when painting, so it must be dropped for the role to show.
    _color.reset();
    _role = role;
    update();
}

void VlIconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The role is looked up in the palette at each paint, so a repaint after a theme change picks
    // up the new colour; one given through setColor stays as it is.
    const QColor color = _color.value_or(VlTheme::of(this).palette().*_role);
    vlPaintIcon(painter, QRectF(rect()), _name, color);
}

}  // namespace vl
