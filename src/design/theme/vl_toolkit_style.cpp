/*
 * Draws tooltips, check boxes and the trailing check marks of menus on top of Fusion, and keeps
 * menus inside their window. The drawing overrides handle their own elements and pass the rest to
 * QProxyStyle. polish hooks two shared event filters onto menus and tooltips, and these correct
 * the geometry at the Show event, once the toolkit has placed the window. The room the tooltip
 * filter adds around the box must match what drawPrimitive takes off again, so both read
 * shadowRoom from VlTooltipStyle.
 */
#include "design/theme/vl_toolkit_style.h"

#include "design/theme/vl_icons.h"

#include <QEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtMath>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vl {

VlTooltipStyle VlTooltipStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    VlTooltipStyle s;
    s.bg = p.surface;
    s.border = p.border;
    s.text = p.faint;
    s.radius = p.radius;
    s.borderWidth = 1;
    // first() needs a list that isn't empty, so a palette without shadows gets a default VlShadow.
    s.shadow = p.shadows.isEmpty() ? VlShadow{} : p.shadows.first();
    const int blur = qCeil(s.shadow.blurRadius);
    const int dy = qRound(s.shadow.offset.y()), dx = qRound(s.shadow.offset.x());
    // The blur spreads equally to all sides and the offset then shifts it. A blur of 12 with an
    // offset of (0, 4) gives 12 left, 8 above, 12 right and 16 below; a side where the offset
    // exceeds the blur is held at 0.
    s.shadowRoom = QMargins(qMax(0, blur - dx), qMax(0, blur - dy), qMax(0, blur + dx), qMax(0, blur + dy));
    s.padding = QMargins(8, 4, 8, 4);
    s.wakeUpMs = 500;
    s.aboveGap = 4;
    return s;
}

VlMenuStyle VlMenuStyle::build(const VlStyleContext&) { return VlMenuStyle{48, 16, 24, 14, 12}; }

VlCheckBoxStyle VlCheckBoxStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    VlCheckBoxStyle s;
    s.border = p.muted;
    s.fill = p.text;
    s.tick = p.bg;
    s.disabled = vlAlpha(p.muted, 0.38);
    s.borderWidth = 2;
    s.tickWidth = 2;
    s.radius = 2;
    return s;
}

namespace {

bool checksAfterLabel(const QWidget* widget) { return widget && widget->property(kVlMenuChecksAfterLabel).toBool(); }

// The item as drawn without a check mark of the toolkit's and without room kept for one.
QStyleOptionMenuItem withoutCheck(const QStyleOptionMenuItem& item) {
    // The change is made on a copy because the caller's option is const and drawControl still
    // needs its real check state afterwards.
    QStyleOptionMenuItem plain(item);
    plain.checkType = QStyleOptionMenuItem::NotCheckable;
    plain.checked = false;
    plain.menuHasCheckableItems = false;
    return plain;
}

void paintCheckBox(QPainter& painter, const QStyleOption& option) {
    const VlCheckBoxStyle& st = vlStyle<VlCheckBoxStyle>();
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool ticked = option.state & QStyle::State_On;
    const bool partly = option.state & QStyle::State_NoChange;
    const qreal side = qMin(option.rect.width(), option.rect.height());
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(option.rect).center());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!ticked && !partly) {
        // A pen is centred on its path, so the outline moves in by half its width; at 2 px that is
        // 1 px, and the stroke stays inside the box.
        const qreal half = st.borderWidth / 2;
        painter.setPen(QPen(enabled ? st.border : st.disabled, st.borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(half, half, -half, -half), st.radius, st.radius);
        painter.restore();
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(enabled ? st.fill : st.disabled);
    painter.drawRoundedRect(box, st.radius, st.radius);
    painter.setPen(QPen(st.tick, st.tickWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // Maps fractions of the box to painter coordinates, so the mark scales with it: in a 20 px box
    // at the origin the tick runs from (4.4, 10.4) over (8.4, 14.4) to (15.6, 6).
    const auto at = [&box](qreal x, qreal y) { return QPointF(box.left() + x * box.width(), box.top() + y * box.height()); };
    if (partly) {
        painter.drawLine(at(0.25, 0.5), at(0.75, 0.5));
    } else {
        const QPointF tick[] = {at(0.22, 0.52), at(0.42, 0.72), at(0.78, 0.3)};
        painter.drawPolyline(tick, 3);
    }
    painter.restore();
}

// One pass of a box blur of `radius` along rows (or columns) of a premultiplied image.
void boxBlur(QImage& image, int radius, bool alongRows) {
    if (radius < 1) return;
    const int lines = alongRows ? image.height() : image.width();
    const int length = alongRows ? image.width() : image.height();
    std::vector<QRgb> line(size_t(length), 0);
    auto pixel = [&](int l, int i) -> QRgb& {
        return alongRows ? reinterpret_cast<QRgb*>(image.scanLine(l))[i] : reinterpret_cast<QRgb*>(image.scanLine(i))[l];
    };
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        // Results are written back into the image, so the sums read from this copy; otherwise the
        // window would take in pixels that are already blurred.
        for (int i = 0; i < length; ++i) line[size_t(i)] = pixel(l, i);
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            // Positions past the ends add nothing while the divisor stays the full window, so
            // colour fades at the image's edge as if transparent pixels lay beyond it.
            if (i < 0 || i >= length) return;
            const QRgb c = line[size_t(i)];
            sum[0] += sign * qAlpha(c);
            sum[1] += sign * qRed(c);
            sum[2] += sign * qGreen(c);
            sum[3] += sign * qBlue(c);
        };
        // Fills the window of pixel 0 except for its last position, which the loop below adds.
        // With radius 2 this covers -2 to 1; the loop adds 2, writes pixel 0, then drops -2 to
        // move on.
        for (int i = -radius; i < radius; ++i) add(i, 1);
        for (int i = 0; i < length; ++i) {
            add(i + radius, 1);
            pixel(l, i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i - radius, -1);
        }
    }
}

// Moves every menu, as it shows, inside the window it was opened from: a menu that would stand
// out past the window's right or bottom edge shifts back in.
class MenuInWindow : public QObject {
public:
    static MenuInWindow& instance() {
        static auto* keeper = new MenuInWindow();  // lives for the program
        return *keeper;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* menu = qobject_cast<QMenu*>(watched)) keepInside(menu);
        }
        return false;
    }

private:
    static void keepInside(QMenu* menu) {
        const QWidget* opener = menu->parentWidget();
        if (!opener) return;
        const QWidget* window = opener->window();
        if (window->windowType() == Qt::Popup) return;  // a submenu stays beside its menu
        const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
        const QRect at = menu->geometry();
        // right() is the last pixel inside, hence the + 1. A window at x 100 and 800 wide lets a
        // menu 200 wide start between 100 and 700. The inner max keeps the upper bound from
        // falling below the lower one, which std::clamp does not allow; a menu wider than the
        // window lines up with its left edge.
        const int x = std::clamp(at.x(), inside.left(), std::max(inside.left(), inside.right() + 1 - at.width()));
        const int y = std::clamp(at.y(), inside.top(), std::max(inside.top(), inside.bottom() + 1 - at.height()));
        if (QPoint(x, y) != at.topLeft()) menu->move(x, y);
    }
};

// Gives every tooltip, as it shows, the room its shadow needs around the box, and moves it so the
// box stays where the toolkit placed the tooltip. (The label resets its margins while it is built,
// so this waits for the show.)
class TooltipRoom : public QObject {
public:
    static TooltipRoom& instance() {
        static auto* room = new TooltipRoom();  // lives for the program
        return *room;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* tip = static_cast<QWidget*>(watched);
        const VlTooltipStyle& st = vlStyle<VlTooltipStyle>();
        const QMargins room = st.shadowRoom;
        // Matching margins mean the tooltip already has its room; going on would shift it up and
        // left once more.
        if (tip->contentsMargins() == room + st.padding) return false;
        tip->setContentsMargins(room + st.padding);
        tip->resize(tip->sizeHint());
        // The box now starts further inside the window by the left and top room, so the window
        // moves back by as much. The padding is not counted, since it lies within the box.
        tip->move(tip->pos() - QPoint(room.left(), room.top()));
        return false;
    }
};

}  // namespace

namespace {

// A sigma of 4 gives round(3.46) = 3, a window of 7 pixels.
int blurPass(qreal sigma) { return qMax(0, qRound(sigma * std::sqrt(3.0) / 2)); }  // 3 passes of 2r+1 give sigma
// Each of the three passes carries colour one radius further, and one pixel is added: a pass
// radius of 3 reaches 10.
int blurReach(qreal sigma) { return 3 * blurPass(sigma) + 1; }

}  // namespace

int vlBlurImage(QImage& image, qreal sigma) {
    const int pass = blurPass(sigma);
    for (int i = 0; i < 3; ++i) {
        // A pass along the rows and one along the columns make a square blur, and the running sum
        // keeps the cost per pixel the same for any radius.
        boxBlur(image, pass, true);
        boxBlur(image, pass, false);
    }
    return blurReach(sigma);
}

void vlPaintShadow(QPainter& painter, const QRectF& box, qreal radius, const VlShadow& shadow) {
    if (shadow.color.alpha() == 0) return;
    // Three box blurs come close to a gaussian whose sigma is half the blur radius.
    const qreal sigma = shadow.blurRadius / 2;
    const int reach = blurReach(sigma);
    const QRectF moved = box.translated(shadow.offset).adjusted(-shadow.spreadRadius, -shadow.spreadRadius,
                                                                  shadow.spreadRadius, shadow.spreadRadius);
    // Leaves room for the blur on every side, or the shadow would be cut off at the image's edge;
    // toAlignedRect rounds outward to whole pixels.
    const QRect area = moved.adjusted(-reach, -reach, reach, reach).toAlignedRect();
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter shape(&image);
        shape.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The image's origin stands for the corner of area, so the shape is moved by that corner
        // into image coordinates.
        path.addRoundedRect(moved.translated(-area.topLeft()), radius, radius);
        shape.fillPath(path, shadow.color);
    }
    vlBlurImage(image, sigma);
    painter.drawImage(area.topLeft(), image);
}

VlToolkitStyle::VlToolkitStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

bool VlToolkitStyle::isTooltip(const QWidget* widget) { return widget && widget->inherits("QTipLabel"); }

void VlToolkitStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // Qt drops an earlier installation of the same filter object, so polishing a widget again does
    // not make the filter run twice.
    if (qobject_cast<QMenu*>(widget)) widget->installEventFilter(&MenuInWindow::instance());
    if (!isTooltip(widget)) return;
    // The box is painted inside the room its shadow needs; the window around it stays clear.
    widget->setAttribute(Qt::WA_TranslucentBackground);
    widget->installEventFilter(&TooltipRoom::instance());
}

int VlToolkitStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const {
    if (hint == SH_ToolTip_WakeUpDelay) return vlStyle<VlTooltipStyle>().wakeUpMs;
    if (hint == SH_ToolTip_Mask) return 0;  // rounded by painting, not cut by a mask
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void VlToolkitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
    if (element == PE_IndicatorCheckBox) {
        paintCheckBox(*painter, *option);
        return;
    }
    if (element != PE_PanelTipLabel) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const VlTooltipStyle& st = vlStyle<VlTooltipStyle>();
    // The tooltip's widget includes the shadow room, which comes off to find the box; for another
    // widget the option's rectangle is the box.
    const QRectF box = QRectF(isTooltip(widget) ? widget->rect().marginsRemoved(st.shadowRoom) : option->rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    vlPaintShadow(*painter, box, st.radius, st.shadow);
    QPainterPath path;
    const qreal half = st.borderWidth / 2;
    path.addRoundedRect(box.adjusted(half, half, -half, -half), st.radius, st.radius);
    painter->fillPath(path, st.bg);
    painter->setPen(QPen(st.border, st.borderWidth));
    painter->drawPath(path);
    painter->restore();
}

void VlToolkitStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item || !checksAfterLabel(widget)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The toolkit paints the row from the stripped option, so it neither draws a mark nor indents
    // the label; the mark is then laid over the finished row.
    const QStyleOptionMenuItem plain = withoutCheck(*item);
    QProxyStyle::drawControl(element, &plain, painter, widget);
    if (item->checkType == QStyleOptionMenuItem::NotCheckable || !item->checked) return;
    const VlMenuStyle& st = vlStyle<VlMenuStyle>();
    const QRect row = item->rect;
    // With a 14 px mark set in by 12, a row 200 wide and 48 high at the origin has it at x 174 to
    // 188 and y 17 to 31.
    const QRectF mark(row.right() + 1 - st.checkInset - st.checkSize, row.center().y() + 1 - st.checkSize / 2.0, st.checkSize,
                      st.checkSize);
    const bool lit = item->state & State_Selected;
    vlPaintIcon(*painter, mark, QStringLiteral("check"), item->palette.color(lit ? QPalette::HighlightedText : QPalette::Text));
}

QSize VlToolkitStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const bool trailing = type == CT_MenuItem && item && checksAfterLabel(widget);
    // Measuring uses the same stripped option that drawControl paints with, so the width fits what
    // is drawn.
    const QStyleOptionMenuItem plain = trailing ? withoutCheck(*item) : QStyleOptionMenuItem();
    QSize result = QProxyStyle::sizeFromContents(type, trailing ? &plain : option, size, widget);
    if (type != CT_MenuItem) return result;
    const VlMenuStyle& st = vlStyle<VlMenuStyle>();
    // This adds 26 and the extra width below 24, so an item in such a menu grows by 50; a divider
    // returns before the second step.
    if (trailing) result.rwidth() += st.checkSize + st.checkInset;
    if (item && item->menuItemType == QStyleOptionMenuItem::Separator) {
        result.setHeight(st.dividerHeight);
        return result;
    }
    result.setHeight(st.itemHeight);
    result.rwidth() += st.extraWidth;
    return result;
}

}  // namespace vl
