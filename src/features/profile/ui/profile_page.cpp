/*
 * Shows the training profile under a row of family chips and keeps it in step with its providers.
 * ProfilePage listens to the whole profile, and each new value or chip tap ends in render(), which
 * picks one of three contents: the whole profile, an open family with its own subscription, or a
 * card for a closed family. Loaded data reaches a ProfileBody through bodyFor, which reuses the
 * body while its key stays the same. The body rebuilds its sections from scratch when the profile
 * or the window's fit changes, while its scroll area and open flags survive.
 */
#include "features/profile/ui/profile_page.h"

#include "core/state/providers.h"
#include "design/nav/vl_page_header.h"
#include "design/feedback/vl_async_value_view.h"
#include "design/feedback/vl_async_view.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_page_frame.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/nav/vl_icon_button.h"
#include "design/theme/vl_theme.h"
#include "features/home/model/home_report.h"
#include "features/profile/state/profile_sources.h"
#include "features/profile/state/profile_texts.h"
#include "features/profile/ui/profile_sections.h"
#include "features/profile/ui/profile_style.h"
#include "features/update/model/running_version.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

namespace vl {
namespace {

// Both flags can be false: that is the middle size, with neither the pinned chips of narrow
// windows nor the side column of wide ones.
ProfileFit fitOf(const QWidget* widget) {
    const VlLayout layout = VlLayout::of(widget);
    return {layout.narrow, layout.wide};
}

// The strip of the table of contents: page background with a line under it.
class TocStrip : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        const VlPalette& p = VlTheme::of(this).palette();
        QPainter painter(this);
        painter.fillRect(rect(), p.bg);
        painter.fillRect(QRect(0, height() - 1, width(), 1), p.border);
    }
};

QWidget* reading(QWidget* child) { return profileReading(child); }

}  // namespace

// The reloads are started first and the future is asked for afterwards, so that the wait concerns
// the new read. Only the whole profile is awaited, so a pull on a family can end while that family
// is still loading. A failed read is swallowed here, which lets the caller's pull end like a
// successful one.
QCoro::Task<void> refreshProfile(QString family) {
    ProviderContainer& container = appContainer();
    const ProfileReload reload = container.read(profileReloadProvider);
    reload.whole(container);
    if (family != u"all") reload.family(container, family);
    try {
        auto next = container.future(profileSourceProvider);
        co_await std::move(next);
    } catch (...) {
        // The page shows the failure through the profile's own value.
    }
}

// --- ProfileBody ---

ProfileBody::ProfileBody(const QString& key, TrainProfile profile, std::function<QCoro::Task<void>()> refresh, QWidget* parent)
    : QWidget(parent), _key(key), _profile(std::move(profile)) {
    setObjectName(QStringLiteral("profile-body"));
    _outer = vlColumn(this);
    auto* content = new QWidget;
    _content = vlColumn(content);
    const ProfileStyle& s = ProfileStyle::of();
    _content->setContentsMargins(0, s.s16, 0, s.s16);
    _content->addStretch(1);  // a short profile leaves the room below it empty, not its first section
    _scroll = vlFittedScrollArea(content);
    _scroll->setObjectName(QStringLiteral("profile-scroll"));
    _outer->addWidget(new VlPullToRefresh(_scroll, std::move(refresh)), 1);
    _jump = new QVariantAnimation(this);
    _jump->setDuration(s.jumpMs);
    _jump->setEasingCurve(QEasingCurve::InOutCubic);
    connect(_jump, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { _scroll->verticalScrollBar()->setValue(v.toInt()); });
    // rebuild() reads _fit, _outer, _content and _scroll, so it can run only once all four are
    // set. The watch comes last and rebuilds just when the fit differs from the one used here.
    _fit = fitOf(this);
    rebuild();
    VlLayout::watch(this, [this](const VlLayout& layout) { follow({layout.narrow, layout.wide}); });
}

// bodyFor creates the body without a parent, so the fit measured in the constructor may not be
// that of the window it ends up in. It is measured again here, and follow() does nothing if it was
// right.
void ProfileBody::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    follow(fitOf(this));
}

void ProfileBody::follow(ProfileFit fit) {
    if (fit == _fit) return;
    _fit = fit;
    rebuild();
}

void ProfileBody::setProfile(TrainProfile profile) {
    _profile = std::move(profile);
    rebuild();
}

// Replaces the sections and the table of contents, but not the scroll area around them. The scroll
// position is read before the old widgets are deleted and put back at the end. _built and
// _pinnedToc are guarded pointers, so deleting them is harmless on the first run, when they are
// null, and after a switch from narrow, when no new strip is pinned. The anchors are cleared
// because their widgets go with _built.
void ProfileBody::rebuild() {
    const ProfileStyle& s = ProfileStyle::of();
    const int scrolled = _scroll->verticalScrollBar()->value();
    delete _built.data();
    delete _pinnedToc.data();
    _anchors.clear();
    _built = new QWidget;
    auto* column = vlColumn(_built, s.s16);
    // On narrow windows the strip sits above the scroll area and stays in view; otherwise it is
    // the first item of the scrolling column. It can be built before the sections because its
    // chips hold anchor names, which jump() looks up only when tapped.
    if (_fit.narrow) {
        _pinnedToc = toc();
        _outer->insertWidget(0, _pinnedToc);
    } else {
        column->addWidget(toc());
    }
    for (QWidget* section : sections()) column->addWidget(section);
    // Index 0 puts the sections above the stretch that the constructor added.
    _content->insertWidget(0, _built);
    _scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget* ProfileBody::toc() {
    const ProfileStyle& s = ProfileStyle::of();
    auto* strip = new TocStrip;
    strip->setObjectName(QStringLiteral("profile-tocwrap"));
    auto* column = vlColumn(strip);
    // The extra s1 at the bottom leaves room for the line that TocStrip paints along its last
    // pixel row.
    column->setContentsMargins(0, s.s8, 0, s.s8 + s.s1);
    QList<QWidget*> items{vlText(QStringLiteral("跳到"), s.small, &VlPalette::faint)};
    const QList<std::array<QString, 3>> chips{{QStringLiteral("成绩"), QStringLiteral("toc-net"), QStringLiteral("net")},
                                              {QStringLiteral("要改的"), QStringLiteral("toc-warn"), QStringLiteral("warn")},
                                              {QStringLiteral("做得好的"), QStringLiteral("toc-good"), QStringLiteral("good")},
                                              {QStringLiteral("还看不出"), QStringLiteral("toc-unclear"), QStringLiteral("unclear")},
                                              {QStringLiteral("操作习惯"), QStringLiteral("toc-habits"), QStringLiteral("habits")}};
    // Narrow windows get taller chips through the padding, while the minimum tap size set below
    // widens short labels.
    const int padY = _fit.narrow ? s.s14 : s.s2;
    for (const auto& [label, key, anchor] : chips) {
        // The init capture gives the callback its own copy of the anchor name, since the loop's
        // binding is gone by the time of a tap.
        auto* chip = new ProfileTap(vlText(label, s.small, &VlPalette::muted), [this, anchor = anchor] { jump(anchor); },
                                    QMargins(s.s8, padY, s.s8, padY), VlTheme::of(this).brSm());
        chip->setBordered(true);
        chip->setObjectName(key);
        chip->setAccessibleName(label);
        if (_fit.narrow) chip->setMinimumTap(s.tapMin, 0);
        items << chip;
    }
    column->addWidget(profileFlow(items, s.s8, s.s2, true));
    return strip;
}

// The chips are the same for every profile, so an anchor may have no section, and the tap then
// does nothing. The target is clamped to the bar's range because a section near the end cannot
// reach the top: with content of 2000 and a view of 600 the bar ends at 1400, so a section at 1700
// scrolls to 1400.
void ProfileBody::jump(const QString& anchor) {
    const QPointer<QWidget> target = _anchors.value(anchor);
    if (!target) return;
    QWidget* content = _scroll->widget();
    // After a rebuild the layout may still be pending; activating it gives the sections their real
    // positions before they are measured.
    if (content->layout()) content->layout()->activate();
    const int y = target->mapTo(content, QPoint(0, 0)).y();
    QScrollBar* bar = _scroll->verticalScrollBar();
    const int to = std::clamp(y, bar->minimum(), bar->maximum());
    // A jump still under way is stopped first, or it would go on moving the bar away from the new
    // target.
    _jump->stop();
    if (!VlThemeController::instance().animationsEnabled()) {
        bar->setValue(to);
        return;
    }
    _jump->setStartValue(bar->value());
    _jump->setEndValue(to);
    _jump->start();
}

// The order of the list is the order on the page. Optional sections are left out entirely when
// their data is missing, while the result and habits sections are built for every profile, so
// their anchors exist after each rebuild. Every anchor used by a chip in toc() has to be
// registered here, and the names must match.
QList<QWidget*> ProfileBody::sections() {
    const ProfileStyle& s = ProfileStyle::of();
    const TrainProfile& p = _profile;
    QList<QWidget*> out;
    if (p.next)
        out << profileSection(QStringLiteral("sec-next"), ProfileMark::strong, profileSectionTitle(QStringLiteral("下一步练什么")),
                              {ProfileChild::view(reading(profileNext(*p.next, _fit)))}, _fit.wide);
    QWidget* net = resultSection();
    _anchors.insert(QStringLiteral("net"), net);
    out << net;
    if (p.improvement) {
        // Maps pattern ids to display names for the progress view. If an id occurs twice, the
        // later row wins.
        QHash<QString, QString> names;
        for (const PatternStat& row : p.byPattern) names.insert(row.pattern, row.name);
        // The solid mark stands for a reliable comparison; an unreliable one gets the hatched
        // mark.
        out << profileSection(QStringLiteral("sec-progress"), p.improvement->all.reliable ? ProfileMark::strong : ProfileMark::hatch,
                              profileSectionTitle(QStringLiteral("你和上个月的自己")),
                              {ProfileChild::view(reading(profileProgress(*p.improvement, names)))}, _fit.wide);
    }
    for (const ProfileHabitSection& section : profileHabitSections(p.habits, _fit, _memory)) {
        _anchors.insert(section.anchor, section.card);
        out << section.card;
    }
    if (!p.ops.isEmpty())
        out << profileSection(QStringLiteral("sec-ops"), ProfileMark::strong, profileSectionTitle(QStringLiteral("你的每一局")),
                              {ProfileChild::view(profileOpsCards(p.ops, _fit, _memory))}, _fit.wide);
    if (!p.skill.isEmpty()) {
        QHash<QString, PatternStat> stats;
        for (const PatternStat& row : p.byPattern) stats.insert(row.pattern, row);
        out << profileSection(QStringLiteral("sec-skill"), ProfileMark::none, profileSectionTitle(QStringLiteral("按形态的能力表")),
                              {ProfileChild::view(reading(profileSkill(p.skill, p.skillMinN, stats)))}, _fit.wide);
    }
    QWidget* habits = habitsSection();
    _anchors.insert(QStringLiteral("habits"), habits);
    out << habits;
    Q_UNUSED(s);
    return out;
}

// The overall view is always present and anchors the spacing: the trend before it brings a gap
// below itself, and whatever follows brings a gap above. A missing part therefore takes its gap
// with it.
QWidget* ProfileBody::resultSection() {
    const ProfileStyle& s = ProfileStyle::of();
    const TrainProfile& p = _profile;
    ProfileChildren children;
    if (!p.enough) children << ProfileChild::view(reading(profileNotEnough(p)));
    if (p.trend.size() >= p.minTrendGames) children << ProfileChild::view(reading(profileTrend(p.trend))) << ProfileChild::space(s.s16);
    children << ProfileChild::view(profileOverall(p, HomeVerdict::of(p).text));
    // On wide windows the ability panel leaves the main column along with one of the gaps around
    // it: overall, gap, panel, gap, note becomes overall, gap, note. Its item list, added last,
    // stays in the main column at every size.
    if (p.ability) children << ProfileChild::space(s.s16) << ProfileChild::sideView(profileAbility(*p.ability));
    children << ProfileChild::space(s.s16)
             << ProfileChild::view(reading(vlText(
                    QStringLiteral("每条都标了这条结论用了多少样本（局或笔）—— 样本少的时候，结论只是「目前看起来」"), s.small,
                    &VlPalette::faint, QStringLiteral("profile-sample-note"))));
    if (p.redraws && p.redraws->total > 0) children << ProfileChild::space(s.s16) << ProfileChild::view(reading(profileRedraws(*p.redraws)));
    if (p.questionSplit)
        children << ProfileChild::space(s.s16) << ProfileChild::view(reading(profileQuestionSplit(*p.questionSplit)));
    children << ProfileChild::space(s.s16) << ProfileChild::view(reading(profileStatsLink(_fit)));
    if (p.ability) children << ProfileChild::space(s.s16) << ProfileChild::view(profileAbilityItems(*p.ability, _memory));
    return profileSection(QStringLiteral("sec-net"), ProfileMark::strong, profileSectionTitle(QStringLiteral("你的成绩")), children, _fit.wide);
}

// Collects one fold block for each breakdown that has rows and closes with the list of notes. The
// ids given to the blocks are also the keys under which ProfileMemory keeps them open, so they
// must be unique and stay the same between rebuilds.
QWidget* ProfileBody::habitsSection() {
    const ProfileStyle& s = ProfileStyle::of();
    const TrainProfile& p = _profile;
    ProfileChildren blocks;
    // Begins a block's children with its explanation and a gap; the caller appends the table or
    // grid. On wide windows the text moves to the side column and, as nothing precedes it, the gap
    // after it is skipped, so the grid starts at the top.
    const auto note = [&s](const QString& text) {
        ProfileChildren side;
        side << ProfileChild::sideView(reading(vlText(text, s.small, &VlPalette::faint))) << ProfileChild::space(s.s8);
        return side;
    };
    const auto block = [&](const QString& id, const QString& title, const QString& summary, ProfileChildren children) {
        blocks << ProfileChild::view(profileFoldBlock(id, title, summary, children, _fit, _memory));
    };
    // Adds each comparison as 0 or 1: rows with the verdicts warn, good, warn give 2. It needs
    // rows that have verdictKind(); the goal, pattern and mode blocks pass a plain 0 instead.
    const auto warnCount = [](const auto& rows) {
        int n = 0;
        for (const auto& row : rows) n += row.verdictKind() == HabitVerdict::warn;
        return n;
    };
    if (!p.byReason.isEmpty())
        block(QStringLiteral("reasons"), QStringLiteral("你为什么进场"), profileFoldCount(int(p.byReason.size()), QStringLiteral("种理由"), warnCount(p.byReason)),
              note(QStringLiteral("只统计开仓理由：亏了才标「认亏出场」，拿平仓理由算胜率是循环论证。每一类都跟你其余的进场比，不是跟 50% 比。"))
                  << ProfileChild::view(profileReasonGrid(p.byReason, _fit)));
    // Called inside the check for rows, so a breakdown without data adds no gap either.
    const auto spaced = [&]() { blocks << ProfileChild::space(s.s24); };
    if (!p.byExitReason.isEmpty()) {
        spaced();
        block(QStringLiteral("exit-reasons"), QStringLiteral("你为什么出场"),
              profileFoldCount(int(p.byExitReason.size()), QStringLiteral("种出场"), warnCount(p.byExitReason)),
              note(QStringLiteral("看的是走之后行情还往你的方向走了多少。每一类都跟你其余的出场比，不是跟 50% 比。"))
                  << ProfileChild::view(profileExitReasonGrid(p.byExitReason, _fit)));
    }
    if (!p.byGoal.isEmpty()) {
        spaced();
        block(QStringLiteral("goals"), QStringLiteral("任务做到了没有"), profileFoldCount(int(p.byGoal.size()), QStringLiteral("条任务"), 0),
              note(QStringLiteral("只记账，不下结论 —— 局数少的时候，比率会被一两局带着跳。")) << ProfileChild::view(profileGoalGrid(p.byGoal)));
    }
    if (!p.byPattern.isEmpty()) {
        spaced();
        block(QStringLiteral("patterns"), QStringLiteral("形态练得怎么样"), profileFoldCount(int(p.byPattern.size()), QStringLiteral("个形态"), 0),
              note(QStringLiteral("看的是超额：形态池子本身就偏强势，赚了 10% 而同期一直拿着 12.5%，那是跑输的。"))
                  << ProfileChild::view(reading(profilePatternTable(p.byPattern))));
    }
    if (!p.byMode.isEmpty()) {
        spaced();
        block(QStringLiteral("modes"), QStringLiteral("分品类"), profileFoldCount(int(p.byMode.size()), QStringLiteral("个品类"), 0),
              {ProfileChild::view(reading(profileModeTable(p.byMode)))});
    }
    blocks << ProfileChild::view(reading(profileNoteList()));
    // The card is told it is not wide because the split happens one level down: each fold block
    // receives _fit and sets its own note beside its own grid.
    return profileSection(QStringLiteral("sec-habits"), ProfileMark::none, profileSectionTitle(QStringLiteral("你的操作习惯")), blocks, false);
}

// --- ProfilePage ---

ProfilePage::ProfilePage(const QString& family, QWidget* parent) : QWidget(parent), _family(family) {
    setObjectName(QStringLiteral("profile-page"));
    const ProfileStyle& s = ProfileStyle::of();
    auto* outer = vlColumn(this);
    auto* bar = new VlPageHeader(QStringLiteral("训练画像"), QStringLiteral("profile-title"));
    auto* update = new VlIconButton(QStringLiteral("system_update"), s.icon20,
                                    QStringLiteral("检查更新（当前 ") + runningVersionLabel() + QStringLiteral("）"));
    update->setObjectName(QStringLiteral("profile-check-update"));
    connect(update, &QAbstractButton::clicked, this, [this] { appContainer().read(profileCheckUpdatesProvider)(this); });
    bar->addAction(update);
    outer->addWidget(bar);

    auto* column = new QWidget;
    auto* stack = vlColumn(column);
    auto* barHolder = new QWidget;
    _barSlot = vlColumn(barHolder);
    stack->addWidget(barHolder);
    auto* contentHolder = new QWidget;
    _contentSlot = vlColumn(contentHolder);
    stack->addWidget(contentHolder, 1);
    outer->addWidget(new VlPageFrame(column), 1);

    // Subscribed last, because the callback renders into _barSlot and _contentSlot. The value is
    // copied into _whole so that a later chip tap can render again without waiting for the
    // provider.
    _wholeSub = appContainer().listen(
        profileSourceProvider,
        [this](const AsyncValue<TrainProfile>& value) {
            _whole = std::make_shared<const AsyncValue<TrainProfile>>(value);
            render();
        },
        true);
}

// The whole profile's data for the content: kept while it is read again and after a read failed,
// where the content's view shows its stale note above it.
const TrainProfile* ProfilePage::wholeData() const { return _whole->valueKeptAfterFailure(); }

// render() goes first, so the view and _contentMode checked afterwards belong to the new
// selection. A closed family shows a card that is no VlAsyncView, so the cast gives null and
// nothing is fetched. For an open one the id is what follows the five characters of the prefix:
// "open:abc" gives "abc".
void ProfilePage::selectFamily(const QString& id) {
    _family = id;
    render();
    // Under a failure (its card, or its note over kept data) a chip fetches again what it selects.
    auto* view = qobject_cast<VlAsyncView*>(_content.data());
    if (!view || (view->shown() != VlAsyncView::Shown::error && !view->staleNote())) return;
    const ProfileReload reload = appContainer().read(profileReloadProvider);
    if (_contentMode.startsWith(u"open:"))
        reload.family(appContainer(), _contentMode.mid(5));
    else
        reload.whole(appContainer());
}

// The chips stay over a failed refresh, on the families of the data it kept, so that a chip can
// fetch again.
void ProfilePage::showFamilyBar() {
    // The bar is built anew on each render, which also moves the selection to the current family.
    // Kept data wins over the loading state, so the chips do not turn into a skeleton during a
    // reload. With neither data nor loading, or with no families, _bar stays null and the slot
    // empty.
    delete _bar.data();
    const AsyncValue<TrainProfile>& whole = *_whole;
    if (const TrainProfile* p = whole.valueKeptAfterFailure()) {  // over the stale note of the content below
        if (p->families.isEmpty()) return;
        _bar = profileFamilyBar(p->families, _family, [this](const QString& id) { selectFamily(id); });
    } else if (whole.isLoading()) {
        _bar = profileFamilyBarSkeleton();
    } else {
        return;
    }
    _barSlot->addWidget(_bar);
}

// Reusing a body with the same key is what keeps its open folds and scroll position when new
// figures arrive. existing may be null or some other widget, such as the card for a family without
// games; the cast then fails and a new body is made. The refresh callback copies the family id
// because it outlives this call.
QWidget* ProfilePage::bodyFor(QWidget* existing, const QString& key, const TrainProfile& profile, const QString& family) {
    if (auto* body = qobject_cast<ProfileBody*>(existing); body && body->key() == key) {
        body->setProfile(profile);
        return body;
    }
    return new ProfileBody(key, profile, [family] { return refreshProfile(family); });
}

QWidget* ProfilePage::wholeView() {
    auto* view = new VlAsyncView;
    view->setLabel(QStringLiteral("训练画像"));
    view->setScrollable(true);
    view->setLoadingBuilder([this] { return profileSkeleton(fitOf(this)); });
    view->setOnRetry([] { appContainer().read(profileReloadProvider).whole(appContainer()); });
    view->setOnPull([] { return refreshProfile(QStringLiteral("all")); });
    return view;
}

// The view is fed by its own subscription, not by render(). The callback holds a plain pointer to
// it, so the subscription must be dropped before the view is deleted, as render() does.
QWidget* ProfilePage::familyView(const ProfileFamily& family) {
    auto* view = new VlAsyncView;
    view->setLabel(QStringLiteral("训练画像"));
    view->setScrollable(true);
    view->setLoadingBuilder([this] { return profileSkeleton(fitOf(this)); });
    const QString id = family.id;
    view->setOnRetry([id] { appContainer().read(profileReloadProvider).family(appContainer(), id); });
    view->setOnPull([id] { return refreshProfile(id); });
    _familyView = view;
    _familySub = appContainer().listen(
        profileFamilyProvider(id),
        [view, family](const AsyncValue<TrainProfile>& value) {
            vlShowAsync<TrainProfile>(view, value, [family](const TrainProfile& p, QWidget* existing) -> QWidget* {
                // An open family without games gets its own card instead of a body full of empty
                // sections.
                if (p.games == 0) return profileFamilyEmpty(family, [id = family.id] { return refreshProfile(id); });
                return bodyFor(existing, family.id, p, family.id);
            });
        },
        true);
    return view;
}

// A family counts as chosen only once it is found in the whole profile's data. A page opened on
// family "abc" thus starts in mode "all", showing the whole profile's loading state, and moves to
// "open:abc" or "closed:abc" when the data lists it. An id that is not listed stays in _family but
// shows the whole profile.
void ProfilePage::render() {
    if (!_whole) return;
    showFamilyBar();
    const TrainProfile* whole = wholeData();
    std::optional<ProfileFamily> chosen;
    if (whole && _family != u"all")
        for (const ProfileFamily& f : whole->families)
            if (f.id == _family) chosen = f;
    const QString mode = !chosen ? QStringLiteral("all") : chosen->open ? QStringLiteral("open:") + chosen->id : QStringLiteral("closed:") + chosen->id;
    // Content is replaced only when the mode changes, so an ordinary update keeps the widget and
    // its state. As the prefix is part of the mode, a family that turns from closed to open gets
    // new content too.
    if (mode != _contentMode) {
        _familySub.reset();
        delete _content.data();
        _contentMode = mode;
        _content = !chosen ? wholeView() : chosen->open ? familyView(*chosen)
                                                         : profileFamilyClosed(*chosen, [id = chosen->id] { return refreshProfile(id); });
        _contentSlot->addWidget(_content);
    }
    // Without a chosen family the mode is "all" and _content was made by wholeView(), which is
    // what makes the static_cast valid. Any change to the mode names has to keep this pairing.
    if (!chosen)
        vlShowAsync<TrainProfile>(static_cast<VlAsyncView*>(_content.data()), *_whole, [](const TrainProfile& p, QWidget* existing) -> QWidget* {
            return bodyFor(existing, QStringLiteral("all"), p, QStringLiteral("all"));
        });
}

}  // namespace vl
