/*
 * Assembles the home page from the current provider values. The constructor subscribes to the
 * sources, and a change leads through scheduleRebuild to rebuild, which reads the values afresh
 * and swaps in a whole new content widget instead of patching the old one. Signed-in users get a
 * body made from their profile, others a guide. Retry buttons and the pull to refresh act on the
 * providers, and their results come back through the same subscriptions. What has to survive a
 * rebuild is therefore kept in the page, not in the views.
 */
#include "features/home/ui/home_page.h"

#include "core/async/fire_and_forget.h"
#include "core/auth/auth_controller.h"
#include "core/state/providers.h"
#include "core/storage/prefs_store.h"
#include "core/storage/storage_providers.h"
#include "design/nav/vl_page_header.h"
#include "design/feedback/vl_async_value_view.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/nav/vl_sign_in.h"
#include "features/home/state/home_chrome.h"
#include "features/home/state/home_profile.h"
#include "features/home/state/home_sources.h"
#include "features/home/ui/cards/home_daily_card.h"
#include "features/home/ui/cards/home_achievements.h"
#include "features/home/ui/cards/home_guide.h"
#include "features/home/ui/cards/home_leaderboard.h"
#include "features/home/ui/cards/home_learn_card.h"
#include "features/home/ui/cards/home_modes_card.h"
#include "features/home/ui/cards/home_report_views.h"
#include "features/home/ui/cards/home_status_row.h"
#include "features/home/ui/cards/home_tier_badge.h"
#include "features/home/ui/home_style.h"
#include "features/home/ui/home_views.h"
#include "features/training/model/how_to_play_seen.h"

#include <QPointer>
#include <QScrollArea>

namespace vl {
namespace {

// The number of games the guide asks for when there is no count from played games to go by; the
// guide for a started profile uses the profile's own minimum.
constexpr int kGuestNeeded = 5;

// Any status other than authenticated counts as a guest.
bool signedIn() { return appContainer().read(authControllerProvider).status == AuthStatus::authenticated; }

// Counted only once loaded: while it is read again, the game may stand elsewhere.
std::optional<ActivePointer> pointer() {
    const AsyncValue<std::optional<ActivePointer>> value = appContainer().read(homeActivePointerProvider);
    return value.isLoading() ? std::nullopt : value.valueOr(std::nullopt);
}

// Without a value the history counts as empty, which leaves the recent entry out of the status
// row.
QList<SessionRecord> history() { return appContainer().read(homeHistoryProvider).valueOr({}); }

bool howToPlaySeen() {
    try {
        return howToPlaySeen(*appContainer().read(prefsProvider));
    } catch (...) {
        // When the preferences cannot be read the introduction counts as seen, so a guest gets the
        // login stage and not the first game.
        return true;
    }
}

// Each view with the gap before it, as an accessible container of its own.
QWidget* stack(const QList<QWidget*>& views) {
    const HomeStyle& s = HomeStyle::of();
    auto* box = new QWidget;
    auto* column = vlColumn(box, s.s16);
    for (QWidget* view : views) column->addWidget(view);
    return box;
}

QWidget* appBar(QWidget* context) {
    auto* bar = new VlPageHeader(QStringLiteral("Vorlane"), QStringLiteral("home-title"));
    bar->setObjectName(QStringLiteral("home-app-bar"));
    // The actions are optional; without them the bar carries its title alone.
    if (const auto chrome = appContainer().read(homeChromeProvider); chrome->topBarActions)
        for (QWidget* action : chrome->topBarActions(context)) bar->addAction(action);
    return bar;
}

// The suggestion card when the lobby's suggestion is one to show, resume suggestions hidden.
QWidget* suggestionSlot() {
    const auto chrome = appContainer().read(homeChromeProvider);
    const AsyncValue<std::optional<TrainSuggestion>> value = appContainer().read(homeSuggestionProvider);
    const std::optional<TrainSuggestion>* suggestion = value.valueOrNull();
    // Null tells the caller to leave the slot out: no card builder is set, no suggestion is
    // loaded, or the loaded one is not to be shown.
    if (!chrome->suggestionCard || !suggestion || !TrainSuggestion::shows(*suggestion, true)) return nullptr;
    return chrome->suggestionCard(*suggestion);
}

}  // namespace

// On a narrow page the side views follow the main ones in a single column, so the order of both
// lists is also the reading order there.
QWidget* homeGrid(const QList<QWidget*>& main, const QList<QWidget*>& side, bool wide) {
    const HomeStyle& s = HomeStyle::of();
    if (!wide) {
        QWidget* grid = stack(main + side);
        grid->setObjectName(QStringLiteral("home-grid-1col"));
        return grid;
    }
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("home-grid-2col"));
    auto* row = vlRow(grid, s.s16);
    QWidget* left = stack(main);
    left->setObjectName(QStringLiteral("home-col-left"));
    QWidget* right = stack(side);
    right->setObjectName(QStringLiteral("home-col-right"));
    right->setFixedWidth(s.sideColumn);
    // Top alignment keeps the shorter column from being stretched to the height of the taller one.
    row->addWidget(left, 1, Qt::AlignTop);
    row->addWidget(right, 0, Qt::AlignTop);
    return grid;
}

HomePage::HomePage(QWidget* parent) : QWidget(parent) {
    const HomeStyle& s = HomeStyle::of();
    auto* scrolled = new QWidget;
    _column = vlColumn(scrolled);
    _column->setContentsMargins(0, s.s16, 0, s.s16 + s.s32);
    QScrollArea* scroll = vlFittedScrollArea(scrolled);
    scroll->setObjectName(QStringLiteral("home-scroll"));
    auto* refresher = new VlPullToRefresh(scroll, refresh);
    auto* outer = vlColumn(this);
    outer->addWidget(appBar(this));
    outer->addWidget(refresher, 1);

    ProviderContainer& container = appContainer();
    // One handler serves the subscriptions: it ignores the value it is given, because rebuild
    // reads the sources itself. It is generic as their value types differ.
    const auto changed = [this](const auto&) { scheduleRebuild(); };
    _auth = container.listen(authControllerProvider, changed);
    _daily = container.listen(homeDailyQuestionProvider, changed);
    _pointer = container.listen(homeActivePointerProvider, changed);
    _history = container.listen(homeHistoryProvider, changed);
    _profile = container.listen(homeProfileProvider, changed);
    _modes = container.listen(homeModesProvider, changed);
    _course = container.listen(homeLearnCourseProvider, changed);
    _pools = container.listen(homeModePoolsProvider, changed);
    _suggestion = container.listen(homeSuggestionProvider, changed);
    // Set before the watcher, which compares against it, and before the first rebuild, which lays
    // out by it.
    _layout = VlLayout::of(this);
    VlLayout::watch(this, [this](const VlLayout& layout) {
        // Dragging the window edge changes the width constantly, but the page only depends on
        // these three answers. With a limit of 600 and the two flags unchanged, 700 to 650 is
        // skipped and 650 to 590 rebuilds. A skipped width is not stored; the stored one lies on
        // the same side of the limit.
        if (layout.wide == _layout.wide && layout.narrow == _layout.narrow &&
            (layout.width < HomeStyle::of().statusRowMin) == (_layout.width < HomeStyle::of().statusRowMin))
            return;
        _layout = layout;
        scheduleRebuild();
    });
    vlRebuildOnThemeChange(this, [this] { scheduleRebuild(); });
    // Called directly, so the page has content as soon as it is constructed.
    rebuild();
}

// The profile is invalidated before its future is taken, so the wait is for the new read. The
// other sources are pulled without being awaited, and the task ends with the profile.
QCoro::Task<void> HomePage::refresh() {
    ProviderContainer& container = appContainer();
    container.invalidate(homeProfileProvider);
    container.read(homeRefreshProvider).pull();
    try {
        auto next = container.future(homeProfileProvider);
        co_await std::move(next);
    } catch (...) {
        // The failure shows in the body's failure card.
    }
}

void HomePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The unfinished game may have been played on since the pointer was read (a step does not
    // renew it): it is read again, and the strip shows it as it is now.
    if (!event->spontaneous()) appContainer().read(homeRefreshProvider).pointer();
    // Catches a layout that differs from the stored one when the page is shown. The rebuild runs
    // at once, not through the timer, so that the page does not appear in the old arrangement
    // first.
    const VlLayout layout = VlLayout::of(this);
    if (!(layout == _layout)) {
        _layout = layout;
        rebuild();
    }
    // The sign-in is resumed once in the page's life, at its first show. The zero delay lets this
    // show event finish before that starts.
    if (_resumeChecked) return;
    _resumeChecked = true;
    _resume.startAfter(0, [this] { fireAndForget(vlResumeSignIn(this), QStringLiteral("resume the sign-in")); });
}

// Rebuilt once after a round of changes, never inside the handler of a view it replaces.
void HomePage::scheduleRebuild() {
    _rebuild.startAfter(0, [this] { rebuild(); });
}

// Builds the new content completely before the old one is taken away. The constructor and
// showEvent call it directly; changes reach it through the timer.
void HomePage::rebuild() {
    // A rebuild still waiting would only repeat this one, which already reads the latest values.
    _rebuild.cancel();
    const HomeStyle& s = HomeStyle::of();
    auto* content = new QWidget;
    auto* column = vlColumn(content);
    // Without a daily view the slot goes together with its margins, so no gap is left at the top.
    if (QWidget* daily = dailySlot()) {
        auto* slot = new QWidget;
        auto* margins = vlColumn(slot);
        margins->setContentsMargins(s.s16, 0, s.s16, s.s16);
        margins->addWidget(daily);
        column->addWidget(slot);
    }
    column->addWidget(homeStatusRow(pointer(), history(), qRound(_layout.width), _layout.wide));
    auto* bodyBox = new QWidget;
    auto* bodyMargins = vlColumn(bodyBox);
    bodyMargins->setContentsMargins(s.s16, 0, s.s16, 0);
    bodyMargins->addWidget(body());
    column->addWidget(bodyBox);
    // Keeps a short page at the top of the scroll area.
    column->addStretch();
    // Hidden at once so that old and new content are not seen together, but deleted later, because
    // one of its views may still be handling an event.
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = content;
    _column->addWidget(content);
}

QWidget* HomePage::dailySlot() const {
    const AsyncValue<std::optional<DailyQuestion>> daily = appContainer().read(homeDailyQuestionProvider);
    // A loaded value may say that there is no question today, and then the slot is left out.
    if (const auto* question = daily.valueOrNull()) return *question ? homeDailyCard(**question, signedIn()) : nullptr;
    // Neither a value nor an error means the read is still under way; the slot stays out instead
    // of holding a placeholder.
    if (!daily.error()) return nullptr;
    auto* view = new VlAsyncView;
    view->setObjectName(QStringLiteral("home-daily-card"));
    view->setLabel(QStringLiteral("今日一题"));
    view->setOnRetry([] { appContainer().read(homeRefreshProvider).daily(); });
    // The failure, also when the question from before is still held: the card shows no question
    // once its read failed.
    view->setState(VlAsyncState::failed(daily.error(), daily.isRefreshing()));
    return view;
}

QWidget* HomePage::body() const { return signedIn() ? signedInBody() : guestBody(); }

QWidget* HomePage::guestBody() const {
    // While the pointer is being read again this is false, as for a guest without a game; the
    // rebuild after the read corrects it.
    const bool unfinished = pointer().has_value();
    // The guide gets a pointer to the page's own _demo, which outlives the guide that a rebuild
    // replaces.
    QList<QWidget*> main{new HomeGuide(howToPlaySeen() ? GuideStage::login : GuideStage::firstGame, false, !unfinished, 0, kGuestNeeded,
                                       &_demo)};
    addLearnSlot(main);
    addModes(main);
    return homeGrid(main, {new AchievementStrip, new LeaderboardCard}, _layout.wide);
}

QWidget* HomePage::signedInBody() const {
    auto* view = new VlAsyncView;
    view->setObjectName(QStringLiteral("home-profile"));
    view->setLabel(QStringLiteral("你的训练"));
    // The retry only invalidates the profile; the new result arrives through the page's
    // subscription.
    view->setOnRetry([] { appContainer().invalidate(homeProfileProvider); });
    vlShowAsync<std::optional<TrainProfile>>(view, appContainer().read(homeProfileProvider),
                                             [this](const std::optional<TrainProfile>& profile, QWidget*) -> QWidget* {
                                                 // The builder has to return a widget, so a loaded
                                                 // but absent profile becomes an empty one.
                                                 return profile ? signedInContent(*profile) : new QWidget;
                                             });
    return view;
}

void HomePage::addLearnSlot(QList<QWidget*>& views) const {
    // A null card is not added, so the stack leaves no gap for it.
    if (QWidget* card = homeLearnCard(appContainer().read(homeLearnCourseProvider))) views << card;
}

void HomePage::addModes(QList<QWidget*>& views) const {
    // Without loaded pools the rows fall back on each mode's own pool size.
    const ModePools pools = appContainer().read(homeModePoolsProvider).valueOr({});
    if (QWidget* modes = homeModesCard(appContainer().read(homeModesProvider), pools, _layout.narrow,
                                       [] { appContainer().read(homeRefreshProvider).modes(); }))
        views << modes;
}

// Three cases: no games gives the first-game guide with the modes; some games but not enough gives
// the guide with the progress so far; enough gives the verdict card with its badge. With a minimum
// of 10, four games show as 4 of 10. Whether it is enough is the profile's own answer and is not
// worked out again here.
QWidget* HomePage::signedInContent(const TrainProfile& profile) const {
    QList<QWidget*> main;
    if (profile.games == 0) {
        main << new HomeGuide(GuideStage::firstGame, true, true, 0, kGuestNeeded, &_demo);
        addLearnSlot(main);
        addModes(main);
        return homeGrid(main, {new AchievementStrip, new LeaderboardCard}, _layout.wide);
    }
    QList<QWidget*> charts = homeCharts(profile, history());
    if (!profile.enough) main << new HomeGuide(GuideStage::notEnough, true, true, profile.games, profile.minGames, &_demo,
                                                   &_progress);
    if (profile.enough) main << homeVerdictCard(profile, new TierBadge);
    // takeFirst needs a list that is not empty, and it removes the card it returns. With all three
    // charts, the recent games go here, and categories and reasons follow after the suggestion and
    // the course.
    if (!charts.isEmpty()) main << charts.takeFirst();
    if (QWidget* suggestion = suggestionSlot()) main << suggestion;
    addLearnSlot(main);
    main << charts;
    return homeGrid(main, {new AchievementStrip, new LeaderboardCard, homeLinks()}, _layout.wide);
}

}  // namespace vl
