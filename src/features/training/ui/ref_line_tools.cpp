/*
 * Lays the drawing tools over a chart and keeps them clear of the card that reads out the hovered
 * bar. The overlay gathers pointer, pane and card size into a scene, the placer turns that into a
 * position, and rebuild() shows either the full row or a single pill whose menu also holds the
 * row's actions. Chart signals reach rebuild() through a queue, while a new price, home top or
 * area size calls it directly. Buttons and menu items all end in performRefToolAction.
 */
#include "features/training/ui/ref_line_tools.h"

#include "design/controls/vl_text_label.h"
#include "design/layout/vl_layout.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_styles.h"
#include "design/theme/vl_theme.h"
#include "design/theme/vl_toolkit_style.h"
#include "kline/chart/chart_controller.h"
#include "kline/chart/cursor_readout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QWidgetAction>
#include <QMouseEvent>
#include <QPainter>
#include <functional>

namespace vl {
namespace {

constexpr double kGrainWidth = 72;
// 62 + 4 + 72 = 138, so in an area 400 wide the slot runs from 262 to 334. The 66 left over equals
// rightInset, which lines the slot's right edge up with the full row's; change both together.
constexpr double kGrainRightReserve = 62 + 4 + kGrainWidth;  // the right slot's distance from the right edge
constexpr double kLeftSlot = 4;
constexpr double kStickMargin = 8;
constexpr double kHomeRowHeight = 44;  // a card whose top stays below the row plus this leaves it alone
constexpr double kCardGap = 16;
constexpr double kBottomRoom = 44 + 4;

void paintGround(QPainter& painter, const RefToolsStyle& st, const QRect& rect) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = vlBorderPath(QRectF(rect), st.radius, 1);
    painter.fillPath(path, st.background);
    painter.setPen(QPen(st.border, 1));
    painter.drawPath(path);
}

// The "画线" pill that opens the drawing menu.
class MenuPill : public VlTapBox {
public:
    MenuPill(std::function<void(QWidget*)> onOpen, QWidget* parent) : VlTapBox([this, onOpen] { onOpen(this); }, parent) {
        setText(QStringLiteral("画线"));
        setToolTip(QStringLiteral("画线工具"));
        setObjectName(QStringLiteral("ref-menu"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const RefToolsStyle& st = vlStyle<RefToolsStyle>();
        const QFontMetricsF metrics(st.font);
        // Padding 8, icon 13, gap 2, text, arrow 13, padding 8: 44 plus the text. paintEvent
        // repeats these sums, so a change here must be made there too.
        const qreal width = st.pillPadding.left() + st.iconSize + st.pillIconGap + metrics.horizontalAdvance(text()) +
                            st.iconSize + st.pillPadding.right();
        const qreal height = st.pillPadding.top() + qMax<qreal>(st.iconSize, metrics.height()) + st.pillPadding.bottom();
        return QSize(qCeil(width), qCeil(height));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const RefToolsStyle& st = vlStyle<RefToolsStyle>();
        QPainter painter(this);
        paintGround(painter, st, rect());
        const qreal iconTop = (height() - st.iconSize) / 2;
        vlPaintIcon(painter, QRectF(st.pillPadding.left(), iconTop, st.iconSize, st.iconSize), QStringLiteral("show_chart"), st.text);
        const qreal textLeft = st.pillPadding.left() + st.iconSize + st.pillIconGap;
        const qreal textWidth = QFontMetricsF(st.font).horizontalAdvance(text());
        painter.setFont(st.font);
        painter.setPen(st.text);
        painter.drawText(QRectF(textLeft, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        vlPaintIcon(painter, QRectF(textLeft + textWidth, iconTop, st.iconSize, st.iconSize), QStringLiteral("arrow_drop_down"),
                    st.muted);
    }
};

// On narrow windows a box of at least the minimum tap size around its child, whose whole area
// takes taps; elsewhere just the child. Only the pointer's reach grows: the child stays the one
// control that takes the focus and the keys. It is no tap control of its own on purpose: as one it
// would be a second Tab stop and a second button read out for the same tool, and the child would
// have to paint its ground over the larger box.
class TapBox : public QWidget {
public:
    // The layout makes this box the child's parent, so callers may pass a child without one. The
    // child stays at the top: a button 26 high in a box of 44 leaves 18 below it.
    TapBox(QWidget* child, std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child, 0, Qt::AlignTop | Qt::AlignHCenter);
        const RefToolsStyle& st = vlStyle<RefToolsStyle>();
        if (VlLayout::of(parent).narrow) setMinimumSize(qRound(st.minTap), qRound(st.minTap));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (_onTap && rect().contains(event->position().toPoint())) _onTap();
    }

private:
    std::function<void()> _onTap;
};

// A heading of the drawing menu: a low, small line that takes no choice.
QWidgetAction* menuHeader(const QString& label, QMenu* menu) {
    const RefToolsStyle& st = vlStyle<RefToolsStyle>();
    auto* action = new QWidgetAction(menu);
    action->setText(label);
    action->setEnabled(false);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("ref-menu-header"));
    box->setFixedHeight(qRound(st.headerHeight));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(qRound(st.headerIndent), 0, qRound(st.headerIndent), 0);
    row->addWidget(new VlTextLabel(label, st.headerFont, &VlPalette::muted, 1), 1, Qt::AlignVCenter);
    action->setDefaultWidget(box);
    return action;
}

double slotOf(RefToolsPlacer::Side side, double areaWidth) {
    return side == RefToolsPlacer::Side::left ? kLeftSlot : areaWidth - kGrainRightReserve;
}

}  // namespace

// A tool without an action is one that cannot act yet (no price to draw at): disabled, not gone.
RefToolButton::RefToolButton(QString icon, QString label, QString tooltip, std::function<void()> onTap, QWidget* parent)
    : VlTapBox([this] { if (_onTap) _onTap(); }, parent), _icon(std::move(icon)), _onTap(std::move(onTap)) {
    // The base's callback looks _onTap up at each tap, which lets setAction swap the action later
    // without touching the base.
    setText(std::move(label));
    setToolTip(tooltip);
    setEnabled(bool(_onTap));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RefToolButton::setAction(std::function<void()> onTap) {
    const bool was = isEnabled();
    _onTap = std::move(onTap);
    // The new action is already in place; only a change between having one and having none goes on
    // to the fade. rebuild() hands over a fresh action each time, so without this check every call
    // would restart it.
    if (bool(_onTap) == was) return;
    // Taken before setEnabled, since ink() depends on the enabled state. In the middle of a fade
    // this is the mixed colour, so turning back starts without a jump.
    _from = ink();
    setEnabled(bool(_onTap));
    if (isVisible()) _fade.start(_st->fadeMs, _st->frameMs, [this] { update(); });
}

QColor RefToolButton::inkOf(bool enabled) const { return enabled ? _st->text : _st->faint; }

QColor RefToolButton::ink() const {
    const QColor to = inkOf(isEnabled());
    const qreal t = _fade.progress();
    return _from && t < 1 ? vlMix(*_from, to, t) : to;
}

QSize RefToolButton::sizeHint() const {
    const RefToolsStyle& st = *_st;
    const qreal width = 2 * st.buttonPadding + st.iconSize + st.iconGap + QFontMetricsF(st.font).horizontalAdvance(text());
    return QSize(qCeil(width), qRound(st.buttonHeight));
}

void RefToolButton::paintEvent(QPaintEvent*) {
    const RefToolsStyle& st = *_st;
    QPainter painter(this);
    paintGround(painter, st, rect());
    const QColor color = ink();
    const QRectF icon(st.buttonPadding, (height() - st.iconSize) / 2, st.iconSize, st.iconSize);
    vlPaintIcon(painter, icon, _icon, color);
    painter.setFont(st.font);
    painter.setPen(color);
    painter.drawText(QRectF(icon.right() + st.iconGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

bool RefToolButton::event(QEvent* event) {
    if (event->type() == QEvent::Hide) _fade.finish();  // off the screen it shows its end colours
    return VlTapBox::event(event);
}

// The basic list has 8 entries. Row actions add a divider and the reference line, making 10, and
// undo and clear make 12 when there are lines. Without a price the reference line stays listed but
// disabled.
QList<RefMenuEntry> kRefMenuItems(std::optional<VlDrawTool> activeTool, bool withRowActions, bool hasLines,
                                  bool canRefLine) {
    using Kind = RefMenuEntry::Kind;
    QList<RefMenuEntry> entries{
        {Kind::header, QStringLiteral("自动落点（放好再拖）"), std::nullopt, false, false},
        {Kind::item, QStringLiteral("趋势线"), RefToolAction::trend},
        {Kind::item, QStringLiteral("黄金分割"), RefToolAction::fib},
        {Kind::divider, QString(), std::nullopt, false, false},
        {Kind::header, QStringLiteral("手画（自己点位置）"), std::nullopt, false, false},
    };
    const std::array<std::pair<VlDrawTool, RefToolAction>, 3> tools{{{VlDrawTool::hLine, RefToolAction::drawHLine},
                                                                     {VlDrawTool::trend, RefToolAction::drawTrend},
                                                                     {VlDrawTool::fib, RefToolAction::drawFib}}};
    for (const auto& [tool, action] : tools) entries.append({Kind::item, vlLabel(tool), action, activeTool == tool});
    if (!withRowActions) return entries;
    entries.append({Kind::divider, QString(), std::nullopt, false, false});
    if (hasLines) {
        entries.append({Kind::item, QStringLiteral("撤"), RefToolAction::undo});
        entries.append({Kind::item, QStringLiteral("清"), RefToolAction::clear});
    }
    entries.append({Kind::item, QStringLiteral("参考线"), RefToolAction::refLine, false, canRefLine});
    return entries;
}

// Shared by the row and the menu. trend and fib have the chart add a line itself, while the draw
// actions begin a drawing with that tool. `currentPrice` matters to refLine alone.
void performRefToolAction(VlChartController& chart, RefToolAction action, double currentPrice) {
    switch (action) {
        case RefToolAction::trend: chart.addTrendLine(); break;
        case RefToolAction::fib: chart.addFib(); break;
        case RefToolAction::drawHLine: chart.beginDraw(VlDrawTool::hLine); break;
        case RefToolAction::drawTrend: chart.beginDraw(VlDrawTool::trend); break;
        case RefToolAction::drawFib: chart.beginDraw(VlDrawTool::fib); break;
        case RefToolAction::undo: chart.undoRefLine(); break;
        case RefToolAction::clear: chart.clearRefLines(); break;
        case RefToolAction::refLine: chart.addRefLine(currentPrice); break;
    }
}

// While frozen, the last free placement is repeated. If there is none yet, one is worked out but
// not stored.
RefToolsPlacement RefToolsPlacer::update(const RefToolsScene& scene, bool frozen) {
    if (frozen && _last) return *_last;
    const RefToolsPlacement placement = place(scene);
    if (!frozen) _last = placement;
    return placement;
}

RefToolsPlacement RefToolsPlacer::place(const RefToolsScene& scene) {
    const RefToolsPlacement home{std::nullopt, scene.homeTop};
    if (!scene.pointer || !scene.hoveredRow || !scene.pane || !scene.pane->isPrice || !scene.hasReadout) return home;
    const QRectF& pane = scene.pane->area;
    // The card is placed within the pane, then shifted by the pane's corner, because homeTop and
    // the slots are measured in the area. A card at y 10 in a pane starting at 30 has its top at
    // 40.
    const QPointF card =
        vlCursorReadoutRect(*scene.pointer - pane.topLeft(), pane.size(), scene.cardHeight, scene.cardWidth);
    return besideCard(scene, pane.top() + card.y(), pane.left() + card.x());
}

// With homeTop 8, a card whose top is at 52 or lower leaves the row at home. A card at 20 and 100
// high puts the row at 20 + 100 + 16 = 136, provided the area is at least 136 + 48 = 184 high. In
// a lower area a left edge is returned instead, and the tools stand beside the card at homeTop.
RefToolsPlacement RefToolsPlacer::besideCard(const RefToolsScene& scene, double cardTop, double cardLeft) {
    if (cardTop >= scene.homeTop + kHomeRowHeight) return {std::nullopt, scene.homeTop};
    const double below = cardTop + scene.cardHeight + kCardGap;
    const double limit = scene.area.height() - kBottomRoom;
    if (below > limit) {
        const double pointerX = scene.pointer ? scene.pointer->x() : cardLeft;
        return {grainLeft(pointerX, cardLeft, scene.area.width(), scene.cardWidth), scene.homeTop};
    }
    // A card ending well above homeTop gives a smaller `below`, which is raised to homeTop. The
    // inner max keeps the upper bound from falling under the lower one, which std::clamp does not
    // allow.
    return {std::nullopt, std::clamp(below, scene.homeTop, std::max(scene.homeTop, limit))};
}

// Picks a side slot and remembers it in _side. In an area 400 wide with a card from 100 to 220,
// the left has 100 - 76 = 24 to spare and the right 262 - 220 = 42. Both fit, so the pointer
// decides: left of the card's middle at 160 gives 4, otherwise 262.
double RefToolsPlacer::grainLeft(double pointerX, double cardLeft, double areaWidth, double cardWidth) {
    const double roomLeft = cardLeft - (kLeftSlot + kGrainWidth);
    const double roomRight = (areaWidth - kGrainRightReserve) - (cardLeft + cardWidth);
    const auto roomOf = [&](Side side) { return side == Side::left ? roomLeft : roomRight; };
    if (_side != Side::unset) {
        // The slot is kept while the pointer is over it or within 8 of it, for the left one from
        // -4 to 84, so the tools do not jump away as the mouse arrives. Once the card would
        // overlap the slot, the choice is made anew.
        const double slot = slotOf(_side, areaWidth);
        if (pointerX >= slot - kStickMargin && pointerX <= slot + kGrainWidth + kStickMargin && roomOf(_side) >= 0)
            return slot;
    }
    const Side preferred = pointerX < cardLeft + cardWidth / 2 ? Side::left : Side::right;
    const Side other = preferred == Side::left ? Side::right : Side::left;
    // The pointer's side wins if it has room, then the other. If neither has, the side with less
    // overlap is taken, the left one on a tie.
    if (roomOf(preferred) >= 0)
        _side = preferred;
    else if (roomOf(other) >= 0)
        _side = other;
    else
        _side = roomLeft >= roomRight ? Side::left : Side::right;
    return slotOf(_side, areaWidth);
}

// The height follows from the number of lines the card would show, counting the legend and the
// extra metric, and from whether the pane's height calls for the compact form. Without a readout 4
// lines are assumed.
double refToolsCardHeight(const VlChartController& chart, const std::optional<VlExtraMetric>& metric,
                          double panelHeight) {
    const std::optional<VlBarReadout> r = chart.readout();
    if (!r) return vlReadoutCardHeight(4);
    const int legend = int(chart.legendEntries(VlTheme::light()).size());
    const bool extra = metric.has_value();
    return vlReadoutCardHeight(
        vlCursorReadoutLines(*r, legend, extra, vlCursorReadoutCompact(*r, legend, extra, panelHeight)));
}

RefToolsStyle RefToolsStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    RefToolsStyle s;
    s.background = vlAlpha(p.surface, 0.92);
    s.border = p.border;
    s.text = p.text;
    s.muted = p.muted;
    s.faint = p.faint;
    s.radius = p.radius;
    s.buttonHeight = 26;
    s.buttonPadding = 7;
    s.iconSize = 13;
    s.iconGap = 3;
    s.pillGap = 4;
    s.pillPadding = QMarginsF(8, 4, 8, 4);
    s.pillIconGap = 2;
    s.rightInset = 66;
    s.minTap = 44;
    s.focusRing = p.focus;
    s.focusRingWidth = 2;
    s.font = c.font(12);
    s.headerFont = c.font(11);
    s.headerHeight = 28;
    s.headerIndent = 12;
    s.fadeMs = 200;
    s.frameMs = 16;
    return s;
}

RefLineToolsOverlay::RefLineToolsOverlay(VlChartController* chart, double homeTop, std::optional<VlExtraMetric> metric,
                                         QWidget* area)
    : QWidget(area), _chart(chart), _homeTop(homeTop), _metric(std::move(metric)) {
    setObjectName(QStringLiteral("ref-tools"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A child is not told when its parent changes size, so the area's resizes are caught in
    // eventFilter.
    if (area) area->installEventFilter(this);
    if (_chart) {
        // Both signals only queue a rebuild, so a burst of them ends in one. The first build below
        // is direct and needs the layout made above.
        connect(_chart, &VlChartController::dataChanges, this, [this] { _queued.request(); });
        connect(_chart, &VlChartController::pointerPositionChanged, this, [this] { _queued.request(); });
    }
    rebuild();
}

void RefLineToolsOverlay::setCurrentPrice(double price) {
    _price = price;
    rebuild();
}

void RefLineToolsOverlay::setHomeTop(double homeTop) {
    _homeTop = homeTop;
    rebuild();
}

QList<RefMenuEntry> RefLineToolsOverlay::menuEntries() const {
    const std::optional<VlDrawTool> active = _chart ? _chart->drawTool() : std::nullopt;
    if (!compact()) return kRefMenuItems(active);
    return kRefMenuItems(active, true, _chart && _chart->refLineCount() > 0, _price > 0);
}

RefToolsScene RefLineToolsOverlay::scene() const {
    RefToolsScene s;
    s.area = parentWidget() ? QSizeF(parentWidget()->size()) : QSizeF();
    s.homeTop = _homeTop;
    if (!_chart) return s;
    s.pointer = _chart->pointerPosition();
    s.hoveredRow = _chart->hoverRow().has_value();
    if (s.pointer) s.pane = _chart->paneAtPosition(*s.pointer);
    s.hasReadout = _chart->readout().has_value();
    // The card is measured only when all three are there; in the other cases place() goes home
    // without reading its size.
    if (s.pointer && s.hasReadout && s.pane) {
        s.cardHeight = refToolsCardHeight(*_chart, _metric, s.pane->area.height());
        s.cardWidth = VlCursorReadout::widthFor(*_chart->readout());
    }
    return s;
}

// A menu or a dialog over the page, or the mouse resting on the tools with no row under it, holds
// the tools where they are.
bool RefLineToolsOverlay::frozen() const {
    if (_menu && _menu->isVisible()) return true;
    if (QApplication::activePopupWidget()) return true;
    if (const QWidget* w = window(); w && w != this)
        for (const VlSheetRoute* route : w->findChildren<VlSheetRoute*>(QString(), Qt::FindDirectChildrenOnly))
            if (route->isVisible()) return true;
    // A hovered row lifts this last hold, so the tools can still step aside for the card.
    return _hovering && !(_chart && _chart->hoverRow());
}

void RefLineToolsOverlay::restyle() {
    // Forgetting the offer makes rebuild() create new widgets in the new style; otherwise it would
    // only move the old ones.
    _offer.reset();
    rebuild();
}

void RefLineToolsOverlay::rebuild() {
    _placement = _placer.update(scene(), frozen());
    // The contents depend on the form and on whether there are lines to undo. Widgets are replaced
    // only when one of these changes, so a button under the mouse survives pointer moves and price
    // updates.
    const std::pair<bool, bool> offer{compact(), _chart && _chart->refLineCount() > 0};
    if (offer != _offer) {
        _offer = offer;
        replaceContent(layout(), _tools, compact() ? grain() : homeRow());
        adjustSize();
        if (!compact()) _homeHeight = height();
    }
    // The reference line's tool stays in place as the price comes and goes: its colours fade.
    if (_refLine) _refLine->setAction(refLineAction());
    const RefToolsStyle& st = *_st;
    // Without a left edge the tools align right: a row 200 wide in an area of 600 starts at 600 -
    // 66 - 200 = 334. This needs the final width, hence adjustSize() above.
    const double areaWidth = parentWidget() ? parentWidget()->width() : width();
    const double left = _placement.left.value_or(areaWidth - st.rightInset - width());
    move(qRound(left), qRound(_placement.top));
    raise();
}

QWidget* RefLineToolsOverlay::homeRow() {
    const RefToolsStyle& st = *_st;
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    const auto act = [this](RefToolAction action) {
        return [this, action] {
            if (_chart) performRefToolAction(*_chart, action, _price);
        };
    };
    const auto button = [&](const char* key, const QString& icon, const QString& label, const QString& tip,
                            std::function<void()> onTap) {
        auto* box = new RefToolButton(icon, label, tip, std::move(onTap));
        box->setObjectName(QString::fromLatin1(key));
        // A tap beside the button goes through its click(), so it acts like one on the button.
        line->addWidget(new TapBox(box, [box] { box->click(); }, row), 0, Qt::AlignTop);
        return box;
    };
    if (_chart && _chart->refLineCount() > 0) {
        button("ref-undo", QStringLiteral("undo"), QStringLiteral("撤"), QStringLiteral("撤掉刚画的那一条"), act(RefToolAction::undo));
        button("ref-clear", QStringLiteral("layers_clear"), QStringLiteral("清"), QStringLiteral("清掉所有自己画的线"),
               act(RefToolAction::clear));
    }
    auto* pill = new MenuPill([this](QWidget* anchor) { openMenu(anchor, false); }, nullptr);
    line->addWidget(new TapBox(pill, nullptr, row), 0, Qt::AlignTop);
    line->addSpacing(qRound(st.pillGap));
    _refLine = button("ref-line", QStringLiteral("horizontal_rule"), QStringLiteral("参考线"),
                      QStringLiteral("在现价加一条参考线（可以拖）"), refLineAction());
    return row;
}

// An empty function means the tool cannot act, and RefToolButton then disables itself. Otherwise
// _price is read at the tap, so the latest price counts.
std::function<void()> RefLineToolsOverlay::refLineAction() {
    if (_price <= 0) return {};
    return [this] {
        if (_chart) performRefToolAction(*_chart, RefToolAction::refLine, _price);
    };
}

// This form has no row buttons, so the menu opens with their actions included. A tap on the pill
// or on the box around it opens the same menu, anchored to the pill.
QWidget* RefLineToolsOverlay::grain() {
    auto* pill = new MenuPill([this](QWidget* anchor) { openMenu(anchor, true); }, nullptr);
    auto* box = new TapBox(pill, [this, pill] { openMenu(pill, true); }, this);
    box->setObjectName(QStringLiteral("ref-grain"));
    return box;
}

void RefLineToolsOverlay::openMenu(QWidget* anchor, bool withRowActions) {
    if (!_chart || (_menu && _menu->isVisible())) return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ref-menu-popup"));
    // popup() returns at once, so the menu has to outlive this call; it deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setProperty(kVlMenuChecksAfterLabel, true);
    const std::optional<VlDrawTool> active = _chart->drawTool();
    const QList<RefMenuEntry> entries = withRowActions
                                            ? kRefMenuItems(active, true, _chart->refLineCount() > 0, _price > 0)
                                            : kRefMenuItems(active);
    for (const RefMenuEntry& entry : entries) {
        if (entry.kind == RefMenuEntry::Kind::divider) {
            menu->addSeparator();
            continue;
        }
        if (entry.kind == RefMenuEntry::Kind::header) {
            menu->addAction(menuHeader(entry.label, menu));
            continue;
        }
        QAction* item = menu->addAction(entry.label);
        item->setEnabled(entry.enabled);
        // Only the active tool's entry is made checkable, so the others are plain items rather
        // than unchecked ones.
        item->setCheckable(entry.checked);
        item->setChecked(entry.checked);
        // Headers and dividers carry no action and were skipped above, so the dereference holds.
        // The price is read when the choice is made, so one that arrived while the menu was open
        // counts.
        connect(item, &QAction::triggered, this, [this, action = *entry.action] {
            if (_chart) performRefToolAction(*_chart, action, _price);
        });
    }
    // The menu is still visible at this signal, and frozen() would hold the tools. The queued
    // rebuild runs on a later turn, when the menu is hidden and they may move.
    connect(menu, &QMenu::aboutToHide, this, [this] { _queued.request(); });
    _menu = menu;
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

bool RefLineToolsOverlay::eventFilter(QObject* watched, QEvent* event) {
    // Both the right alignment and the room below the card depend on the area's size. The event is
    // passed on, so the area still handles it.
    if (watched == parentWidget() && event->type() == QEvent::Resize) rebuild();
    return QWidget::eventFilter(watched, event);
}

bool RefLineToolsOverlay::event(QEvent* event) {
    // This only notes the state for frozen(); tools that were held move at the next rebuild, not
    // on leaving.
    if (event->type() == QEvent::Enter) _hovering = true;
    if (event->type() == QEvent::Leave) _hovering = false;
    return QWidget::event(event);
}

}  // namespace vl
