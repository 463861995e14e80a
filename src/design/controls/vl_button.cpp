/*
 * Draws a push button from a style put together on each request: the variant's entry in the
 * theme's styles with the button's own look laid over it. Size hints, wrapping, label scale and
 * painting all read that style, so they agree on padding, font and height. Setters store a value,
 * then ask for a repaint and, where the size hangs on it, a new layout. Hover, press and focus
 * reach the painter through the interaction tracker, which event() feeds.
 */
#include "design/controls/vl_button.h"

#include "design/layout/vl_fitted_font.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_fonts.h"
#include "design/theme/vl_icons.h"
#include "design/layout/vl_layout.h"
#include "design/theme/vl_theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QtMath>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace vl {

VlButton::VlButton(VlButtonVariant variant, const QString& text, QWidget* parent)
    : QPushButton(text, parent), _variant(variant) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The height of a tap target turns on whether the window is narrow, so its size hint goes
    // stale when the layout changes; other buttons keep theirs.
    VlLayout::watch(this, [this](const VlLayout&) {
        if (_tapTarget) updateGeometry();
    });
}

// Drops a fixed colour set earlier, because fill() prefers the colour to the role: whichever
// setter ran last decides.
void VlButton::setPrimaryRole(VlColorRole role) {
    _primaryRole = role;
    _primaryColor.reset();
    update();
}

void VlButton::setPrimaryColor(const QColor& color) {
    _primaryColor = color;
    update();
}

void VlButton::setTapTarget(bool on) {
    _tapTarget = on;
    updateGeometry();
    update();
}

void VlButton::setFitText(bool on) {
    _fitText = on;
    update();
}

void VlButton::setMaxLines(int lines) {
    _maxLines = qMax(1, lines);
    // A wrapping label lets the button shrink across and grow down; a one-line one keeps the
    // push button's own policy.
    QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Fixed, QSizePolicy::PushButton);
    if (_maxLines > 1) {
        policy = QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::PushButton);
        policy.setHeightForWidth(true);
    }
    setSizePolicy(policy);
    updateGeometry();
    update();
}

// Both heightForWidth() and paintEvent() wrap through here, so the height asked for matches the
// lines drawn. The inner width is rounded down: 101 with 12.5 of padding on each side leaves 76.
QStringList VlButton::labelLines(qreal width) const {
    const VlButtonStyle& st = buttonStyle();
    return vlWrapText(text(), labelFont(), qFloor(width - st.padding.left() - st.padding.right()), _maxLines);
}

QSize VlButton::minimumSizeHint() const {
    if (_maxLines <= 1) return sizeHint();
    // A wrapping label lets the button narrow down to its padding and an ellipsis or so.
    const VlButtonStyle& st = buttonStyle();
    // One font height stands in for the narrowest text: padding of 12 on each side and a height of
    // 16.5 give 40.5, so 41.
    const int least = qCeil(st.padding.left() + st.padding.right() + QFontMetricsF(labelFont()).height());
    return QSize(least, heightForWidth(least));
}

int VlButton::heightForWidth(int width) const {
    const QSize hint = sizeHint();
    if (_maxLines <= 1) return hint.height();
    const VlButtonStyle& st = buttonStyle();
    const qreal lines = labelLines(width).size() * QFontMetricsF(labelFont()).lineSpacing();
    // The hint is the floor, so a short label keeps the full button height. Three lines of 18 with
    // 6 of padding above and below need 66 and beat a hint of 48; one line needs 30 and stays at
    // 48.
    return qMax(hint.height(), qCeil(lines + st.padding.top() + st.padding.bottom()));
}

QFont VlButton::labelFont() const {
    const VlButtonStyle st = buttonStyle();
    return isChecked() ? st.fontChecked : st.font;
}

qreal VlButton::labelScale() const {
    // A button with an icon never shrinks its label when painting, so its factor is 1 as well.
    if (!_fitText || !_iconName.isEmpty() || text().isEmpty()) return 1;
    // Short of room the padding gives way first, then the label shrinks, as painting fits it.
    const QFont font = labelFont();
    const QFont drawn = vlFittedFont(font, text(), width() - 2 * buttonStyle().iconGap);
    // QFontInfo gives the pixel size the font resolves to, even when it was set in points, and the
    // floor of 1 rules out a division by zero. A 15 px label drawn at 12 gives 0.8.
    return qreal(drawn.pixelSize()) / qMax(1, QFontInfo(font).pixelSize());
}

int VlButton::labelRoom() const {
    // Counts the same narrow margins as labelScale(), not the style's padding: a text 80.3 wide
    // with a gap of 6 needs 92.3, rounded up to 93.
    return qCeil(QFontMetricsF(labelFont()).horizontalAdvance(text()) + 2 * buttonStyle().iconGap);
}

void VlButton::setIconName(const QString& name) {
    _iconName = name;
    updateGeometry();
    update();
}

void VlButton::setLook(const VlButtonLook& look) {
    _look = look;
    updateGeometry();
    update();
}

namespace {

const VlButtonStyle& kindStyle(const VlButtonStyles& styles, VlButtonVariant variant) {
    switch (variant) {
    case VlButtonVariant::primary: return styles.primary;
    case VlButtonVariant::secondary: return styles.secondary;
    case VlButtonVariant::tertiary: return styles.tertiary;
    case VlButtonVariant::tonal: return styles.tonal;
    case VlButtonVariant::focus: return styles.focus;
    case VlButtonVariant::chip: return styles.chip;
    case VlButtonVariant::filled: return styles.filled;
    }
    return styles.secondary;
}

}  // namespace

VlButtonStyle VlButton::buttonStyle() const {
    return _look.appliedTo(kindStyle(*_styles, _variant), VlTheme::of(this).palette());
}

VlControlState VlButton::controlState() const { return _interaction.stateOf(this); }

// The checked fill wins over role and colour, so a primary button does not show its role while
// checked. The role is a member pointer read from the current palette, which is how it follows the
// theme.
QColor VlButton::fill() const {
    if (isChecked()) return buttonStyle().bgChecked;
    if (_variant != VlButtonVariant::primary && _variant != VlButtonVariant::filled) return buttonStyle().bg;
    return _primaryColor.value_or(VlTheme::of(this).palette().*_primaryRole);
}

bool VlButton::paddedTapTarget() const { return _tapTarget && VlLayout::of(this).narrow; }

qreal VlButton::visualHeight() const {
    return paddedTapTarget() ? _styles->tapMinHeight : buttonStyle().minHeight;
}

QSize VlButton::sizeHint() const {
    const VlButtonStyle st = buttonStyle();
    // Measuring with the checked font in either state also keeps the hint from changing when the
    // button is toggled.
    const QFontMetricsF metrics(isCheckable() ? st.fontChecked : st.font);  // room for the bolder checked label
    qreal width = metrics.horizontalAdvance(text()) + st.padding.left() + st.padding.right();
    // An icon alone takes no gap. With text 40 wide, padding of 12 on each side, an icon of 16 and
    // a gap of 6 the width is 86.
    if (!_iconName.isEmpty()) width += st.iconSize + (text().isEmpty() ? 0 : st.iconGap);
    qreal height = qMax(visualHeight(), metrics.height() + st.padding.top() + st.padding.bottom());
    if (paddedTapTarget()) height = qMax(height, _styles->tapBoxHeight);
    return QSize(qCeil(width), qCeil(height));
}

bool VlButton::event(QEvent* event) {
    _interaction.track(this, event);
    return QPushButton::event(event);
}

void VlButton::keyPressEvent(QKeyEvent* event) {
    // Returning without the base call keeps one key press from clicking twice, since QPushButton
    // itself clicks on Enter when it is an auto-default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void VlButton::paintEvent(QPaintEvent*) {
    const VlButtonStyle st = buttonStyle();
    const VlControlState state = controlState();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // A padded tap target keeps the visual button at its own height, centred in the taller box.
    QRectF box = QRectF(rect());
    const qreal visual = visualHeight();
    // With a visual height of 44 in a 48 box the button is painted from 2 to 46; the strips above
    // and below still belong to the widget and take taps.
    if (paddedTapTarget() && box.height() > visual && visual > 0)
        box = QRectF(box.left(), box.center().y() - visual / 2, box.width(), visual);
    const QPainterPath path = vlBorderPath(box, st.radius, st.borderWidth);

    const bool checked = isChecked();
    // A checked button keeps its checked fill even when disabled; only its ink then follows the
    // disabled state. The wash goes on top of the fill, so it tints whichever was chosen.
    painter.fillPath(path, state.enabled || checked ? fill() : st.bgDisabled);
    painter.fillPath(path, st.wash.of(state));
    const QColor side = checked ? st.borderChecked : st.side(state);
    if (side.alpha() > 0) {
        painter.setPen(QPen(side, st.borderWidth));
        painter.drawPath(path);
    }
    if (state.focused && st.focusRingWidth > 0) {
        painter.setPen(QPen(st.focusRing, st.focusRingWidth));
        painter.drawPath(vlBorderPath(box, st.radius, st.focusRingWidth));
    }

    const QColor ink = checked && state.enabled ? st.textChecked : st.foreground(state);
    const QFont font = labelFont();
    painter.setFont(font);
    painter.setPen(ink);
    const QRectF content = box.marginsRemoved(st.padding);
    // Wrapping goes before fitting: with more than one line allowed the label is never shrunk. An
    // icon rules out both.
    if (_iconName.isEmpty() && _maxLines > 1) {
        const QStringList lines = labelLines(box.width());
        const qreal spacing = QFontMetricsF(font).lineSpacing();
        // Centres the block of lines: three lines of 18 around a centre of 40 start at 13.
        qreal top = content.center().y() - lines.size() * spacing / 2;
        for (const QString& line : lines) {
            painter.drawText(QRectF(content.left(), top, content.width(), spacing), Qt::AlignCenter | Qt::TextSingleLine, line);
            top += spacing;
        }
        return;
    }
    if (_iconName.isEmpty()) {
        const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text());
        // A label too wide for the padded content first gets the padding: in a 100 wide button
        // with padding of 12 and a gap of 4 the content is 76 but the room is 92, so a label of 85
        // keeps its size.
        if (_fitText && textWidth > content.width()) {
            const QRectF room = box.adjusted(st.iconGap, 0, -st.iconGap, 0);
            painter.setFont(vlFittedFont(font, text(), room.width()));
            painter.drawText(room, Qt::AlignCenter | Qt::TextSingleLine, text());
            return;
        }
        painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, text());
        return;
    }
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text());
    const qreal total = st.iconSize + (text().isEmpty() ? 0 : st.iconGap + textWidth);
    // Icon and label are centred as one group: 16 + 6 + 40 makes 62, so around a centre of 50 the
    // icon starts at 19 and the text at 41.
    const qreal left = content.center().x() - total / 2;
    vlPaintIcon(painter, QRectF(left, content.center().y() - st.iconSize / 2, st.iconSize, st.iconSize),
                _iconName, ink);
    if (!text().isEmpty()) {
        painter.setFont(font);
        // The slack widens only the text's rectangle, so a label slightly wider than measured is
        // not cut, and it stays out of the centring above.
        painter.drawText(QRectF(left + st.iconSize + st.iconGap, content.top(), textWidth + st.textSlack, content.height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
    }
}

}  // namespace vl
