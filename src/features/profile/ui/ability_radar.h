#pragma once
// The ability radar: one axis per ability item from the top, clockwise; rings for the 0..10 scale,
// the targets as a polygon, the scored axes as filled and outlined runs, the scale digits and each
// axis name at the end of its axis, the three weakest heavier. And the swatches of its legend.

#include "features/profile/model/train_ability.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace vl {

struct AbilityRadarColors {
    QColor outer, innerRing, unmeasured, target, score, tick, name, weakestName, plate;
    bool operator==(const AbilityRadarColors&) const = default;
};

class AbilityRadarPainter {
public:
    AbilityRadarPainter(const QList<AbilityItem>* items, AbilityRadarColors colors) : _items(items), _colors(std::move(colors)) {}

    void paint(QPainter& painter, const QSizeF& size) const;
    // True for another item list object or other colours.
    bool shouldRepaint(const AbilityRadarPainter& old) const { return old._items != _items || !(old._colors == _colors); }
    // Up to three scored axes with the lowest scores, lower index first on equal scores.
    QList<int> weakestAxes() const;
    // The runs of consecutive scored axes, the run through the last axis joined to the one from axis 0.
    QList<QList<int>> scoreRuns() const;
    // Where each axis name is placed, in axis order.
    QList<QRectF> nameRects(const QSizeF& size) const;

private:
    // Measured, counted and holding a finite score; anything else gets no point.
    static bool scored(const AbilityItem& item);
    QPointF at(int axis, qreal fraction, const QPointF& centre, qreal radius) const;
    void paintSpokes(QPainter& painter, const QPointF& centre, qreal radius) const;
    void paintTargets(QPainter& painter, const QPointF& centre, qreal radius) const;
    void paintScores(QPainter& painter, const QPointF& centre, qreal radius) const;
    void paintTickLabels(QPainter& painter, const QPointF& centre, qreal radius) const;
    void paintAxisNames(QPainter& painter, const QSizeF& size) const;

    const QList<AbilityItem>* _items;
    AbilityRadarColors _colors;
};

enum class AbilityLegendKind { dot, line, dash };
void paintAbilityLegendMark(QPainter& painter, AbilityLegendKind kind, const QColor& color, const QSizeF& size);

}  // namespace vl
