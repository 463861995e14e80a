#pragma once
// Small building blocks of the lobby and history views: a tappable box with a border, a badge, a dot.

#include "design/controls/vl_tap_box.h"
#include "design/layout/vl_boxes.h"
#include "features/lobby/ui/lobby_style.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <functional>

namespace vl {

// A box with a fill, a 1 px border and the small radius around its layout; taps run `onTap` (none:
// not tappable). Content is drawn at `opacity`.
class LobbyBox : public VlTapBox {
    Q_OBJECT
public:
    explicit LobbyBox(std::function<void()> onTap, QWidget* parent = nullptr);
    void setFill(const QColor& fill) { _fill = fill; update(); }
    void setBorderColor(const QColor& border) { _border = border; update(); }
    void setRadius(qreal radius) { _radius = radius; update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _fill, _border;
    qreal _radius = 0;
};

// Text on a wash of its own colour: badges, status chips and the exit tag.
class LobbyBadge : public QWidget {
    Q_OBJECT
public:
    LobbyBadge(const QString& text, const QColor& color, qreal alpha, const QFont& font, int padX, int padY, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    QColor _color;
    qreal _alpha;
    QFont _font;
    int _padX, _padY;
};

// A coloured dot.
class LobbyDot : public QWidget {
    Q_OBJECT
public:
    LobbyDot(const QColor& color, int size, QWidget* parent = nullptr);
    QColor color() const { return _color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color;
};

// A 1 px line in the border colour, as wide as it is given.
class LobbyRule : public QWidget {
    Q_OBJECT
public:
    explicit LobbyRule(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Lays `content` out at `opacity` (1: untouched).
void lobbySetOpacity(QWidget* content, qreal opacity);

}  // namespace vl
