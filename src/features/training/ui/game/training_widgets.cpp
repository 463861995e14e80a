#include "features/training/ui/game/training_widgets.h"

#include "design/controls/vl_figure.h"
#include "design/layout/vl_fitted_font.h"
#include "design/layout/vl_layout.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "features/training/ui/game/training_keys.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QtMath>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace vl {

VlTextLabel* trText(const QString& text, const QFont& font, VlColorRole role, const QString& key, int maxLines) {
    auto* label = new VlTextLabel(text, font, role, maxLines);
    if (!key.isEmpty()) label->setObjectName(key);
    return label;
}

QWidget* trColumn(const std::function<void(QVBoxLayout*)>& fill, int spacing) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    fill(column);
    return box;
}

QWidget* trRow(const std::function<void(QHBoxLayout*)>& fill, int spacing) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    fill(row);
    return box;
}

TrShareLayout::TrShareLayout(int spacing, QWidget* parent) : QLayout(parent), _gap(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

TrShareLayout::~TrShareLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void TrShareLayout::addShare(QWidget* widget, int share) {
    addWidget(widget);
    _items.last().second = share;
}

void TrShareLayout::addItem(QLayoutItem* item) {
    _items.append({item, 1});
    invalidate();
}

QLayoutItem* TrShareLayout::itemAt(int index) const { return index >= 0 && index < _items.size() ? _items[index].first : nullptr; }

QLayoutItem* TrShareLayout::takeAt(int index) {
    if (index < 0 || index >= _items.size()) return nullptr;
    QLayoutItem* item = _items.takeAt(index).first;
    invalidate();
    return item;
}

int TrShareLayout::count() const { return int(_items.size()); }

// Wide enough that every item shown gets its own size from its share; the gaps of those away count.
QSize TrShareLayout::measure(QSize (QLayoutItem::*size)() const) const {
    qreal unit = 0;
    int shares = 0, height = 0;
    for (const auto& [item, share] : _items) {
        shares += share;
        if (item->isEmpty()) continue;
        const QSize s = (item->*size)();
        unit = std::max(unit, qreal(s.width()) / share);
        height = std::max(height, s.height());
    }
    const QMargins m = contentsMargins();
    return {qCeil(unit * shares) + std::max(0, count() - 1) * _gap + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize TrShareLayout::sizeHint() const { return measure(&QLayoutItem::sizeHint); }

QSize TrShareLayout::minimumSize() const { return measure(&QLayoutItem::minimumSize); }

void TrShareLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect room = contentsRect();
    int shares = 0;
    for (const auto& entry : std::as_const(_items)) shares += entry.second;
    const qreal unit = shares ? std::max<qreal>(0, room.width() - (count() - 1) * _gap) / shares : 0;
    // Each item's place counted over all of them, shown or not.
    QList<std::pair<int, int>> places;
    int before = 0;
    for (qsizetype i = 0; i < _items.size(); ++i) {
        const int left = room.left() + qRound(before * unit) + int(i) * _gap;
        before += _items[i].second;
        places.append({left, room.left() + qRound(before * unit) + int(i) * _gap});
    }
    for (qsizetype i = 0; i < _items.size(); ++i) {
        if (_items[i].first->isEmpty()) continue;
        qsizetype last = i;
        while (last + 1 < _items.size() && _items[last + 1].first->isEmpty()) ++last;
        _items[i].first->setGeometry(QRect(places[i].first, room.top(), places[last].second - places[i].first, room.height()));
    }
}

QWidget* trShareRow(const std::function<void(TrShareLayout*)>& fill, int spacing) {
    auto* box = new QWidget;
    fill(new TrShareLayout(spacing, box));
    return box;
}

// Assistive technology reads the painted runs as the line's name, label and figure together.
TrFitRuns::TrFitRuns(QList<Run> runs, QWidget* parent) : QWidget(parent), _runs(std::move(runs)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text());
}

void TrFitRuns::setRun(qsizetype index, const QString& text, VlColorRole role) {
    Run& run = _runs[index];
    if (run.text == text && run.role == role) return;
    const bool newText = run.text != text;
    const bool named = accessibleName() == this->text();  // a name given apart is kept
    run.text = text;
    run.role = role;
    if (named) setAccessibleName(this->text());
    if (newText) updateGeometry();
    update();
}

void TrFitRuns::setAlignment(Qt::Alignment alignment) {
    _alignment = alignment;
    update();
}

QString TrFitRuns::text() const { return vlRunsText(_runs); }

qreal TrFitRuns::naturalWidth() const {
    qreal width = 0;
    for (const Run& run : _runs) width += QFontMetricsF(run.font).horizontalAdvance(run.text);
    return width;
}

int TrFitRuns::lineHeight() const {
    int height = 0;
    for (const Run& run : _runs) height = qMax(height, QFontMetrics(run.font).height());
    return height;
}

qreal TrFitRuns::scaleAt(int width) const {
    const qreal needed = naturalWidth();
    return needed <= width || needed <= 0 ? 1.0 : qMax<qreal>(0, width) / needed;
}

QSize TrFitRuns::sizeHint() const { return {qCeil(naturalWidth()), lineHeight()}; }

QSize TrFitRuns::minimumSizeHint() const { return {0, lineHeight()}; }

void TrFitRuns::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal scale = scaleAt(width());
    qreal ascent = 0;
    for (const Run& run : _runs) ascent = qMax(ascent, QFontMetricsF(run.font).ascent());
    const qreal left = _alignment & Qt::AlignLeft ? 0 : (width() - naturalWidth() * scale) / 2;
    p.translate(left, (height() - lineHeight() * scale) / 2);
    p.scale(scale, scale);
    const VlPalette& palette = VlTheme::of(this).palette();
    qreal x = 0;
    for (const Run& run : _runs) {
        p.setFont(run.font);
        p.setPen(palette.*run.role);
        p.drawText(QPointF(x, ascent), run.text);
        x += QFontMetricsF(run.font).horizontalAdvance(run.text);
    }
}

TrFocusCarry::TrFocusCarry(const QWidget* oldPart) {
    const QWidget* focus = QApplication::focusWidget();
    if (!oldPart || !focus || !oldPart->isAncestorOf(focus)) return;
    _key = focus->objectName();
    // A button without a key is known by its words.
    if (const auto* button = qobject_cast<const QAbstractButton*>(focus); button && _key.isEmpty()) _words = button->text();
    _keyboard = VlInteraction::hasKeyboardFocus(focus);
}

void TrFocusCarry::into(QWidget* newPart) const {
    if (!newPart) return;
    QList<QWidget*> same;
    if (!_key.isEmpty()) same = newPart->findChildren<QWidget*>(_key);
    else if (!_words.isEmpty())
        for (QAbstractButton* button : newPart->findChildren<QAbstractButton*>())
            if (button->objectName().isEmpty() && button->text() == _words) same << button;
    for (QWidget* w : same)
        if (w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(_keyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
            return;
        }
}

TrBox::TrBox(bool shaded, QWidget* parent) : QFrame(parent), _shaded(shaded) {}

void TrBox::setColors(std::optional<QColor> fill, std::optional<QColor> border) {
    _fill = std::move(fill);
    _border = std::move(border);
    update();
}

void TrBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal half = _st->border / 2;
    p.setBrush(_fill.value_or(_shaded ? _st->tile : _st->surface));
    p.setPen(QPen(_border.value_or(_st->border0), _st->border));
    p.drawRoundedRect(QRectF(boxRect()).adjusted(half, half, -half, -half), cornerRadius(), cornerRadius());
}

namespace {

// Over the whole frame and above all it holds: the page's colour outside the rounded box, and the
// box's border. Pointer events go through to what lies under it.
class FrameCorners : public QWidget {
public:
    explicit FrameCorners(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("chart-frame-corners"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal r = _st->radiusMd;
        const qreal half = _st->border / 2;
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), r, r);
        p.fillPath(outside.subtracted(box), VlTheme::of(this).palette().bg);
        p.setPen(QPen(_st->border0, _st->border));
        p.drawPath(box);
    }
    // Only the border and the four corners are its own: a repaint of the chart inside them leaves
    // it alone.
    void resizeEvent(QResizeEvent*) override {
        const int r = qCeil(_st->radiusMd);
        const int w = width(), h = height();
        QRegion own = QRegion(rect()).subtracted(QRegion(rect().adjusted(1, 1, -1, -1)));
        for (const QPoint corner : {QPoint(0, 0), QPoint(w - r, 0), QPoint(0, h - r), QPoint(w - r, h - r)})
            own += QRegion(QRect(corner, QSize(r, r)));
        setMask(own);
    }

private:
    VlStyleRef<TrainingStyle> _st{this};
};

}  // namespace

TrChartFrame::TrChartFrame(QWidget* parent) : TrBox(false, parent) { _corners = new FrameCorners(this); }

bool TrChartFrame::event(QEvent* event) {
    if (!_corners) return TrBox::event(event);  // still being made
    if (event->type() == QEvent::Resize) _corners->setGeometry(rect());
    // Whatever comes into the frame later (the legend laid over the chart) stays under the corners.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        _corners->raise();
    return TrBox::event(event);
}

TrDivider::TrDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

void TrDivider::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), _st->border0); }

OrderTier::OrderTier(int number, const QString& title, QWidget* child, bool shaded, const std::optional<QString>& hint,
                     QWidget* parent)
    : TrBox(shaded, parent) {
    const TrainingStyle& st = trStyle();
    setObjectName(QStringLiteral("order-tier-%1").arg(number));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(st.tierPadding);
    column->setSpacing(st.gapSmall);
    QWidget* head = trRow([&](QHBoxLayout* row) {
        row->addWidget(trText(QString::number(number), st.f12Strong, &VlPalette::accent));
        row->addWidget(trText(title, st.f13, &VlPalette::text));
        if (hint) {
            VlTextLabel* h = trText(*hint, st.f11, &VlPalette::faint, QStringLiteral("tier-hint-%1").arg(number), 1);
            h->setAlignment(Qt::AlignRight);
            row->addWidget(h, 1);
        } else {
            row->addStretch(1);
        }
    }, st.gapTiny + st.gapHair);
    head->setObjectName(QStringLiteral("tier-head-%1").arg(number));
    column->addWidget(head);
    column->addWidget(child);
    column->addStretch(1);  // a box taller than its content keeps the content at its top
}

TrTapBox::TrTapBox(std::function<void()> onTap, bool boxed, QWidget* parent) : VlTapBox(std::move(onTap), parent), _boxed(boxed) {}

void TrTapBox::paintEvent(QPaintEvent*) {
    if (!_boxed) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal half = _st->border / 2;
    p.setBrush(_st->surface);
    p.setPen(QPen(_st->border0, _st->border));
    p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), _st->radius, _st->radius);
}

TrFold::TrFold(const QString& key, const QString& title, QWidget* child, QWidget* summary, bool expanded,
               std::function<void(bool)> onToggle, bool narrow, QWidget* parent)
    : QWidget(parent), _child(child), _summary(summary), _expanded(expanded), _onToggle(std::move(onToggle)) {
    setObjectName(key);
    const TrainingStyle& st = trStyle();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(st.gapTiny);
    _arrow = new VlIconView(expanded ? QStringLiteral("expand_more") : QStringLiteral("chevron_right"), st.iconMedium);
    _arrow->setColorRole(&VlPalette::muted);
    _head = new TrTapBox([this] { toggle(); }, false);
    auto* row = new QHBoxLayout(_head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(st.gapTiny);
    row->addWidget(_arrow, 0, Qt::AlignVCenter);
    row->addWidget(trText(title, st.f12, &VlPalette::muted), 0, Qt::AlignVCenter);
    row->addStretch(1);
    if (summary) row->addWidget(summary, 0, Qt::AlignVCenter);
    _head->setObjectName(objectName() + QStringLiteral("-head"));
    fitHead(narrow);
    VlLayout::watch(this, [this](const VlLayout& layout) { fitHead(layout.narrow); });
    column->addWidget(_head);
    column->addWidget(child);
    child->setVisible(expanded);
    if (summary) summary->setVisible(!expanded);
}

void TrFold::fitHead(bool narrow) { _head->setMinimumHeight(narrow ? trStyle().foldHeadNarrow : 0); }

void TrFold::toggle() {
    _expanded = !_expanded;
    _child->setVisible(_expanded);
    if (_summary) _summary->setVisible(!_expanded);
    _arrow->setName(_expanded ? QStringLiteral("expand_more") : QStringLiteral("chevron_right"));
    if (_onToggle) _onToggle(_expanded);
}

TrActionButton::TrActionButton(const QString& label, std::optional<VlColorRole> fill, bool secondary,
                               const std::optional<QString>& keyLabel, const QString& key, QWidget* parent)
    : VlButton(secondary ? VlButtonVariant::secondary : VlButtonVariant::primary, label, parent), _keyLabel(keyLabel) {
    if (!key.isEmpty()) setObjectName(key);
    if (!secondary) setPrimaryRole(fill.value_or(&VlPalette::accent));
    setFitText(true);
    if (_keyLabel && kHasHardwareKeyboard) setToolTip(QStringLiteral("快捷键 ") + *_keyLabel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TrActionButton::sizeHint() const { return {VlButton::sizeHint().width(), _st->actionHeight}; }
// Narrower, the label would have to be drawn below the least readable size: the row gives it the
// room instead. The key cap over the corner stands above the label's line and needs none.
QSize TrActionButton::minimumSizeHint() const {
    QFont least = buttonStyle().font;
    least.setPixelSize(std::min(_st->fitLeastPx, QFontInfo(least).pixelSize()));
    const qreal label = QFontMetricsF(least).horizontalAdvance(text()) + 2 * buttonStyle().iconGap;
    return {std::max(_st->tapTarget, qCeil(label)), _st->actionHeight};
}

std::optional<QSizeF> TrActionButton::capSize(const std::optional<QString>& keyLabel) const {
    if (!keyLabel || !kHasHardwareKeyboard) return std::nullopt;
    const QFontMetricsF fm(_st->keycap);
    return QSizeF(fm.horizontalAdvance(*keyLabel) + 2 * _st->gapTiny, fm.height());
}

std::optional<QRectF> TrActionButton::keyCapBox() const {
    const std::optional<QSizeF> size = capSize(_keyLabel);
    if (!size) return std::nullopt;
    // Half above the top edge, reaching past the right edge: it marks the corner, clear of the label.
    return QRectF(QPointF(width() - size->width() + _st->gapTiny, -size->height() / 2), *size);
}

// A filled button's cap takes the foreground its label has: on the fill while enabled, the muted
// one of a disabled button, which has lost its fill.
QColor TrActionButton::capColor() const {
    if (variant() == VlButtonVariant::secondary) return _st->faint;
    return isEnabled() ? _st->keycapOnFill : _st->keycapOnBare;
}

void TrActionButton::paintCap(QPainter& p, const QRectF& box) const {
    // On an outlined or disabled button, or over the panel beside a filled one, the cap stands on
    // the card surface.
    const bool filled = variant() != VlButtonVariant::secondary && isEnabled();
    const QColor cap = capColor();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(filled ? fill() : _st->surface);
    p.setPen(QPen(vlAlpha(cap, 0.55), _st->border));
    p.drawRoundedRect(box, _st->radius / 2, _st->radius / 2);
    p.setFont(_st->keycap);
    p.setPen(cap);
    p.drawText(box, Qt::AlignCenter, *_keyLabel);
}

// The key cap of a TrActionButton: a widget of its own over the button's corner, in the nearest
// part of the screen that has room for it (never beyond a scrolling area's content or the window),
// following the button wherever it moves, shows or hides.
class TrKeyCap : public QWidget {
public:
    explicit TrKeyCap(TrActionButton* button) : _button(button) {
        if (!button->objectName().isEmpty()) setObjectName(button->objectName() + QStringLiteral("-keycap"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        follow();
    }

    void follow() {
        const std::optional<QRectF> box = _button->keyCapBox();
        if (!box) return hide();
        QWidget* host = hostFor(box->toAlignedRect());
        if (host != parentWidget()) {
            for (QWidget* w : std::as_const(_chain))
                if (w) w->removeEventFilter(this);
            _chain.clear();
            setParent(host);  // on top of what the host holds
            raise();
            for (QWidget* w = _button; w && w != host; w = w->parentWidget()) {
                w->installEventFilter(this);
                _chain.append(w);
            }
        }
        if (!host) return;
        setGeometry(QRect(_button->mapTo(host, box->toAlignedRect().topLeft()), box->toAlignedRect().size()));
        setVisible(_button->isVisibleTo(host));
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ParentChange: follow(); break;
            default: break;
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        _button->paintCap(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    // The nearest part of the screen above the button that holds the whole cap. Never the window
    // itself: there the cap could stand above a sheet opened over the page.
    QWidget* hostFor(const QRect& box) const {
        QWidget* host = _button->parentWidget();
        while (host) {
            const QRect inHost(_button->mapTo(host, box.topLeft()), box.size());
            QWidget* up = host->parentWidget();
            const bool edge = host->isWindow() || !up || up->isWindow() || qobject_cast<QAbstractScrollArea*>(up->parentWidget());
            if (host->rect().contains(inHost) || edge) return host;
            host = up;
        }
        return host;
    }

    TrActionButton* _button;
    QList<QPointer<QWidget>> _chain;
};

// The cap lives in another widget than the button: it goes with the button.
TrActionButton::~TrActionButton() { delete _cap; }

QWidget* TrActionButton::keyCap() const { return _cap; }

// A step or an order switches the game's buttons off until the server answers. Qt would hand the
// focus of the one just pressed on to the next control, where the next Space would press that
// (画线) instead of stepping again: the pressed button keeps the focus through the wait.
bool TrActionButton::focusNextPrevChild(bool next) {
    if (!isEnabled() && hasFocus()) return true;
    return VlButton::focusNextPrevChild(next);
}

bool TrActionButton::event(QEvent* event) {
    const bool result = VlButton::event(event);
    switch (event->type()) {
        case QEvent::Show:
            if (!_cap && keyCapBox()) _cap = new TrKeyCap(this);
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Hide:
        case QEvent::ParentChange:
            if (_cap) _cap->follow();
            break;
        case QEvent::EnabledChange:
        case QEvent::PaletteChange:
            if (_cap) _cap->update();
            break;
        default: break;
    }
    return result;
}

TrPill::TrPill(const QString& text, VlColorRole textRole, VlColorRole borderRole, bool surface, Face face, QWidget* parent)
    : QWidget(parent), _text(text), _textRole(textRole), _borderRole(borderRole), _surface(surface), _face(face) {}

QFont TrPill::textFont() const { return _face == Face::figure ? vlFigureFont({12}) : _st->f12; }

void TrPill::setText(const QString& text) {
    if (text == _text) return;
    _text = text;
    updateGeometry();
    update();
}

QSize TrPill::sizeHint() const {
    const QFontMetrics fm(textFont());
    return {fm.horizontalAdvance(_text) + _st->pillPadding.left() + _st->pillPadding.right(),
            fm.height() + _st->pillPadding.top() + _st->pillPadding.bottom()};
}

void TrPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VlPalette& palette = VlTheme::of(this).palette();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = box.height() / 2;
    if (_surface) {
        QPainterPath path;
        path.addRoundedRect(box, r, r);
        p.fillPath(path, _st->surface);
    }
    p.setPen(QPen(palette.*_borderRole, _st->border));
    p.drawRoundedRect(box, r, r);
    p.setFont(textFont());
    p.setPen(palette.*_textRole);
    p.drawText(rect(), Qt::AlignCenter, _text);
}

}  // namespace vl
