#pragma once
// The strip under the session chart: the period picker, the overlay and oscillator groups with their
// chips, an optional settings button, and a note when chosen panels did not fit. It keeps no
// preference: the host passes the values in and turns each reported choice into a write.

#include "design/theme/vl_style.h"
#include "kline/model/chart_options.h"
#include "kline/model/vl_period.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vl {

struct IndicatorBarStyle {
    QColor selectedBg, selectedBorder, selectedText;
    QColor border, mutedText, text, note;
    qreal radius = 0;
    qreal borderWidth = 0;
    qreal height = 0;           // chips, group buttons and the settings button
    qreal gap = 0;              // right of each chip and group button, and between wrapped lines
    qreal chipPadding = 0;
    qreal groupPadding = 0;
    qreal groupTitleGap = 0;
    qreal expandIcon = 0;
    qreal settingsIcon = 0;
    qreal periodExtraWidth = 0;  // added to the widest period label
    qreal fadeExtent = 0;
    int animationMs = 0;
    QFont font, selectedFont, noteFont;

    static IndicatorBarStyle build(const VlStyleContext& c);
};

struct IndicatorBarInputs {
    qreal maxHeight = 0;  // the chart column's height; the bar takes at most half
    VlPeriod period = VlPeriod::day;
    QList<VlPeriod> periods;
    std::function<void(VlPeriod)> onPeriod;
    std::function<void()> onSettings;  // empty: no settings button
    bool hasBenchmark = false;
    std::optional<QString> extraLabel = std::nullopt;
    QList<VlOverlay> overlays;
    QList<VlSubIndicator> subs;
    int hiddenSubCount = 0;
    bool volumeHidden = false;
    std::function<void(QList<VlOverlay>)> onOverlays;
    std::function<void(VlSubIndicator)> onSub;
};

class IndicatorBar : public QWidget {
    Q_OBJECT
public:
    enum class Group { overlay, sub };

    explicit IndicatorBar(IndicatorBarInputs inputs, QWidget* parent = nullptr);

    // Redraws from new inputs; the open group stays.
    void setInputs(IndicatorBarInputs inputs);
    std::optional<Group> openGroup() const { return _open; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void fitHeight();
    void toggleOpen(Group group);
    QWidget* buildRow();
    QWidget* buildChips();
    QWidget* periodChip(VlPeriod period, qreal width);

    VlStyleRef<IndicatorBarStyle> _st{this, [this] { rebuild(); }};
    IndicatorBarInputs _in;
    std::optional<Group> _open;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _column = nullptr;
};

}  // namespace vl
