#pragma once
// Small views the home cards share: a bordered surface card, a tappable surface, a view that
// follows its width, a divider and an outlined pill.

#include "design/controls/vl_interaction.h"
#include "design/controls/vl_tap_box.h"
#include "design/controls/vl_text_label.h"
#include "design/layout/vl_boxes.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFrame>
#include <QVariantAnimation>
#include <functional>
#include <optional>

namespace vl {

// The home cards' frame: surface, 1 px border, the base radius, `padding` inside.
class HomeCard : public QFrame {
    Q_OBJECT
public:
    explicit HomeCard(const QString& key, int padding, QWidget* parent = nullptr);
    QVBoxLayout* column() const { return _column; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* _column;
};

// A surface that takes taps over its whole area, with a hover wash; `bordered` draws the card
// frame around it.
class HomeTapCard : public VlTapBox {
    Q_OBJECT
public:
    HomeTapCard(const QString& key, std::function<void()> onTap, bool bordered, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    // Outlined in the accent over a light accent fill (an earned achievement).
    void setAccentFrame(bool on);
    // No surface of its own: what lies under it shows through the outline (and the accent fill).
    void setOutlineOnly(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _bordered;
    bool _accent = false;
    bool _outlineOnly = false;
};

// Shows `build(wide)`, wide when its own width is at least `from`; rebuilt when the width crosses it.
class HomeWidthSwitch : public QWidget {
    Q_OBJECT
public:
    HomeWidthSwitch(int from, std::function<QWidget*(bool wide)> build, QWidget* parent = nullptr);
    bool isWide() const { return _wide; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool wide);

    int _from;
    std::function<QWidget*(bool)> _build;
    QWidget* _shown = nullptr;
    bool _wide = false;
};

// A growth of a progress bar: from a value, begun at a time of the scheduler's clock.
struct HomeBarGrowth {
    qreal from = 0;
    qint64 startedMs = 0;
};

// A rounded bar filled in the accent over the second surface, `height` high. With a growth it grows
// to its target with an ease-out, standing where that growth is by now (when the window allows
// animations); otherwise, or once the growth is over, it shows its target at once.
class HomeProgressBar : public QWidget {
    Q_OBJECT
public:
    HomeProgressBar(const QString& key, qreal target, int height, std::optional<HomeBarGrowth> growth = std::nullopt,
                    QWidget* parent = nullptr);
    qreal target() const { return _target; }
    // Where it started growing; none when it showed its target at once.
    std::optional<qreal> grewFrom() const { return _grewFrom; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation _animation;
    qreal _target;
    qreal _shown = 0;
    std::optional<qreal> _grewFrom;
};

// A 1 px line in the border colour.
class HomeDivider : public QWidget {
    Q_OBJECT
public:
    explicit HomeDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A pill-shaped outline around a short text.
class HomePill : public QWidget {
    Q_OBJECT
public:
    HomePill(const QString& text, const QFont& font, VlColorRole color, VlColorRole fill = nullptr, qreal fillAlpha = 0,
             QWidget* parent = nullptr);
    QString text() const { return _text; }
    // A label on its fill: corners of `radius` (a full pill otherwise) and no outline.
    void setPlate(qreal radius);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    QFont _font;
    VlColorRole _color;
    VlColorRole _fill;
    qreal _fillAlpha;
    std::optional<qreal> _plateRadius;
};

}  // namespace vl
