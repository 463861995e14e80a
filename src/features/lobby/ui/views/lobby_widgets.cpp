/*
 * Paints the small parts that the lobby's cards and sheets are made of. The box copies its look
 * from the lobby style when built and gives hover and press feedback if it has a tap. The badge
 * and the dot draw in the colour they were given, while the rule reads the border colour at each
 * paint.
 */
#include "features/lobby/ui/views/lobby_widgets.h"

#include "design/controls/vl_interaction.h"
#include "design/theme/vl_palette.h"

#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>

namespace vl {

// A box without a tap stays enabled: a disabled box would disable the buttons inside it.
LobbyBox::LobbyBox(std::function<void()> onTap, QWidget* parent) : VlTapBox(std::move(onTap), parent) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    _fill = st.surface;
    _border = st.border;
    _radius = st.radius;
}

void LobbyBox::paintEvent(QPaintEvent*) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the border inside: at width
    // 100 the path runs from 0.5 to 99.5 and the line covers 0 to 100.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, _radius, _radius);
    if (_fill.alpha() > 0) p.fillPath(path, _fill);
    // Painted apart from the fill, so a transparent box shows it too; a press (0.10) wins over
    // hover or keyboard focus (0.05).
    if (tappable() && isEnabled() && (underMouse() || isDown() || VlInteraction::hasKeyboardFocus(this)))
        p.fillPath(path, vlAlpha(st.text, isDown() ? st.pressAlpha : st.hoverAlpha));
    p.setPen(QPen(_border, 1));
    p.drawPath(path);
}

LobbyBadge::LobbyBadge(const QString& text, const QColor& color, qreal alpha, const QFont& font, int padX, int padY, QWidget* parent)
    : QWidget(parent), _text(text), _color(color), _alpha(alpha), _font(font), _padX(padX), _padY(padY) {
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LobbyBadge::sizeHint() const {
    const QFontMetrics metrics(_font);
    // Text 20 px wide and 14 high with paddings 6 and 1 gives 32 by 16.
    return {metrics.horizontalAdvance(_text) + 2 * _padX, metrics.height() + 2 * _padY};
}

void LobbyBadge::paintEvent(QPaintEvent*) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), st.badgeRadius, st.badgeRadius);
    p.fillPath(path, vlAlpha(_color, _alpha));
    p.setFont(_font);
    p.setPen(_color);
    p.drawText(rect(), Qt::AlignCenter, _text);
}

LobbyDot::LobbyDot(const QColor& color, int size, QWidget* parent) : QWidget(parent), _color(color) { setFixedSize(size, size); }

void LobbyDot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_color);
    p.drawEllipse(QRectF(rect()));
}

LobbyRule::LobbyRule(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

void LobbyRule::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), vlStyle<LobbyStyle>().border); }

void lobbySetOpacity(QWidget* content, qreal opacity) {
    // Full opacity adds no effect and leaves one set earlier in place; below 1 a new effect
    // replaces it and belongs to content.
    if (opacity >= 1) return;
    auto* effect = new QGraphicsOpacityEffect(content);
    effect->setOpacity(opacity);
    content->setGraphicsEffect(effect);
}

}  // namespace vl
