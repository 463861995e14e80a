/*
 * Builds the course map page and keeps it in step with the course provider. LearnPage listens to
 * the provider and hands each loaded course to a LearnCourseBody, reusing the one already on
 * screen. The body keeps its header and search field for its whole life and replaces the section
 * below them whenever the course, the search text or the wide flag changes. That section holds
 * either the search results or the review, continue and stage cards. A pull or a retry invalidates
 * the provider, and the new value comes back through the same listener.
 */
#include "features/learn/ui/learn_page.h"

#include "design/controls/vl_figure.h"
#include "core/router/router_provider.h"
#include "core/state/providers.h"
#include "design/controls/vl_accessible_leaf.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_card.h"
#include "design/feedback/vl_async_view.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_page_frame.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/nav/vl_heading.h"
#include "design/nav/vl_icon_button.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "features/learn/state/learn_locations.h"
#include "features/learn/state/learn_providers.h"
#include "features/learn/state/learn_texts.h"
#include "features/learn/ui/learn_style.h"
#include "features/learn/ui/learn_widgets.h"

#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace vl {
namespace {


// Finishes when the reload has finished, so whoever awaits the pull knows when it is over. The
// loaded course itself is dropped here because the page's listener delivers it, and a failure is
// logged instead of leaving the coroutine.
QCoro::Task<void> refreshCourse() {
    ProviderContainer& container = appContainer();
    // Must come before the future is asked for; the other way round the wait could be on the load
    // that is being replaced.
    container.invalidate(learnCourseProvider);
    try {
        auto next = container.future(learnCourseProvider);
        co_await std::move(next);
    } catch (...) {
        learnLogFailure(QStringLiteral("刷新路线图"), std::current_exception());
    }
}

// Returns a null function for a key without a location. Callers rely on that: the rows pass it on
// as their tap, and continueCard tests it to decide whether its button is enabled.
std::function<void()> pushLesson(const QString& key) {
    const std::optional<QString> location = learnLessonLocation(key);
    if (!location) return nullptr;
    return [location] { vlRouter().push(*location); };
}

// Adding the content to the layout makes it a child of the card, so the caller hands over
// ownership and keeps only the card.
QWidget* paddedCard(QWidget* content, int padding, bool alt = false) {
    auto* card = new VlCard(alt);
    auto* column = learnColumn(card);
    column->setContentsMargins(padding, padding, padding, padding);
    column->addWidget(content);
    return card;
}


// An empty pill text means no pill, which lets readyRow pass an empty string for a lesson that is
// not the next one.
QWidget* titleWithPill(const QString& title, const QFont& font, VlColorRole color, const QString& pill, bool emphasised) {
    const LearnStyle& s = LearnStyle::of();
    QList<QWidget*> parts{learnText(title, font, color)};
    if (!pill.isEmpty()) parts << new LearnPill(pill, emphasised);
    return learnWrap(parts, s.s8, s.s2, true);
}

QWidget* chevron() {
    auto* icon = new VlIconView(QStringLiteral("chevron_right"), LearnStyle::of().iconMedium);
    icon->setColorRole(&VlPalette::faint);
    return icon;
}

// Row for a lesson that can be opened. The pill marks the one lesson whose key equals the course's
// next key; the gist and the minutes are left out when there is nothing to show.
QWidget* readyRow(const LearnLessonItem& lesson, const LearnProgress& progress, bool isNext) {
    const LearnStyle& s = LearnStyle::of();
    auto* row = new LearnTapRow(pushLesson(lesson.key));
    row->setObjectName(QStringLiteral("learn-lesson-") + lesson.key);
    row->setAccessibleName(lesson.title);
    auto* outer = learnRow(row, s.s8);
    outer->setContentsMargins(0, s.s8, 0, s.s8);
    auto* left = new QWidget;
    auto* column = learnColumn(left);
    column->addWidget(titleWithPill(lesson.title, s.labelBold, &VlPalette::text, isNext ? QStringLiteral("接着学") : QString(), true));
    if (!lesson.gist.isEmpty()) {
        learnGap(column, s.s2);
        column->addWidget(learnText(lesson.gist, s.rowGist, &VlPalette::muted));
    }
    learnGap(column, s.s4);
    QList<QWidget*> meta;
    if (const auto minutes = learnMinutes(lesson.minutes)) meta << learnText(*minutes, s.small, &VlPalette::faint);
    meta << new LearnProgressMarks(progress, lesson.hasQuiz, lesson.hasPractice);
    column->addWidget(learnWrap(meta, s.s12, s.s2));
    outer->addWidget(left, 1);
    outer->addWidget(chevron(), 0, Qt::AlignVCenter);
    return row;
}

// A lesson still in the making gets a plain widget without a tap action or chevron. It uses the
// same object name pattern as readyRow, so a lesson is found under the same name before and after
// it becomes ready.
QWidget* plannedRow(const LearnLessonItem& lesson) {
    const LearnStyle& s = LearnStyle::of();
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("learn-lesson-") + lesson.key);
    auto* column = learnColumn(row, s.s2);
    column->setContentsMargins(0, s.s8, 0, s.s8);
    column->addWidget(titleWithPill(lesson.title, s.label, &VlPalette::faint, QStringLiteral("制作中"), false));
    if (!lesson.gist.isEmpty()) column->addWidget(learnText(lesson.gist, s.rowGist, &VlPalette::faint));
    return row;
}

// Expects ready to be above zero, which stageCard checks first: with 0 of 0 the comparison below
// would count the stage as complete.
QWidget* stageSummary(int read, int ready) {
    const LearnStyle& s = LearnStyle::of();
    const bool complete = read >= ready;
    auto* summary = new QWidget;
    summary->setObjectName(QStringLiteral("learn-stage-summary"));
    vlAccessibleLeaf(summary, QAccessible::StaticText);
    // Spells out the count as a full sentence for assistive tools, since the visible text is just
    // a short "2/3".
    summary->setAccessibleName(QStringLiteral("这一阶段读完 %1 / %2 课").arg(read).arg(ready));
    auto* row = learnRow(summary, s.s2);
    if (complete) {
        auto* icon = new VlIconView(QStringLiteral("check_circle"), s.iconSmall);
        icon->setColorRole(&VlPalette::accent);
        row->addWidget(icon);
    }
    row->addWidget(learnText(QStringLiteral("读完 %1/%2").arg(read).arg(ready), vlFigureFont({12}), complete ? &VlPalette::text : &VlPalette::muted,
                             QStringLiteral("learn-stage-progress")));
    return summary;
}

// Progress is measured against the lessons that are ready, not against the whole stage. A stage of
// five lessons with three ready and two of those read shows 2/3 and a bar at about 0.67, and
// planned lessons do not hold it back.
QWidget* stageCard(const LearnStage& stage, const LearnCourse& course) {
    const LearnStyle& s = LearnStyle::of();
    int ready = 0, read = 0;
    for (const LearnLessonItem& lesson : stage.lessons) {
        if (!lesson.ready) continue;
        ++ready;
        if (course.progressOf(lesson.key).read) ++read;
    }
    auto* content = new QWidget;
    auto* column = learnColumn(content);
    auto* title = new QWidget;
    auto* titleRow = learnRow(title, s.s8);
    if (!stage.level.isEmpty()) titleRow->addWidget(new LearnPill(stage.level, false), 0, Qt::AlignVCenter);
    titleRow->addWidget(new VlHeading(learnStageName(stage.n, stage.title), s.stageHeading), 1);
    if (ready > 0) titleRow->addWidget(stageSummary(read, ready), 0, Qt::AlignVCenter);
    column->addWidget(title);
    // Besides hiding a bar that would mean nothing, this check keeps the division below from
    // having a zero divisor when a stage has no ready lesson yet.
    if (ready > 0) {
        learnGap(column, s.s4);
        auto* bar = new LearnProgressBar(QStringLiteral("learn-stage-bar-") + stage.key);
        bar->setFraction(static_cast<qreal>(read) / ready);
        column->addWidget(bar);
    }
    if (!stage.intro.isEmpty()) {
        learnGap(column, s.s4);
        column->addWidget(learnText(stage.intro, s.smallProse, &VlPalette::muted));
    }
    learnGap(column, s.s8);
    for (int i = 0; i < stage.lessons.size(); ++i) {
        // Dividers go between rows, so the first row has none above it.
        if (i > 0) column->addWidget(new LearnDivider(LearnStyle::of().s1));
        const LearnLessonItem& lesson = stage.lessons[i];
        column->addWidget(lesson.ready ? readyRow(lesson, course.progressOf(lesson.key), course.next == lesson.key) : plannedRow(lesson));
    }
    // In a two-column line the shorter card is stretched to its neighbour's height; the stretch
    // takes up that extra space at the bottom and keeps the rows together at the top.
    column->addStretch();
    QWidget* card = paddedCard(content, s.s16);
    card->setObjectName(QStringLiteral("learn-stage-") + stage.key);
    return card;
}

// One match in the search results. A planned lesson is listed too, but with a null tap and faint
// text, and its pill says it is in the making where a ready lesson's pill names the stage it
// belongs to.
QWidget* searchRow(const LearnLessonItem& lesson, const LearnStage& stage) {
    const LearnStyle& s = LearnStyle::of();
    auto* row = new LearnTapRow(lesson.ready ? pushLesson(lesson.key) : nullptr);
    row->setObjectName(QStringLiteral("learn-search-row-") + lesson.key);
    row->setAccessibleName(lesson.title);
    auto* column = learnColumn(row, s.s2);
    column->setContentsMargins(0, s.s8, 0, s.s8);
    column->addWidget(titleWithPill(lesson.title, lesson.ready ? s.labelBold : s.label, lesson.ready ? &VlPalette::text : &VlPalette::faint,
                                    lesson.ready ? learnStageName(stage.n, stage.title) : QStringLiteral("制作中"), false));
    if (!lesson.gist.isEmpty()) column->addWidget(learnText(lesson.gist, s.rowGist, &VlPalette::muted));
    return row;
}

}  // namespace

// --- LearnSearchField ---

LearnSearchField::LearnSearchField(QWidget* parent) : QWidget(parent) {
    const LearnStyle& s = LearnStyle::of(this);
    auto* row = learnRow(this, s.s8);
    row->setContentsMargins(s.s12, s.s12, s.s12, s.s12);
    auto* icon = new VlIconView(QStringLiteral("search"), s.iconSearch);
    icon->setColorRole(&VlPalette::faint);
    row->addWidget(icon);
    _edit = new QLineEdit;
    _edit->setObjectName(QStringLiteral("learn-search"));
    _edit->setPlaceholderText(QStringLiteral("搜索课名或关键词"));
    _edit->setAccessibleName(_edit->placeholderText());
    _edit->setFrame(false);
    _edit->setFont(s.label);
    _edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    _edit->setStyleSheet(QStringLiteral("background: transparent;"));
    // Focus goes to the line edit, while the border that shows it is painted by this outer widget,
    // so the focus events have to be watched from here.
    _edit->installEventFilter(this);
    row->addWidget(_edit, 1);
    _clear = new VlIconButton(QStringLiteral("close"), s.iconClear, QStringLiteral("清空"));
    _clear->setObjectName(QStringLiteral("learn-search-clear"));
    // The edit starts empty and textChanged fires only on a change, so the button's first state
    // has to be set by hand.
    _clear->setVisible(false);
    row->addWidget(_clear);
    // Clearing the edit emits its textChanged, so a press here hides the button and updates the
    // results along the same path as typing.
    connect(_clear, &QAbstractButton::clicked, _edit, &QLineEdit::clear);
    connect(_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        _clear->setVisible(!text.isEmpty());
        emit textChanged(text);
    });
}

bool LearnSearchField::eventFilter(QObject* watched, QEvent* event) {
    // Asks for a repaint and then lets the event pass on, so the edit still handles its own focus
    // change.
    if (watched == _edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
    return QWidget::eventFilter(watched, event);
}

void LearnSearchField::paintEvent(QPaintEvent*) {
    const LearnStyle& s = LearnStyle::of(this);
    const bool focused = _edit->hasFocus();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal border = focused ? s.searchFocusBorder : s.s1;
    // A pen is centred on its path, so the box is inset by half the border to keep the whole
    // stroke inside the widget. With a 2 px border, a 100 px wide field draws a 98 px path and the
    // stroke covers exactly 0 to 100.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    p.setBrush(s.surface);
    p.setPen(QPen(focused ? s.focus : s.border, border));
    p.drawRoundedRect(box, s.radius, s.radius);
}

// --- LearnCourseBody ---

LearnCourseBody::LearnCourseBody(QWidget* parent) : QWidget(parent) {
    // Lays out the fixed frame: an empty header box, the search field and an empty section box.
    // The header and section stay empty until setCourse supplies a course.
    const LearnStyle& s = LearnStyle::of(this);
    auto* content = new QWidget;
    auto* column = learnColumn(content);
    column->setContentsMargins(0, s.s16, 0, s.s16);
    _headerBox = new QWidget;
    _headerBox->setObjectName(QStringLiteral("learn-header"));
    _headerLayout = learnColumn(_headerBox);
    column->addWidget(_headerBox);
    learnGap(column, s.s12);
    _search = new LearnSearchField;
    column->addWidget(_search);
    // This box stays in place while rebuild swaps the widget inside it, so the section keeps its
    // position under the search field.
    auto* sectionBox = new QWidget;
    _sectionLayout = learnColumn(sectionBox);
    column->addWidget(sectionBox);
    column->addStretch();

    auto* frame = new VlPageFrame(content);
    _scroll = learnScrollArea(frame);
    _scroll->setObjectName(QStringLiteral("learn-page-content"));
    // A permanent scroll bar keeps the viewport width the same when a search shrinks the page to a
    // few rows, so the content does not shift sideways.
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* outer = learnColumn(this);
    outer->addWidget(new VlPullToRefresh(_scroll, refreshCourse));

    // rebuild reads the query from the edit itself, so the signal's text is not needed. Typing
    // before a course has arrived does nothing.
    connect(_search, &LearnSearchField::textChanged, this, [this] { rebuild(); });
    // This is a first guess, taken before the body sits in its window; showEvent corrects it.
    _wide = VlLayout::of(this).wide;
    VlLayout::watch(this, [this](const VlLayout& layout) { followLayout(layout.wide); });
}

// The window's facts are known only once the body is in it.
void LearnCourseBody::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followLayout(VlLayout::of(this).wide);
}

void LearnCourseBody::followLayout(bool wide) {
    // Layout changes that leave the wide flag alone must not go further, because a rebuild throws
    // away and recreates the cards.
    if (wide == _wide) return;
    _wide = wide;
    rebuild();
}

void LearnCourseBody::setCourse(const LearnCourse& course) {
    // The course is stored first because header dereferences it and rebuild gives up without it.
    _course = course;
    header();
    rebuild();
}

// Creates the labels and the bar on the first call and only updates them afterwards. Expects
// _course to be set, which setCourse ensures.
QWidget* LearnCourseBody::header() {
    const LearnStyle& s = LearnStyle::of(this);
    const LearnCourse& course = *_course;
    const int ready = course.readyCount();
    const QString intro = QStringLiteral("从认识市场到自己的战法，一共 %1 课").arg(course.total);
    // The number of lessons online is mentioned only while some are missing: with 20 of 48 ready
    // the line names the 20, and with 48 of 48 it just says that lessons can be skipped between.
    const QString progress = learnProgressCount(course.done, course.total) +
                             (ready < course.total ? QStringLiteral(" · 已上线 %1 课，可以跳着学").arg(ready) : QStringLiteral("，可以跳着学"));
    // A course with no lessons gives 0 instead of a division by zero, and the clamp keeps the bar
    // within its range should done exceed total. 12 of 48 gives 0.25.
    const qreal fraction = course.total > 0 ? std::clamp(static_cast<qreal>(course.done) / course.total, qreal(0), qreal(1)) : 0;
    // One null check stands for all three widgets, since they are created together here and
    // nowhere else.
    if (!_intro) {
        _intro = learnText(intro, s.intro, &VlPalette::text);
        _headerLayout->addWidget(_intro);
        learnGap(_headerLayout, s.s2);
        _progress = learnText(progress, vlFigureFont({12}), &VlPalette::muted, QStringLiteral("learn-progress"));
        _headerLayout->addWidget(_progress);
        learnGap(_headerLayout, s.s8);
        _bar = new LearnProgressBar(QStringLiteral("learn-progress-bar"));
        _headerLayout->addWidget(_bar);
    }
    _intro->setText(intro);
    _progress->setText(progress);
    _bar->setAccessibleName(QStringLiteral("学习进度，已读完 %1 / %2 课").arg(course.done).arg(course.total));
    // A refresh that brings the same progress does not set the bar again, unless the bar still
    // shows 0.
    if (fraction != _bar->fraction() || _bar->shown() == 0) _bar->setFraction(fraction);
    return _headerBox;
}

// Discards the section and builds it anew from the stored course, the query and the wide flag. The
// search field lies outside the section, so its text, cursor and focus survive a rebuild on each
// keystroke.
void LearnCourseBody::rebuild() {
    if (!_course) return;
    const LearnStyle& s = LearnStyle::of(this);
    learnDiscard(_section);
    _section = new QWidget;
    auto* column = learnColumn(_section);
    // A query of nothing but spaces trims to empty and shows the normal cards, not a search.
    const QString query = _search->edit()->text().trimmed();
    learnGap(column, s.s16);
    if (!query.isEmpty()) {
        column->addWidget(searchResults(query));
    } else {
        column->addWidget(reviewCard());
        learnGap(column, s.s12);
        column->addWidget(continueCard());
        learnGap(column, s.s16);
        column->addWidget(stageCards());
    }
    _sectionLayout->addWidget(_section);
}

// The card is shown whether or not questions are due; only its wording changes, and the button
// opens the review page in both cases.
QWidget* LearnCourseBody::reviewCard() const {
    const LearnStyle& s = LearnStyle::of(this);
    const int due = _course->reviewDue;
    auto* text = learnText(due < 1 ? QStringLiteral("错题本：暂无到期错题，答错的题隔天会出现在这里")
                                   : QStringLiteral("错题本：有 %1 道之前答错的题，该再做一遍了").arg(due),
                           vlFigureFont({14}), &VlPalette::text);
    auto* open = new VlButton(VlButtonVariant::tertiary, due < 1 ? QStringLiteral("查看") : QStringLiteral("去复习"));
    open->setObjectName(QStringLiteral("learn-review-open"));
    open->setTapTarget(true);
    connect(open, &QAbstractButton::clicked, open, [] { vlRouter().push(QStringLiteral("/learn/review")); });
    QWidget* card = paddedCard(learnWrap({text, open}, s.s12, s.s4, true), s.s12, true);
    card->setObjectName(QStringLiteral("learn-review-card"));
    return card;
}

QWidget* LearnCourseBody::continueCard() const {
    const LearnStyle& s = LearnStyle::of(this);
    const LearnCourse& course = *_course;
    const int ready = course.readyCount();
    auto* content = new QWidget;
    auto* column = learnColumn(content);
    // No located lesson for the next key means there is nothing left to continue with, so the
    // all-done card takes this card's place.
    const std::optional<LearnCourse::Located> found = course.locate(course.next);
    if (!found) {
        column->addWidget(new VlHeading(QStringLiteral("全部学完了"), s.stageHeading));
        learnGap(column, s.s4);
        // The difference is the lessons still in the making: with 48 planned in total and 20
        // ready, the text speaks of 20 read and 28 to come. With no difference it speaks of the
        // whole route.
        column->addWidget(learnText(course.total - ready < 1 ? QStringLiteral("路线上的 %1 课都读完了。").arg(ready)
                                                              : QStringLiteral("已上线的 %1 课都读完了；另有 %2 课还在制作中，做好了会出现在这里。")
                                                                    .arg(ready)
                                                                    .arg(course.total - ready),
                                    s.cardProse, &VlPalette::muted));
        QWidget* card = paddedCard(content, s.s16);
        card->setObjectName(QStringLiteral("learn-all-done"));
        return card;
    }
    column->addWidget(learnText(QStringLiteral("接着学 · ") + learnStageName(found->stage.n, found->stage.title), s.small, &VlPalette::faint));
    learnGap(column, s.s4);
    column->addWidget(new VlHeading(found->lesson.title, s.stageHeading));
    if (!found->lesson.gist.isEmpty()) {
        learnGap(column, s.s4);
        column->addWidget(learnText(found->lesson.gist, s.cardProse, &VlPalette::muted));
    }
    if (const auto minutes = learnMinutes(found->lesson.minutes)) {
        learnGap(column, s.s4);
        column->addWidget(learnText(*minutes, s.small, &VlPalette::faint));
    }
    learnGap(column, s.s12);
    auto* go = new VlButton(VlButtonVariant::focus, course.done == 0 ? QStringLiteral("从第一课开始") : QStringLiteral("接着学这一课"));
    go->setObjectName(QStringLiteral("learn-continue"));
    go->setTapTarget(true);
    // A lesson without a location keeps its card, but the button is disabled so that a press
    // cannot lead nowhere.
    if (const auto tap = pushLesson(found->lesson.key))
        connect(go, &QAbstractButton::clicked, go, tap);
    else
        go->setEnabled(false);
    column->addWidget(go, 0, Qt::AlignLeft);
    QWidget* card = paddedCard(content, s.s16);
    card->setObjectName(QStringLiteral("learn-continue-card"));
    return card;
}

QWidget* LearnCourseBody::stageCards() const {
    const LearnStyle& s = LearnStyle::of(this);
    auto* box = new QWidget;
    auto* column = learnColumn(box, s.s16);
    const QList<LearnStage>& stages = _course->stages;
    // Rows of one card, or of two equal columns on a wide window (an odd last card leaves the
    // right one empty); each row is as tall as its taller card.
    for (int i = 0; i < stages.size(); i += _wide ? 2 : 1) {
        auto* line = new QWidget;
        auto* row = learnRow(line, s.s16);
        row->addWidget(stageCard(stages[i], *_course), 1);
        if (_wide) row->addWidget(i + 1 < stages.size() ? stageCard(stages[i + 1], *_course) : new QWidget, 1);
        column->addWidget(line);
    }
    return box;
}

// Looks for the query in titles and gists, ignoring case by lowering both sides. Planned lessons
// are searched as well, and the matches keep the order of the course. Each is stored with its
// stage because searchRow needs the stage's name.
QWidget* LearnCourseBody::searchResults(const QString& query) const {
    const LearnStyle& s = LearnStyle::of(this);
    const QString needle = query.toLower();
    QList<QPair<LearnLessonItem, LearnStage>> matches;
    for (const LearnStage& stage : _course->stages)
        for (const LearnLessonItem& lesson : stage.lessons)
            if (lesson.title.toLower().contains(needle) || lesson.gist.toLower().contains(needle)) matches.append({lesson, stage});
    if (matches.isEmpty()) {
        auto* empty = new QWidget;
        auto* column = learnColumn(empty);
        column->setContentsMargins(0, s.s24, 0, s.s24);
        // Shows the query as the user typed it, not the lowered needle.
        column->addWidget(learnText(QStringLiteral("没找到含「%1」的课。").arg(query), s.label, &VlPalette::muted, QStringLiteral("learn-search-empty")));
        return empty;
    }
    auto* content = new QWidget;
    auto* column = learnColumn(content);
    column->addWidget(learnText(QStringLiteral("找到 %1 节课").arg(matches.size()), vlFigureFont({12}), &VlPalette::faint));
    learnGap(column, s.s4);
    for (int i = 0; i < matches.size(); ++i) {
        if (i > 0) column->addWidget(new LearnDivider(LearnStyle::of().s1));
        column->addWidget(searchRow(matches[i].first, matches[i].second));
    }
    QWidget* card = paddedCard(content, s.s16);
    card->setObjectName(QStringLiteral("learn-search-results"));
    return card;
}

// --- LearnPage ---

LearnPage::LearnPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("learn-page"));
    auto* column = learnColumn(this);
    column->addWidget(new LearnAppBar(QStringLiteral("学习路线"), std::nullopt));
    _view = new VlAsyncView;
    _view->setLabel(QStringLiteral("学习路线"));
    _view->setScrollable(true);
    _view->setOnPull(refreshCourse);
    // Unlike a pull, a retry has nothing to wait for: it just invalidates the provider and leaves
    // the result to the listener below.
    _view->setOnRetry([] { appContainer().invalidate(learnCourseProvider); });
    column->addWidget(_view, 1);
    // The callback captures this page, so the subscription is held as a member of the page instead
    // of being left to run on its own.
    _course = appContainer().listen(
        learnCourseProvider,
        [this](const AsyncValue<LearnCourse>& value) {
            learnShowAsync<LearnCourse>(_view, value, [](const LearnCourse& course, QWidget* existing) -> QWidget* {
                // Gives null when there is no content yet or when it is another kind of widget,
                // and then a new body is made. Reusing the old one is what keeps the search text
                // when a refreshed course arrives.
                auto* body = qobject_cast<LearnCourseBody*>(existing);
                if (!body) body = new LearnCourseBody;
                body->setCourse(course);
                return body;
            });
        },
        true);
}

}  // namespace vl
