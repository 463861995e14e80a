#include "features/training/ui/game/reason_row.h"

#include "design/controls/vl_tooltip.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_wrap.h"
#include "design/theme/vl_styles.h"
#include "design/theme/vl_theme.h"
#include "features/training/ui/game/training_widgets.h"

#include <QGridLayout>
#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace vl {

namespace {

bool selectedIn(const TrainReason& reason, const ReasonPick& pick) {
    return (reason.forOpen() && pick.openId == reason.id) || (reason.forClose() && pick.closeId == reason.id);
}

// The chips' inner margins: taller where a finger taps them.
QMargins chipPadding(bool narrow, const TrainingStyle& st) { return narrow ? st.reasonPaddingNarrow : st.reasonPadding; }

}  // namespace

ReasonChip::ReasonChip(const TrainReason& reason, ReasonChipLook look, std::optional<ReasonChipLook> was, bool narrow,
                       std::function<void()> onTap, QWidget* parent)
    : VlTapBox(std::move(onTap), parent), _look(look), _narrow(narrow) {
    setObjectName(QStringLiteral("reason-") + reason.id);
    setText(reason.label);
    setToolTip(vlPlainToolTip(reason.hint));
    setEnabled(look.enabled);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    VlLayout::watch(this, [this](const VlLayout& layout) {
        if (layout.narrow == _narrow) return;
        _narrow = layout.narrow;
        updateGeometry();
    });
    if (was && *was != look) {
        _from = *was;
        _fade.start(_st->reasonFadeMs, _st->frameMs, [this] { update(); });
    }
}

void ReasonChip::setLook(ReasonChipLook look) {
    if (look == _look) return;
    _from = _look;
    _look = look;
    setEnabled(look.enabled);
    _fade.start(_st->reasonFadeMs, _st->frameMs, [this] { update(); });
    update();
}

ReasonChip::Colors ReasonChip::colorsOf(ReasonChipLook look) const {
    const TrainingStyle& st = *_st;
    // A chip that takes no input is labelled as a disabled text button: the faint colour alone is
    // no dimmer than the muted label of a resting chip.
    const QColor label = !look.enabled ? vlTertiaryButton(this, false).text : look.selected ? st.ink : st.muted;
    return look.selected ? Colors{st.tile, st.ink, label} : Colors{st.surface, st.border0, label};
}

ReasonChip::Colors ReasonChip::colors() const {
    const Colors to = colorsOf(_look);
    const qreal t = _fade.progress();
    if (!_from || t >= 1) return to;
    const Colors from = colorsOf(*_from);
    return {vlMix(from.fill, to.fill, t), vlMix(from.border, to.border, t), vlMix(from.label, to.label, t)};
}

QMargins ReasonChip::padding() const { return chipPadding(_narrow, *_st); }

// As wide picked as not: picking a reason moves no chip.
QSize ReasonChip::sizeHint() const {
    const TrainingStyle& st = *_st;
    const QMargins pad = padding();
    const int label = std::max(QFontMetrics(st.f12).horizontalAdvance(text()), QFontMetrics(st.f12Strong).horizontalAdvance(text()));
    const int least = _narrow ? st.reasonLeastWidthNarrow : 0;
    const int edges = qCeil(2 * st.border);
    return {std::max(label + pad.left() + pad.right() + edges, least), QFontMetrics(st.f12).height() + pad.top() + pad.bottom() + edges};
}

QSize ReasonChip::minimumSizeHint() const { return sizeHint(); }

bool ReasonChip::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        vlShowToolTipAbove(this, toolTip());
        return true;
    }
    return VlTapBox::event(event);
}

void ReasonChip::paintEvent(QPaintEvent*) {
    const TrainingStyle& st = *_st;
    const Colors c = colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal half = st.border / 2;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    p.setBrush(c.fill);
    p.setPen(QPen(c.border, st.border));
    p.drawRoundedRect(box, st.radius, st.radius);
    p.setFont(_look.selected ? st.f12Strong : st.f12);
    p.setPen(c.label);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

ReasonRow::ReasonRow(const QList<TrainReason>& reasons, const ReasonPick& pick, std::function<void(const TrainReason&)> onToggle,
                     bool hasPosition, bool enabled, bool loading, bool narrow, bool keepPositionRoom,
                     const QHash<QString, ReasonChipLook>& shownBefore, QWidget* parent)
    : QWidget(parent), _narrow(narrow) {
    const TrainingStyle& st = trStyle();
    setObjectName(QStringLiteral("reason-row"));
    // The reasons for opening first, then those only for closing: the chips of a flat position
    // keep their places when a position brings the closing ones.
    QList<TrainReason> shown;
    for (const TrainReason& r : reasons)
        if (r.forOpen()) shown.append(r);
    for (const TrainReason& r : reasons)
        if (hasPosition && !r.forOpen()) shown.append(r);
    // The chips on screen and, while flat, the row as a position would show it (the closing
    // reasons join then) in the same cell, never shown: the row keeps the taller height, so that
    // a control below it does not move when a position opens or closes. With none below, the row
    // just grows, rather than keep an empty band.
    auto* cell = new QGridLayout(this);
    cell->setContentsMargins(0, 0, 0, 0);
    auto* own = new QWidget;
    cell->addWidget(own, 0, 0);
    if (keepPositionRoom && shown.size() < reasons.size()) {
        auto* withPosition = new ReasonRow(reasons, pick, {}, true, enabled, false, narrow, false);
        withPosition->measureOnly();
        cell->addWidget(withPosition, 0, 0);
    }
    auto* row = new QHBoxLayout(own);
    // The space under the row comes with its chips.
    row->setContentsMargins(0, 0, 0, shown.isEmpty() ? 0 : st.gapSmall);
    row->setSpacing(st.gapSmall);
    if (shown.isEmpty()) {
        _keepsHeight = loading;
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        VlLayout::watch(this, [this](const VlLayout& layout) {
            if (layout.narrow == _narrow) return;
            _narrow = layout.narrow;
            updateGeometry();
        });
        return;
    }
    row->addWidget(trText(QStringLiteral("为什么"), st.f12, &VlPalette::faint), 0, Qt::AlignTop);
    auto* holder = new QWidget;
    auto* wrap = new VlWrap(st.gapTiny, st.gapTiny, holder);
    for (const TrainReason& reason : shown) {
        const ReasonChipLook look{selectedIn(reason, pick), enabled};
        const std::optional<ReasonChipLook> was =
            shownBefore.contains(reason.id) ? std::optional(shownBefore.value(reason.id)) : std::nullopt;
        std::function<void()> onTap;
        if (onToggle) onTap = [onToggle, reason] { onToggle(reason); };
        auto* chip = new ReasonChip(reason, look, was, narrow, std::move(onTap));
        wrap->addWidget(chip);
        _chips.append(chip);
    }
    row->addWidget(holder, 1);
}

// Never shown, only measured. The parts of a hidden widget count as empty in the layouts, so it and
// they keep their room when hidden; the keys stay with the chips on screen.
void ReasonRow::measureOnly() {
    hide();
    QList<QWidget*> parts = findChildren<QWidget*>();
    parts.append(this);
    for (QWidget* part : std::as_const(parts)) {
        part->setObjectName(QString());
        QSizePolicy policy = part->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        part->setSizePolicy(policy);
    }
}

QHash<QString, ReasonChipLook> ReasonRow::looks() const {
    QHash<QString, ReasonChipLook> looks;
    for (const ReasonChip* chip : _chips) looks.insert(chip->objectName().mid(QStringLiteral("reason-").size()), chip->look());
    return looks;
}

void ReasonRow::setChipsEnabled(bool enabled) {
    for (ReasonChip* chip : _chips) chip->setLook({chip->look().selected, enabled});
}

int ReasonRow::keptHeight() const {
    const TrainingStyle& st = trStyle();
    if (!_keepsHeight) return 0;
    const QMargins pad = chipPadding(_narrow, st);
    return QFontMetrics(st.f12).height() + pad.top() + pad.bottom() + qCeil(2 * st.border) + st.gapSmall;
}

QSize ReasonRow::sizeHint() const { return _chips.isEmpty() ? QWidget::sizeHint().expandedTo(QSize(0, keptHeight())) : QWidget::sizeHint(); }

QSize ReasonRow::minimumSizeHint() const {
    return _chips.isEmpty() ? QWidget::minimumSizeHint().expandedTo(QSize(0, keptHeight())) : QWidget::minimumSizeHint();
}

}  // namespace vl
