#pragma once
// Grey placeholders shaped like the content to come. A scope drives one 1200 ms shimmer for
// every bar below it; blocks never shimmer. The shimmer runs on the scheduler while the scope is
// shown and animations are on; turning animations off freezes it where it is.

#include "core/async/task_slot.h"
#include "design/controls/vl_card.h"
#include "design/theme/vl_feedback_styles.h"

#include <QList>
#include <QMargins>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace vl {

class VlSkeletonScope : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 1200;
    static constexpr int kFrameMs = 16;

    explicit VlSkeletonScope(QWidget* parent = nullptr);

    // Puts `child` inside the scope (the scope owns it).
    void setChild(QWidget* child);

    qreal phase() const { return _phase; }
    bool isAnimating() const { return _timer.pending(); }

    // The phase of the nearest scope above `widget`; 0 without one.
    static qreal phaseOf(const QWidget* widget);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void sync();
    void tick();

    QVBoxLayout* _layout;
    TaskSlot _timer;
    qreal _phase = 0;
    qint64 _phaseMs = 0;  // where in the 1200 ms sweep the shimmer stands
    qint64 _lastTickMs = 0;
};

// A 12 px bar as wide as its parent (or `widthFactor` of it), surface2, radius 2, shimmering.
class VlSkeletonBar : public QWidget {
    Q_OBJECT
public:
    explicit VlSkeletonBar(QWidget* parent = nullptr) : VlSkeletonBar(1.0, parent) {}

    qreal widthFactor() const { return _widthFactor; }
    // The painted bar within the widget.
    QRectF barRect() const;
    QSize sizeHint() const override;

protected:
    VlSkeletonBar(qreal widthFactor, QWidget* parent);
    void paintEvent(QPaintEvent* event) override;

private:
    VlStyleRef<VlSkeletonStyle> _st{this};
    qreal _widthFactor;
};

// A bar of `widthFactor` (0..1) of the available width, from the left edge.
class VlSkeletonLine : public VlSkeletonBar {
    Q_OBJECT
public:
    explicit VlSkeletonLine(qreal widthFactor, QWidget* parent = nullptr);
};

// A flat block, surface2, that does not shimmer.
class VlSkeletonBlock : public QWidget {
    Q_OBJECT
public:
    // Without a radius, the skeleton style's bar radius.
    explicit VlSkeletonBlock(qreal height, std::optional<qreal> radius = std::nullopt, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VlStyleRef<VlSkeletonStyle> _st{this};
    qreal _height;
    qreal _radius;
};

// A card of placeholder lines (width fractions), 10 px apart, centred vertically; content that
// does not fit is cut off.
class VlSkeletonCard : public VlCard {
    Q_OBJECT
public:
    explicit VlSkeletonCard(const QList<qreal>& lines, std::optional<qreal> height = std::nullopt,
                            QWidget* parent = nullptr);
};

// Placeholders stacked 16 px apart, as tall as they need, inside `padding`, in one scope; it
// scrolls rather than overflow when the room is short.
class VlSkeletonColumn : public VlSkeletonScope {
    Q_OBJECT
public:
    explicit VlSkeletonColumn(const QList<QWidget*>& children, const QMargins& padding = QMargins(),
                              QWidget* parent = nullptr);
};

// Paints the shimmering bar shape; shared by bars and anything drawing a placeholder line itself.
void vlPaintSkeletonBar(QPainter& painter, const QRectF& rect, qreal phase, const QWidget* context);

}  // namespace vl
