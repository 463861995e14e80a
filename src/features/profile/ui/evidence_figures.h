#pragma once
// The small figures behind a habit verdict or an ops card: a count towards a target, a hit rate
// with its interval, labelled bars, a split of games and a paired histogram. They compute nothing
// but fractions, positions and texts; every number they print comes from the server.

#include "features/profile/model/habit_evidence.h"
#include "design/theme/vl_palette.h"

#include <QColor>
#include <QPair>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;

namespace vl {

class VlTheme;
class VlTextLabel;
class ProfileBox;

// A bar of a fraction of the largest value: from the left edge, or from the centre both ways.
struct EvidenceBarPainter {
    qreal fraction = 0;
    bool isSigned = false;
    QColor track, fill, tick;

    // Start and end x of the fill, the fraction clamped to -1..1.
    static QPair<qreal, qreal> span(bool isSigned, qreal fraction, qreal width);
    void paint(QPainter& painter, const QRectF& box) const;
    bool operator==(const EvidenceBarPainter&) const = default;
};

// A pill whose reached part is solid and the rest hatched.
struct ProgressPainter {
    qreal fraction = 0;
    QColor fill, line;
    void paint(QPainter& painter, const QRectF& box) const;
    bool operator==(const ProgressPainter&) const = default;
};

// A strip painted by a function of the current theme, `height` tall and as wide as its parent.
class ProfilePainted : public QWidget {
    Q_OBJECT
public:
    using Paint = std::function<void(QPainter&, const QRectF&, const VlTheme&)>;
    ProfilePainted(int height, Paint paint, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Paint _paint;
};

// The colour of a split part's tone.
VlColorRole evidenceToneColor(EvidenceTone tone);

// The figure of an evidence record, full width; the caller gives it its key.
QWidget* habitEvidenceFigure(const HabitEvidence& evidence);

// The paired histogram; hovering or pressing a bin shows its text over the chart.
class OpsHistFigure : public QWidget {
    Q_OBJECT
public:
    explicit OpsHistFigure(const HistEvidence& evidence, QWidget* parent = nullptr);
    // A new record; a selection that lies beyond its bins is cleared.
    void setEvidence(const HistEvidence& evidence);
    std::optional<int> selected() const { return _selected; }
    static int binAt(qreal x, qreal width, int bins);

private:
    class Chart;
    void select(std::optional<int> bin);

    HistEvidence _evidence;
    std::optional<int> _selected;
    Chart* _chart;
    ProfileBox* _readout;
    VlTextLabel* _readoutText;
};

}  // namespace vl
