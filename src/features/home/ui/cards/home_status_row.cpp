/*
 * Builds the row that offers the unfinished session and sums up recent training. recentCopy works
 * out the wording from the history and the active pointer without touching a widget; homeStatusRow
 * makes a card for whichever of the two exists and sets them in a column or side by side. The
 * pointer and the history are separate sources, so a session can be in one and not in the other,
 * and the count in the title allows for that.
 */
#include "features/home/ui/cards/home_status_row.h"

#include "design/controls/vl_figure.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "design/theme/vl_icons.h"
#include "features/home/ui/home_style.h"
#include "features/home/ui/home_views.h"

#include <algorithm>

namespace vl {
namespace {

// With a name and a return this gives the mode label, " · ", then the two parts with a space
// between them. An empty name or a missing return drops out, and with neither the label stands
// without a separator.
QString describe(const SessionRecord& record) {
    QStringList parts;
    if (record.displayName && !record.displayName->isEmpty()) parts << *record.displayName;
    if (const std::optional<double> ret = record.returnPct()) parts << VlFigure(*ret, VlFigureFormat::signedPercent()).text();
    return parts.isEmpty() ? record.modeLabel : record.modeLabel + QStringLiteral(" · ") + parts.join(QLatin1Char(' '));
}

// The prefix follows the number of unfinished games in the whole history, not the state of the
// record described after it.
QString subOf(const SessionRecord& record, int unfinished) {
    return (unfinished == 0 ? QStringLiteral("最近：") : QStringLiteral("点进去接着打，或回看已完成的 · ")) + describe(record);
}

QWidget* chevron(int size) {
    auto* icon = new VlIconView(QStringLiteral("chevron_right"), size);
    icon->setColorRole(&VlPalette::faint);
    return icon;
}

QWidget* resumeStrip(const ActivePointer& pointer) {
    const HomeStyle& s = HomeStyle::of();
    Json action = Json::object();
    action["session_id"] = pointer.sessionId.toStdString();
    const QString location = locationOf(QStringLiteral("/training"), trainingQuery(action));
    // The location is captured by value, since `pointer` is a reference that need not last until
    // the tap.
    auto* strip = new HomeTapCard(QStringLiteral("home-resume"), [location] { vlRouter().push(location); }, true);
    auto* row = vlRow(strip, s.s8);
    row->setContentsMargins(s.s16, s.s12, s.s16, s.s12);
    auto* icon = new VlIconView(QStringLiteral("play_circle_outline"), s.iconResume);
    icon->setColorRole(&VlPalette::muted);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QWidget;
    auto* column = vlColumn(texts, s.s2);
    column->addWidget(vlText(QStringLiteral("有一局没打完 · ") + pointer.modeLabel, s.label, &VlPalette::text, {}, 2));
    column->addWidget(vlText(QStringLiteral("第 ") + QString::number(pointer.cursor) + QStringLiteral(" / ") +
                                   QString::number(pointer.totalBars) + QStringLiteral(" 根"),
                               vlFigureFont({12}), &VlPalette::muted, {}, 2));
    row->addWidget(texts, 1, Qt::AlignVCenter);
    row->addWidget(vlText(QStringLiteral("继续 →"), s.labelSemi, &VlPalette::text), 0, Qt::AlignVCenter);
    strip->setAccessibleName(QStringLiteral("有一局没打完 · ") + pointer.modeLabel);
    return strip;
}

QWidget* recentEntry(const RecentCopy& copy) {
    const HomeStyle& s = HomeStyle::of();
    auto* entry = new HomeTapCard(QStringLiteral("home-recent"), [] { vlRouter().push(QStringLiteral("/history")); }, false);
    auto* row = vlRow(entry, s.s8);
    row->setContentsMargins(s.s16, s.s16, s.s16, s.s16);
    auto* texts = new QWidget;
    auto* column = vlColumn(texts, s.s2);
    column->addWidget(vlText(QStringLiteral("最近训练"), s.small, &VlPalette::faint));
    column->addWidget(vlText(copy.title, s.heading, &VlPalette::text));
    // The line carries the return: set in the number face, like the strip's bar count beside it.
    column->addWidget(vlText(copy.sub, vlFigureFont({12}), &VlPalette::muted, {}, 3));
    // The stretch pushes the chevron to the right edge.
    row->addWidget(texts, 1);
    row->addWidget(chevron(s.iconChevron), 0, Qt::AlignVCenter);
    entry->setAccessibleName(copy.title);
    return entry;
}

// A box with the given outer margins around `child`, or an empty box when there is none.
QWidget* margined(QWidget* child, const QMargins& margins) {
    auto* box = new QWidget;
    auto* column = vlColumn(box);
    // Returns before the margins are set, so a missing card adds no padding.
    if (!child) return box;
    column->setContentsMargins(margins);
    column->addWidget(child);
    return box;
}

}  // namespace

// The title reports unfinished games first and falls back to the total; the detail line describes
// one record.
std::optional<RecentCopy> recentCopy(const QList<SessionRecord>& history, const std::optional<ActivePointer>& pointer) {
    if (history.isEmpty()) return std::nullopt;
    const int unfinished = static_cast<int>(std::count_if(history.begin(), history.end(), [](const SessionRecord& r) { return r.isActive(); }));
    // The strip already shows the pointer's session, so the title must leave it out, but only if
    // the history counts it as well.
    const bool listed = pointer && std::any_of(history.begin(), history.end(),
                                               [&](const SessionRecord& r) { return r.sessionId == pointer->sessionId; });
    // Takes the first finished record in list order, or the first record when none is finished.
    // The empty history was turned away above, so first() has something to return.
    const auto finished = std::find_if(history.begin(), history.end(), [](const SessionRecord& r) { return r.isFinished(); });
    const SessionRecord& record = finished != history.end() ? *finished : history.first();
    QString title;
    // Take five records with three active. If the pointer's session is listed, the title names 2
    // others; if it is not, it names 3. If the one active record is the pointer's own, no others
    // remain and the title gives the total, 5.
    if (listed && unfinished > 1)
        title = QStringLiteral("另有 ") + QString::number(unfinished - 1) + QStringLiteral(" 局没打完");
    else if (!listed && unfinished > 0)
        title = QStringLiteral("有 ") + QString::number(unfinished) + QStringLiteral(" 局没打完");
    else
        title = QStringLiteral("打过 ") + QString::number(history.size()) + QStringLiteral(" 局");
    return RecentCopy{title, subOf(record, unfinished)};
}

QWidget* homeStatusRow(const std::optional<ActivePointer>& pointer, const QList<SessionRecord>& history, int width, bool wide) {
    const HomeStyle& s = HomeStyle::of();
    const std::optional<RecentCopy> copy = recentCopy(history, pointer);
    QWidget* resume = pointer ? resumeStrip(*pointer) : nullptr;
    QWidget* recent = copy ? recentEntry(*copy) : nullptr;
    auto* box = new QWidget;
    // Past this check both cards exist: a pointer made the strip, and a history that is not empty
    // made the entry. The code below therefore uses them without a null test, while the column
    // goes through margined(), which accepts null.
    if (width < s.statusRowMin || !pointer || history.isEmpty()) {
        auto* column = vlColumn(box);
        column->addWidget(margined(resume, QMargins(s.s16, 0, s.s16, s.s12)));
        column->addWidget(margined(recent, QMargins(s.s16, 0, s.s16, s.s16)));
        return box;
    }
    box->setObjectName(wide ? QStringLiteral("home-status-2col") : QStringLiteral("home-status-half"));
    // Side by side the two are one height, the strip's content centred, so that the shorter strip
    // leaves no empty band beside the taller entry.
    auto* row = vlRow(box, s.s16);
    row->setContentsMargins(s.s16, 0, s.s16, s.s16);
    row->addWidget(resume, 1);
    // The same width, gap and outer margin as the side column of the home grid, so on a wide page
    // the entry lines up with the column below it.
    if (wide) recent->setFixedWidth(s.sideColumn);
    row->addWidget(recent, wide ? 0 : 1);
    return box;
}

}  // namespace vl
