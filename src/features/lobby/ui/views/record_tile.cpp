/*
 * Shows one session record as a tappable box: a single row of cells on a wide tile, two lines on a
 * narrow one, with progress and note below when expanded. The stored record and the parked, wide
 * and expanded flags decide everything inside, and a change of layout replaces the whole box
 * instead of patching it. Crossing the width limit and toggling the disclosure both change a flag
 * first and queue the rebuild through the scheduler, so the rebuild reads the flags as they stand
 * when it runs.
 */
#include "features/lobby/ui/views/record_tile.h"

#include "core/async/scheduler.h"
#include "design/controls/vl_figure.h"
#include "design/controls/vl_fit_label.h"
#include "design/layout/vl_wrap.h"
#include "design/nav/vl_icon_button.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "features/lobby/model/record_texts.h"
#include "features/lobby/ui/views/lobby_widgets.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>
#include <QPainter>
#include <QPointer>

namespace vl {
namespace {

// Tones without a case of their own come out muted.
QColor toneColor(RecordTone tone) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    switch (tone) {
        case RecordTone::accent: return st.accent;
        case RecordTone::faint: return st.faint;
        default: return st.muted;
    }
}

QWidget* badge(const RecordTag& tag, const QString& key = {}) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    auto* widget = new LobbyBadge(tag.text, toneColor(tag.tone), st.badgeAlpha, st.tiny, st.badgePadX, st.badgePadY);
    if (!tag.tooltip.isEmpty()) widget->setToolTip(tag.tooltip);
    if (!key.isEmpty()) widget->setObjectName(key);
    // Set last on purpose: a key carried by the tag wins over the one the caller passed.
    if (!tag.key.isEmpty()) widget->setObjectName(tag.key);
    return widget;
}

// A width of 0 leaves the cell free to stretch. Null content still gives a cell, so an absent date
// or hold badge keeps its column and the cells after it do not shift.
QWidget* cell(QWidget* content, int width, const QString& key) {
    auto* box = new QWidget;
    box->setObjectName(key);
    if (width > 0) box->setFixedWidth(width);
    auto* layout = vlColumn(box);
    if (content) layout->addWidget(content);
    return box;
}

// The date cell holds the longest label on one line ("昨天 23:59", a date of another year), also
// when the font is wider than the least width allows.
int dateCellWidth(int least) {
    const QFontMetricsF metrics(vlFigureFont({12}));
    qreal widest = 0;
    for (const QString& sample : {QStringLiteral("昨天 23:59"), QStringLiteral("2026-12-31")})
        widest = std::max(widest, metrics.horizontalAdvance(sample));
    // Rounds up and adds a pixel, so fractional text widths do not wrap or clip: with a least
    // width of 72 and a widest sample of 80.3 the cell is 81 + 1 = 82.
    return std::max(least, qCeil(widest) + 1);
}

QString dateLabel(const SessionRecord& r) {
    // Takes the time from the scheduler rather than the system clock, so labels follow whatever
    // clock the scheduler runs on.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(Scheduler::current().nowMs());
    return recordWhenLabel(r.createdAt, r.finishedAt, now, r.status).value_or(QString());
}

// A rounded track with the done part painted over it. The fraction is expected between 0 and 1.
class ProgressLine : public QWidget {
public:
    explicit ProgressLine(double fraction) : _fraction(fraction) {
        setFixedHeight(vlStyle<LobbyStyle>().progressHeight);
        setObjectName(QStringLiteral("record-progress"));
    }
    double fraction() const { return _fraction; }

protected:
    void paintEvent(QPaintEvent*) override {
        const LobbyStyle& st = vlStyle<LobbyStyle>();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(st.surface2);
        p.drawRoundedRect(QRectF(rect()), st.progressRadius, st.progressRadius);
        p.setBrush(st.accent);
        // Drawn after the track so that it covers it: a fraction of 0.25 on a 200 px line fills
        // the left 50 px.
        p.drawRoundedRect(QRectF(0, 0, width() * _fraction, height()), st.progressRadius, st.progressRadius);
    }

private:
    double _fraction;
};

}  // namespace

RecordTile::RecordTile(const SessionRecord& record, std::function<void()> onTap, bool parked, bool expanded, QWidget* parent)
    : QWidget(parent), _record(record), _onTap(std::move(onTap)), _parked(parked), _expanded(expanded) {
    setObjectName(QStringLiteral("record-") + record.sessionId);
    // This layout has to exist before rebuild(), which adds each new box to it.
    vlColumn(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The width before the tile has been laid out is just a first guess; resizeEvent() corrects it
    // when the real width falls on the other side of the limit.
    _desktop = width() >= vlStyle<LobbyStyle>().rowDesktopFrom;
    rebuild();
}

void RecordTile::resizeEvent(QResizeEvent*) {
    const bool desktop = width() >= vlStyle<LobbyStyle>().rowDesktopFrom;
    // Resizes that stay on one side of the limit need no new widgets, as the layouts stretch by
    // themselves.
    if (desktop == _desktop) return;
    _desktop = desktop;
    const QPointer<RecordTile> self(this);
    // Queued so that the children are not replaced while the resize is still being handled. The
    // tile may be deleted before the call runs, hence the guarded pointer. If the width crosses
    // back in the meantime, the rebuild uses the latest `_desktop`.
    Scheduler::current().singleShot(0, [self] {
        if (self) self->rebuild();
    });
}

// Makes a new box from the stored record and flags. It keeps nothing from the old box, so any
// state that must survive a rebuild belongs in a member of the tile.
void RecordTile::rebuild() {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    const SessionRecord& r = _record;
    // Deletion waits for the event loop, so code still running in one of the old box's widgets
    // does not lose it underneath.
    if (_box) _box->deleteLater();
    auto* box = new LobbyBox(_onTap);
    _box = box;
    box->setObjectName(QStringLiteral("record-box-") + r.sessionId);
    layout()->addWidget(box);
    auto* content = new QWidget;
    auto* outer = vlColumn(box);
    outer->setContentsMargins(st.rowPadX, st.rowPadY, st.rowPadX, st.rowPadY);
    outer->addWidget(content);
    box->setMinimumHeight(st.rowMinHeight);
    auto* column = vlColumn(content);

    // Disclosure.
    QWidget* disclosure;
    if (recordHasMore(r)) {
        auto* button = new VlIconButton(_expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), st.iconMedium,
                                        _expanded ? QStringLiteral("收起") : QStringLiteral("看笔记与进度"));
        button->setObjectName(QStringLiteral("record-more-") + r.sessionId);
        button->setFixedSize(st.disclosure, st.disclosure);
        button->setLook(st.disclosureLook);
        const QPointer<RecordTile> self(this);
        // The clicked button sits in the box that rebuild() throws away, so the rebuild is queued
        // until the click has been handled. The flag is flipped before the callback, which
        // therefore receives the new state.
        connect(button, &QAbstractButton::clicked, this, [self] {
            if (!self) return;
            self->_expanded = !self->_expanded;
            if (self->onExpandedChanged) self->onExpandedChanged(self->_expanded);
            Scheduler::current().singleShot(0, [self] {
                if (self) self->rebuild();
            });
        });
        disclosure = button;
    } else {
        // A blank of the button's size keeps the names of records with nothing to expand in line
        // with the others.
        disclosure = new QWidget;
        disclosure->setFixedSize(st.disclosure, st.disclosure);
    }

    // Name line.
    auto* nameLine = new QWidget;
    auto* wrap = new VlWrap(st.s4, st.s2, nameLine);
    wrap->setCrossAlignment(VlWrap::Align::center);
    wrap->addWidget(vlText(r.modeLabel, st.labelBold, &VlPalette::text));
    if (r.patternName) wrap->addWidget(vlText(*r.patternName, st.small, &VlPalette::accent));
    // Edition and status trade places between the layouts. The wide row shows the edition here and
    // the status in its score cell; the narrow one shows the status here and the edition on its
    // second line.
    wrap->addWidget(_desktop ? badge(recordEditionTag(r)) : badge(recordStatusChip(r, _parked), QStringLiteral("record-status-") + r.sessionId));
    wrap->addWidget(vlText(recordPositionLine(r), vlFigureFont({12}), &VlPalette::faint, QStringLiteral("record-position-") + r.sessionId));
    const std::optional<QString> comparison = recordComparison(r);
    // On a narrow tile the comparison goes on the second line instead.
    if (_desktop && comparison) wrap->addWidget(vlText(*comparison, vlFigureFont({12}), &VlPalette::faint, QStringLiteral("record-comparison-") + r.sessionId));
    auto* name = new QWidget;
    auto* nameRow = vlRow(name, st.s4);
    nameRow->addWidget(disclosure, 0, Qt::AlignTop);
    nameRow->addWidget(nameLine, 1);

    // Result cell.
    auto* result = new QWidget;
    auto* resultRow = vlRow(result, st.s2);
    VlIconView* icon = nullptr;
    // Without a tap handler there is nothing to open, so no arrow is shown. An active session gets
    // the play sign, any other the chevron.
    if (_onTap) {
        icon = new VlIconView(r.isActive() ? QStringLiteral("play_arrow") : QStringLiteral("chevron_right"), st.iconMedium - 2);
        icon->setColorRole(r.isActive() ? &VlPalette::accent : &VlPalette::faint);
    }
    const std::optional<QString> headline = recordHeadline(r);
    if (headline) {
        const std::optional<PpCall> call = recordHoldingCall(r);
        VlColorRole role = &VlPalette::muted;
        // A holding call decides the colour before the return does: ahead is accent, any other
        // call muted. Without a call the sign of the return picks it, and with neither the
        // headline stays muted.
        if (call) role = *call == PpCall::ahead ? &VlPalette::accent : &VlPalette::muted;
        else if (const auto ret = r.returnPct()) role = VlFigure(*ret, VlFigureFormat::signedPercent()).colour(VlSignColours::riseFallMutedZero());
        auto* label = new VlFitLabel(*headline, vlFigureFont({15, 700}), role, Qt::AlignRight);
        label->setObjectName(QStringLiteral("record-headline-") + r.sessionId);
        resultRow->addWidget(label, 1);
    } else {
        resultRow->addStretch(1);
        // An active session without a headline invites to continue, but just when the tile can be
        // tapped.
        if (icon && r.isActive()) resultRow->addWidget(vlText(QStringLiteral("继续"), st.labelBold, &VlPalette::accent));
    }
    if (icon) resultRow->addWidget(icon, 0, Qt::AlignVCenter);

    // A stamp the device's clock has not reached yet gives no label: the cell stays, empty, so the
    // row's other cells stand where they do in every other row.
    const QString when = dateLabel(r);
    auto* date = when.isEmpty() ? nullptr : vlText(when, vlFigureFont({12}), &VlPalette::faint);
    if (_desktop) {
        auto* row = new QWidget;
        auto* rowLayout = vlRow(row, st.s12);
        // Every cell but the name has a fixed width, so the columns of tiles of equal width line
        // up and the name takes the rest.
        rowLayout->addWidget(cell(date, dateCellWidth(st.dateWide), QStringLiteral("hrow-date")), 0, Qt::AlignVCenter);
        rowLayout->addWidget(cell(name, 0, QStringLiteral("hrow-name")), 1, Qt::AlignVCenter);
        auto* score = new QWidget;
        auto* scoreWrap = new VlWrap(st.s2, 3, score);
        scoreWrap->setCrossAlignment(VlWrap::Align::center);
        // The scored badge needs both: a finished session that does not count shows its status
        // alone.
        if (r.isFinished() && r.counted)
            scoreWrap->addWidget(badge({QStringLiteral("计分"), RecordTone::accent, {}, {}}, QStringLiteral("record-scored-") + r.sessionId));
        scoreWrap->addWidget(badge(recordStatusChip(r, _parked), QStringLiteral("record-status-") + r.sessionId));
        rowLayout->addWidget(cell(score, st.scoreWidth, QStringLiteral("hrow-score")), 0, Qt::AlignVCenter);
        rowLayout->addWidget(cell(result, st.resultWide, QStringLiteral("hrow-pp")), 0, Qt::AlignVCenter);
        QWidget* hold = nullptr;
        if (const auto text = recordHoldBadge(r)) hold = badge({*text, RecordTone::muted, {}, {}}, QStringLiteral("record-hold-") + r.sessionId);
        rowLayout->addWidget(cell(hold, st.holdWidth, QStringLiteral("hrow-hold")), 0, Qt::AlignVCenter);
        column->addWidget(row);
    } else {
        auto* first = new QWidget;
        auto* firstRow = vlRow(first, st.s8);
        firstRow->addWidget(cell(date, dateCellWidth(st.dateNarrow), QStringLiteral("hrow-date")), 0, Qt::AlignTop);
        firstRow->addWidget(cell(name, 0, QStringLiteral("hrow-name")), 1);
        column->addWidget(first);
        column->addSpacing(st.s2);
        auto* second = new QWidget;
        auto* secondRow = vlRow(second, 0);
        auto* lead = new QWidget;
        // The fixed lead makes the result start at the same place in each narrow tile, however
        // long the edition's text is.
        lead->setFixedWidth(st.leadWidth);
        vlColumn(lead)->addWidget(badge(recordEditionTag(r)), 0, Qt::AlignLeft);
        secondRow->addWidget(lead);
        secondRow->addWidget(cell(result, st.resultNarrow, QStringLiteral("hrow-pp")));
        secondRow->addSpacing(st.s8);
        // Either the comparison or the stretch fills the rest of the line, so the result cell
        // keeps its place at the left.
        if (comparison) secondRow->addWidget(vlText(*comparison, vlFigureFont({12}), &VlPalette::faint, QStringLiteral("record-comparison-") + r.sessionId), 1);
        else secondRow->addStretch(1);
        column->addWidget(second);
    }

    if (_expanded) {
        column->addSpacing(st.s8);
        // Progress is drawn for a session still running; an ended one shows its note, if it has
        // one.
        if (r.isActive()) column->addWidget(new ProgressLine(r.progress()));
        // An empty note counts as none, so no pen icon stands beside blank text.
        if (r.note && !r.note->isEmpty()) {
            column->addSpacing(st.s8);
            auto* noteRow = new QWidget;
            auto* noteLayout = vlRow(noteRow, st.s2);
            auto* pen = new VlIconView(QStringLiteral("edit_note"), st.iconSmall - 1);
            pen->setColorRole(&VlPalette::accent);
            noteLayout->addWidget(pen, 0, Qt::AlignTop);
            noteLayout->addWidget(vlText(*r.note, st.small, &VlPalette::text, QStringLiteral("record-note-") + r.sessionId), 1);
            column->addWidget(noteRow);
        }
    }
    // Fades the whole box of an abandoned session, border and badges included. Runs last, when the
    // box has all its content.
    lobbySetOpacity(box, r.status == QLatin1String("abandoned") ? st.abandoned : 1.0);
}

}  // namespace vl
