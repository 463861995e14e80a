#include "features/training/ui/game/training_widgets.h"

#include "design/layout/vl_fitted_font.h"
#include "design/layout/vl_layout.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "features/training/ui/game/training_keys.h"

#include <QApplication>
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

VlColorRole trTrendRole(double value) {
    if (value > 0) return &VlPalette::up;
    if (value < 0) return &VlPalette::down;
    return &VlPalette::muted;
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

TrFitLabel::TrFitLabel(const QString& text, const QFont& font, VlColorRole role, QWidget* parent)
    : VlTextLabel(text, font, role, 1, parent), _font(font) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont TrFitLabel::fittedFont(int width) const { return vlFittedFont(_font, text(), width); }

QSize TrFitLabel::minimumSizeHint() const { return {0, sizeHint().height()}; }

void TrFitLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(VlTheme::of(this).palette().*colorRole());
    p.setFont(fittedFont(width()));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

TrFitRuns::TrFitRuns(QList<Run> runs, QWidget* parent) : QWidget(parent), _runs(std::move(runs)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TrFitRuns::setRun(qsizetype index, const QString& text, VlColorRole role) {
    Run& run = _runs[index];
    if (run.text == text && run.role == role) return;
    const bool newText = run.text != text;
    run.text = text;
    run.role = role;
    if (newText) updateGeometry();
    update();
}

void TrFitRuns::setAlignment(Qt::Alignment alignment) {
    _alignment = alignment;
    update();
}

QString TrFitRuns::text() const {
    QString all;
    for (const Run& run : _runs) all += run.text;
    return all;
}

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

TrParagraph::TrParagraph(QList<TrFitRuns::Run> runs, qreal lineHeight, QWidget* parent)
    : QWidget(parent), _runs(std::move(runs)), _lineHeight(lineHeight) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString TrParagraph::text() const {
    QString all;
    for (const TrFitRuns::Run& run : _runs) all += run.text;
    return all;
}

qreal TrParagraph::lineStep() const {
    int size = 0;
    for (const TrFitRuns::Run& run : _runs) size = qMax(size, QFontInfo(run.font).pixelSize());
    return _lineHeight * size;
}

void TrParagraph::layOut(QTextLayout& layout, int width, const VlPalette* palette) const {
    QList<QTextLayout::FormatRange> formats;
    int start = 0;
    for (const TrFitRuns::Run& run : _runs) {
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = int(run.text.size());
        range.format.setFont(run.font);
        if (palette) range.format.setForeground(palette->*run.role);
        formats.append(range);
        start += range.length;
    }
    layout.setText(text());
    layout.setFont(_runs.isEmpty() ? font() : _runs.first().font);
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int i = 0;; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(qMax(1, width));
        line.setPosition(QPointF(0, i * lineStep() + (lineStep() - line.height()) / 2));
    }
    layout.endLayout();
}

int TrParagraph::lineCount(int width) const {
    QTextLayout layout;
    layOut(layout, width, nullptr);
    return layout.lineCount();
}

int TrParagraph::heightForWidth(int width) const { return qCeil(qMax(1, lineCount(width)) * lineStep()); }

QSize TrParagraph::sizeHint() const {
    qreal width = 0;
    for (const TrFitRuns::Run& run : _runs) width += QFontMetricsF(run.font).horizontalAdvance(run.text);
    return {qCeil(width), qCeil(lineStep())};
}

QSize TrParagraph::minimumSizeHint() const { return {0, qCeil(lineStep())}; }

void TrParagraph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QTextLayout layout;
    layOut(layout, width(), &VlTheme::of(this).palette());
    layout.draw(&p, QPointF(0, 0));
}

QWidget* trShareRow(const std::function<void(VlWrap*)>& fill, int spacing) {
    auto* box = new QWidget;
    auto* row = new VlWrap(spacing, spacing, box);
    row->setCrossAlignment(VlWrap::Align::center);  // a smaller item beside the buttons stands on their middle
    fill(row);
    return box;
}

TrFocusCarry::TrFocusCarry(const QWidget* oldPart) {
    const QWidget* focus = QApplication::focusWidget();
    if (!oldPart || !focus || !oldPart->isAncestorOf(focus) || focus->objectName().isEmpty()) return;
    _key = focus->objectName();
    _keyboard = VlInteraction::hasKeyboardFocus(focus);
}

void TrFocusCarry::into(QWidget* newPart) const {
    if (_key.isEmpty() || !newPart) return;
    for (QWidget* w : newPart->findChildren<QWidget*>(_key))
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
    p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half - footRoom()), _st->radius, _st->radius);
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
}

TrTapBox::TrTapBox(std::function<void()> onTap, bool boxed, QWidget* parent) : VlTapBox(std::move(onTap), parent), _boxed(boxed) {
    setAttribute(Qt::WA_Hover);
}

bool TrTapBox::event(QEvent* event) {
    _interaction.track(this, event);
    return VlTapBox::event(event);
}

void TrTapBox::keyPressEvent(QKeyEvent* event) {
    if (tappable() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    VlTapBox::keyPressEvent(event);
}

void TrTapBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal half = _st->border / 2;
    if (_boxed) {
        p.setBrush(_st->surface);
        p.setPen(QPen(_st->border0, _st->border));
        p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), _st->radius, _st->radius);
    }
    if (_interaction.stateOf(this).focused) {
        const qreal ring = _st->focusRingWidth / 2;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(_st->focusRing, _st->focusRingWidth));
        p.drawRoundedRect(QRectF(rect()).adjusted(ring, ring, -ring, -ring), _st->radius, _st->radius);
    }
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
// Narrower, the label would have to be drawn smaller, or the key cap left out: the row gives it the
// room instead.
QSize TrActionButton::minimumSizeHint() const {
    const qreal withCap = widthWithCap(_keyLabel ? _keyLabel : _capRoom).value_or(0);
    return {std::max({_st->tapTarget, labelRoom(), qCeil(withCap)}), _st->actionHeight};
}

void TrActionButton::keepCapRoom(const QString& keyLabel) {
    _capRoom = keyLabel;
    updateGeometry();
}

std::optional<qreal> TrActionButton::widthWithCap(const std::optional<QString>& keyLabel) const {
    const std::optional<QSizeF> cap = capSize(keyLabel);
    if (!cap) return std::nullopt;
    return QFontMetricsF(buttonStyle().font).horizontalAdvance(text()) + 2 * (cap->width() + 2 * _st->gapTiny);
}

std::optional<QSizeF> TrActionButton::capSize(const std::optional<QString>& keyLabel) const {
    if (!keyLabel || !kHasHardwareKeyboard) return std::nullopt;
    const QFontMetricsF fm(_st->keycap);
    return QSizeF(fm.horizontalAdvance(*keyLabel) + 2 * _st->gapTiny, fm.height());
}

std::optional<QRectF> TrActionButton::keyCapBox() const {
    const std::optional<QSizeF> size = capSize(_keyLabel);
    if (!size) return std::nullopt;
    const QRectF box(QPointF(width() - size->width() - _st->gapTiny, _st->gapTiny), *size);
    // The centred label must clear the cap; a button too narrow for both keeps its label whole and
    // leaves the key to the tip.
    if (*widthWithCap(_keyLabel) > width()) return std::nullopt;
    return box;
}

void TrActionButton::paintEvent(QPaintEvent* event) {
    VlButton::paintEvent(event);
    const std::optional<QRectF> capBox = keyCapBox();
    if (!capBox) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled filled button loses its fill: its cap is drawn as on an outlined one.
    const QColor cap = variant() == VlButtonVariant::secondary || !isEnabled() ? _st->faint : _st->keycapOnFill;
    const QRectF box = *capBox;
    p.setPen(QPen(vlAlpha(cap, 0.55), _st->border));
    p.drawRoundedRect(box, _st->radius / 2, _st->radius / 2);
    p.setFont(_st->keycap);
    p.setPen(isEnabled() ? cap : vlAlpha(cap, 0.5));
    p.drawText(box, Qt::AlignCenter, *_keyLabel);
}

TrPill::TrPill(const QString& text, VlColorRole textRole, VlColorRole borderRole, bool surface, QWidget* parent)
    : QWidget(parent), _text(text), _textRole(textRole), _borderRole(borderRole), _surface(surface) {}

void TrPill::setText(const QString& text) {
    if (text == _text) return;
    _text = text;
    updateGeometry();
    update();
}

QSize TrPill::sizeHint() const {
    const QFontMetrics fm(_st->figures12);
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
    p.setFont(_st->figures12);
    p.setPen(palette.*_textRole);
    p.drawText(rect(), Qt::AlignCenter, _text);
}

}  // namespace vl
