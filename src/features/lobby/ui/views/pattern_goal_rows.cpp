/*
 * Builds two wrapping rows of chips, one for patterns and one for goals, once at construction. A
 * pattern chip's tap depends on its state: one that cannot be trained goes to the backtest
 * handler, a ready one to the tap handler, and any other is dimmed and has no tap. Goal chips all
 * go to one handler, and the standing goal is marked. Handlers receive the id of the pattern or
 * goal. Both kinds of chip gather their spoken name beside the visible labels and can carry a
 * lesson icon laid over their right edge.
 */
#include "features/lobby/ui/views/pattern_goal_rows.h"

#include "design/controls/vl_tooltip.h"
#include "design/layout/vl_wrap.h"
#include "design/theme/vl_icons.h"
#include "features/lobby/model/mode_pool.h"
#include "features/lobby/ui/views/lobby_widgets.h"

#include <QEvent>

namespace vl {
namespace {

// The chip's hint: a tooltip, and the same words, as plain text, for a screen reader.
void describeChip(QWidget* chip, const QString& hint) {
    chip->setToolTip(vlPlainToolTip(hint));
    chip->setAccessibleDescription(hint);
}

// Keeps an icon laid over its chip `inset` from the chip's right edge, centred in its height,
// whatever size the chip takes; the icon takes no room in the chip's layout.
class RightOverlay : public QObject {
public:
    // The chip becomes the parent of both this object and the icon, so they are deleted with it
    // and nobody has to keep a pointer to either.
    RightOverlay(QWidget* chip, QWidget* icon, int inset) : QObject(chip), _icon(icon), _inset(inset) {
        icon->setParent(chip);
        chip->installEventFilter(this);
    }

protected:
    // Watches the one chip it was installed on, which is why the cast holds. LayoutRequest covers
    // a layout change that leaves the chip's size as it was. Returning false lets the chip handle
    // the event as well.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) place(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void place(const QWidget* chip) {
        const QSize size = _icon->sizeHint();
        // For a chip of 200 x 48, an icon of 24 x 24 and an inset of 4, the icon lands at x = 200
        // - 4 - 24 = 172 and y = (48 - 24) / 2 = 12.
        _icon->setGeometry(chip->width() - _inset - size.width(), (chip->height() - size.height()) / 2, size.width(), size.height());
        // Content added to the chip after the icon would otherwise be stacked above it.
        _icon->raise();
    }

    QWidget* _icon;
    int _inset;
};

// The chip's lesson icon laid over it, keyed `key`; false, and nothing, without a lesson.
bool overlayLessonIcon(QWidget* chip, const QString& id, const LearnLinkTable& lessons, const LessonIconMaker& make,
                       const QString& phrase, const QString& key) {
    const std::optional<LearnLessonRef> lesson = lessons.find(id);
    // The factory may be empty and may itself return null; both end the same way as a missing
    // lesson, and the caller then reserves no room.
    QWidget* icon = lesson && make ? make(phrase, *lesson) : nullptr;
    if (!icon) return false;
    icon->setObjectName(key);
    new RightOverlay(chip, icon, vlStyle<LobbyStyle>().lessonInset);
    return true;
}

QWidget* patternChip(const TrainPattern& pattern, const std::function<void(const QString&)>& onTap,
                     const std::function<void(const QString&)>& onBacktest, const LearnLinkTable& lessons,
                     const LessonIconMaker& lessonIcon) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    const QString id = pattern.id;
    std::function<void()> tap;
    // Trainability is tested first, so an untrainable pattern goes to the backtest whatever its
    // `ready` says. When neither branch applies `tap` stays empty, and the box is not tappable.
    // The lambdas copy the handler and the id, because a tap comes long after the references
    // passed in here may have ended.
    if (!pattern.trainable)
        tap = [onBacktest, id] { onBacktest(id); };
    else if (pattern.ready)
        tap = [onTap, id] { onTap(id); };
    auto* chip = new LobbyBox(tap);
    chip->setFill(Qt::transparent);
    chip->setObjectName(QStringLiteral("pattern-") + id);
    describeChip(chip, pattern.hint);
    // Filled in reading order as the labels are made: exit badge, name, status, verdict. A label
    // added to the chip needs its words added here too, or a screen reader misses them.
    QStringList spoken;
    auto* content = new QWidget;
    auto* outer = vlRow(chip);
    outer->setContentsMargins(st.chipPadX, st.chipPadY, st.chipPadX, st.chipPadY);
    outer->addWidget(content, 1);
    // The icon's room is kept beside every line, so that no line, however long, runs under it.
    if (overlayLessonIcon(chip, id, lessons, lessonIcon, QStringLiteral("这个形态"), QStringLiteral("pattern-learn-") + id))
        outer->addSpacing(st.lessonRoom);
    auto* column = vlColumn(content, st.s2);
    auto* first = new QWidget;
    auto* firstRow = vlRow(first, st.s4);
    if (pattern.isExit()) {
        auto* tag = new LobbyBadge(QStringLiteral("开局带仓"), st.accent, st.tagAlpha, st.tiny, st.tagPadX, 0);
        tag->setObjectName(QStringLiteral("pattern-hold-") + id);
        firstRow->addWidget(tag, 0, Qt::AlignVCenter);
        spoken << QStringLiteral("开局带仓");
    }
    firstRow->addWidget(vlText(pattern.name, st.labelBold, &VlPalette::text, {}, 1));
    spoken << pattern.name;
    firstRow->addStretch(1);
    column->addWidget(first);
    auto* second = new QWidget;
    auto* secondRow = vlRow(second, st.s4);
    // Tests in the same order as the tap above, so the words match what a tap does.
    const QString status = !pattern.trainable ? QStringLiteral("只能回测 · 点开去跑")
                           : pattern.ready    ? patternPoolLabel(pattern.poolSize, pattern.unit)
                                              : QStringLiteral("还没建池");
    if (!pattern.trainable)
        secondRow->addWidget(vlText(status, st.smallBold, &VlPalette::accent, {}, 1));
    else
        secondRow->addWidget(vlText(status, st.small, &VlPalette::faint, {}, 1));
    spoken << status;
    if (pattern.verdict) {
        const int direction = pattern.verdict->direction();
        // The sign of the direction picks the colour: positive up, negative down, zero faint.
        const VlColorRole role = direction > 0 ? &VlPalette::up : direction < 0 ? &VlPalette::down : &VlPalette::faint;
        const QString verdict = pattern.verdict->tagFor(pattern.isExit());
        secondRow->addWidget(vlText(verdict, st.smallBold, role, QStringLiteral("pattern-verdict-") + id, 1));
        spoken << verdict;
    }
    secondRow->addStretch(1);
    column->addWidget(second);
    chip->setAccessibleName(spoken.join(QStringLiteral("，")));
    // A chip without a pool is dimmed whole: border and lesson icon with its text.
    lobbySetOpacity(chip, pattern.trainable && !pattern.ready ? st.dimmed : 1.0);
    chip->setMaximumWidth(st.patternChipWidth);
    return chip;
}

QWidget* goalChip(const TrainGoal& goal, bool standing, const std::function<void(const QString&)>& onTap,
                  const LearnLinkTable& lessons, const LessonIconMaker& lessonIcon) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    const QString id = goal.id;
    auto* chip = new LobbyBox([onTap, id] { onTap(id); });
    chip->setFill(Qt::transparent);
    // Other goals keep the border colour the box starts with.
    if (standing) chip->setBorderColor(st.accent);
    chip->setObjectName(QStringLiteral("goal-") + id);
    chip->setMaximumWidth(st.goalChipWidth);
    describeChip(chip, goal.why);
    auto* outer = vlRow(chip);
    outer->setContentsMargins(st.chipPadX, st.chipPadY, st.chipPadX, st.chipPadY);
    auto* content = new QWidget;
    outer->addWidget(content, 1);
    // Called after the content is in the row, so that the spacing for the icon falls on the right
    // of it.
    if (overlayLessonIcon(chip, id, lessons, lessonIcon, QStringLiteral("这个任务"), QStringLiteral("goal-learn-") + id))
        outer->addSpacing(st.lessonRoom);
    auto* column = vlColumn(content, st.s2);
    auto* first = new QWidget;
    auto* firstRow = vlRow(first, st.s4);
    auto* flag = new VlIconView(standing ? QStringLiteral("flag") : QStringLiteral("outlined_flag"), st.iconSmall);
    flag->setColorRole(&VlPalette::accent);
    firstRow->addWidget(flag, 0, Qt::AlignVCenter);
    firstRow->addWidget(vlText(goal.title, st.smallBold, &VlPalette::text, {}, 1));
    column->addWidget(first);
    QStringList spoken{goal.title};
    if (standing) {
        // The line shown below is taken back from this list, so the spoken and the visible words
        // cannot drift apart.
        spoken << QStringLiteral("一直在练 · 每局自动带上");
        column->addWidget(vlText(spoken.last(), st.small, &VlPalette::accent, QStringLiteral("goal-standing-") + id));
    }
    chip->setAccessibleName(spoken.join(QStringLiteral("，")));
    return chip;
}

// Sets up the side margins and the wrapping box inside `owner`, and hands the wrap back through
// the reference for the caller to add chips to. Its value on entry is overwritten.
QVBoxLayout* wrapRow(QWidget* owner, VlWrap*& wrap) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    auto* column = vlColumn(owner);
    column->setContentsMargins(st.s16, 0, st.s16, 0);
    auto* box = new QWidget;
    wrap = new VlWrap(st.s8, st.s8, box);
    column->addWidget(box);
    return column;
}

}  // namespace

// Two passes keep the given order inside each group: exit A, entry B, exit C, entry D become B, D,
// A, C.
QList<TrainPattern> patternsEntryFirst(const QList<TrainPattern>& patterns) {
    QList<TrainPattern> ordered;
    for (const TrainPattern& p : patterns)
        if (!p.isExit()) ordered << p;
    for (const TrainPattern& p : patterns)
        if (p.isExit()) ordered << p;
    return ordered;
}

PatternRow::PatternRow(const QList<TrainPattern>& patterns, std::function<void(const QString&)> onTap,
                       std::function<void(const QString&)> onBacktest, const LearnLinkTable& lessons,
                       const LessonIconMaker& lessonIcon, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("lobby-patterns"));
    VlWrap* wrap = nullptr;
    wrapRow(this, wrap);
    for (const TrainPattern& pattern : patternsEntryFirst(patterns)) wrap->addWidget(patternChip(pattern, onTap, onBacktest, lessons, lessonIcon));
}

GoalRow::GoalRow(const QList<TrainGoal>& goals, const std::optional<QString>& standingGoal, std::function<void(const QString&)> onTap,
                 const LearnLinkTable& lessons, const LessonIconMaker& lessonIcon, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("lobby-goals"));
    VlWrap* wrap = nullptr;
    wrapRow(this, wrap);
    // The standing goal is matched by id; without one, or with an id not in the list, no chip is
    // marked.
    for (const TrainGoal& goal : goals) wrap->addWidget(goalChip(goal, standingGoal && *standingGoal == goal.id, onTap, lessons, lessonIcon));
}

}  // namespace vl
