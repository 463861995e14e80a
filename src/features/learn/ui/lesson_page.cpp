/*
 * Shows one lesson and records that it was read. LessonPage listens to the lesson's provider, sets
 * the app bar's title and passes each value on; a value for the same lesson updates the existing
 * LessonBody, another makes a new one, and a 404 shows the not-found view. The body puts a reading
 * bar over the scrolling content and, in a wide window, adds a stage rail that listens to the
 * course by itself. Scrolling moves the bar and, near the end, requests the read mark. The part
 * builders read _lesson, so it is replaced before they run again.
 */
#include "features/learn/ui/lesson_page.h"

#include "design/controls/vl_figure.h"
#include "core/async/fire_and_forget.h"
#include "core/router/router_provider.h"
#include "core/state/providers.h"
#include "design/controls/vl_button.h"
#include "design/feedback/vl_async_view.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_page_frame.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/nav/vl_heading.h"
#include "design/theme/vl_icons.h"
#include "features/learn/state/learn_actions.h"
#include "features/learn/state/learn_locations.h"
#include "features/learn/state/learn_providers.h"
#include "features/learn/state/learn_texts.h"
#include "features/learn/ui/learn_block_views.h"
#include "features/learn/ui/learn_practice.h"
#include "features/learn/ui/learn_quiz.h"
#include "features/learn/ui/learn_style.h"
#include "features/learn/ui/learn_widgets.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

namespace vl {
namespace {


// The limit itself counts as wide: 1200 shows the rail, 1199 does not.
bool isWideLesson(const QWidget* widget) { return VlLayout::of(widget).width >= LearnStyle::of().wideLessonMin; }

// Gives an empty function for a key without a location, which leaves the row built with it
// disabled. The location is captured by value, so the action does not depend on the key or the
// lesson it came from.
std::function<void()> replaceWithLesson(const QString& key) {
    const std::optional<QString> location = learnLessonLocation(key);
    if (!location) return nullptr;
    return [location] { vlRouter().replace(*location); };
}

class RailRowBox : public LearnTapRow {
public:
    RailRowBox(std::function<void()> tap, bool current) : LearnTapRow(std::move(tap)), _current(current) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        // The block ends this painter before the base class opens its own, since a widget takes
        // one active painter at a time. The box goes first so that a wash would lie over it.
        if (_current) {
            const LearnStyle& s = LearnStyle::of(this);
            QPainter p(this);
            learnPaintBox(p, rect(), s.radius, s.surface2, s.border);
        }
        LearnTapRow::paintEvent(event);
    }

private:
    bool _current;
};

// Three looks: the current lesson is bold, boxed and not tappable; another ready lesson is muted
// and tappable; a lesson not ready is faint, not tappable and has no read mark.
QWidget* railRow(const LearnLessonItem& lesson, bool current, const LearnProgress& progress) {
    const LearnStyle& s = LearnStyle::of();
    const bool tappable = lesson.ready && !current;
    auto* row = new RailRowBox(tappable ? replaceWithLesson(lesson.key) : nullptr, current);
    row->setObjectName(QStringLiteral("learn-rail-") + lesson.key);
    row->setAccessibleName(lesson.title + (progress.read ? QStringLiteral("，已读完") : QStringLiteral("，还没读")));
    auto* layout = learnRow(row, s.s8);
    layout->setContentsMargins(s.s8, s.s4, s.s8, s.s4);
    layout->addWidget(learnText(lesson.title, current ? s.railTextBold : s.railText,
                                current ? &VlPalette::text : lesson.ready ? &VlPalette::muted : &VlPalette::faint),
                      1);
    if (lesson.ready) {
        auto* mark = new VlIconView(progress.read ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"), s.iconSmall);
        mark->setColorRole(progress.read ? &VlPalette::accent : &VlPalette::faint);
        layout->addWidget(mark);
    }
    return row;
}

// One row for a whole other stage, leading to its first ready lesson not yet read. With ready
// lessons A read, B unread and C read it shows 2/3 and opens B.
QWidget* stageJumpRow(const LearnStage& stage, const LearnCourse& course) {
    const LearnStyle& s = LearnStyle::of();
    QList<LearnLessonItem> ready;
    for (const LearnLessonItem& lesson : stage.lessons)
        if (lesson.ready) ready.append(lesson);
    int read = 0;
    std::optional<LearnLessonItem> target;
    for (const LearnLessonItem& lesson : ready) {
        if (course.progressOf(lesson.key).read)
            ++read;
        else if (!target)
            target = lesson;
    }
    // With everything read the row leads back to the stage's first ready lesson; with none ready
    // there is no target and the row stays disabled, without its arrow.
    if (!target && !ready.isEmpty()) target = ready.first();
    const QString name = learnStageName(stage.n, stage.title);
    auto* row = new LearnTapRow(target ? replaceWithLesson(target->key) : nullptr);
    row->setObjectName(QStringLiteral("learn-rail-stage-") + stage.key);
    if (target)
        row->setAccessibleName(QStringLiteral("%1，已读完 %2 课，共 %3 课，去看下一课").arg(name).arg(read).arg(ready.size()));
    auto* layout = learnRow(row);
    layout->setContentsMargins(s.s8, s.s4, s.s8, s.s4);
    layout->addWidget(learnText(name, s.railText, target ? &VlPalette::muted : &VlPalette::faint), 1);
    learnGap(layout, s.s8);
    layout->addWidget(learnText(QStringLiteral("%1/%2").arg(read).arg(ready.size()), vlFigureFont({12}), &VlPalette::faint));
    if (target) {
        learnGap(layout, s.s2);
        auto* icon = new VlIconView(QStringLiteral("chevron_right"), s.iconSmall);
        icon->setColorRole(&VlPalette::faint);
        layout->addWidget(icon);
    }
    return row;
}


// Has the shape learnShowAsync expects of its 404 builder. The message is the one the server's
// error carried; an empty one is replaced by a fixed title.
QWidget* notFound(const QString& message) {
    const LearnStyle& s = LearnStyle::of();
    auto* column = new QWidget;
    auto* layout = learnColumn(column);
    auto* title = new QWidget;
    auto* titleRow = learnRow(title, s.s8);
    auto* icon = new VlIconView(QStringLiteral("search_off"), s.iconLarge);
    icon->setColorRole(&VlPalette::muted);
    titleRow->addWidget(icon);
    titleRow->addWidget(learnText(message.isEmpty() ? QStringLiteral("没有这一课") : message, s.notFoundTitle, &VlPalette::text), 1);
    layout->addWidget(title);
    learnGap(layout, s.s12);
    layout->addWidget(learnText(QStringLiteral("回学习路线看看别的课 —— 路线图上标着哪些课已经能学。"), s.cardProse, &VlPalette::muted));
    learnGap(layout, s.s24);
    auto* back = new VlButton(VlButtonVariant::focus, QStringLiteral("回学习路线"));
    back->setObjectName(QStringLiteral("learn-lesson-not-found-back"));
    back->setTapTarget(true);
    QObject::connect(back, &QAbstractButton::clicked, back, [] { vlRouter().go(QStringLiteral("/learn")); });
    layout->addWidget(back, 0, Qt::AlignLeft);
    layout->addStretch();
    auto* frame = new VlPageFrame(column, s.proseMaxWidth, Qt::AlignTop | Qt::AlignHCenter);
    QScrollArea* scroll = learnScrollArea(frame);
    scroll->setObjectName(QStringLiteral("learn-lesson-not-found"));
    return scroll;
}

// Null stands for a lesson with no value to show; that and a lesson without a stage both get the
// general title.
QString appBarTitle(const LearnLesson* lesson) {
    if (!lesson || !lesson->stage) return QStringLiteral("学习路线");
    return learnStageName(lesson->stage->n, lesson->stage->title);
}

}  // namespace

// --- LearnReadingBar ---

namespace {

// The reading bar's fill: a plain strip in the accent colour, sized by the bar.
class ReadingFill : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), LearnStyle::of(this).accent); }
};

}  // namespace

// The fill is a child widget, so it lies over the track the bar paints, and progress just changes
// its geometry.
LearnReadingBar::LearnReadingBar(QWidget* parent) : QWidget(parent), _fill(new ReadingFill(this)) {
    setObjectName(QStringLiteral("learn-reading-bar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _fill->setObjectName(QStringLiteral("learn-reading-bar-fill"));
    placeFill();
}

void LearnReadingBar::setProgress(qreal progress) {
    progress = std::clamp(progress, qreal(0), qreal(1));
    // Scrolling near the end keeps giving exactly 1, so this spares placing the fill again.
    if (progress == _progress) return;
    _progress = progress;
    placeFill();
}

QSize LearnReadingBar::sizeHint() const { return QSize(0, LearnStyle::of(this).barHeight); }

void LearnReadingBar::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), LearnStyle::of(this).border); }

void LearnReadingBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFill();
}

// The width is in pixels, so it is worked out again on each resize as well as on new progress:
// 0.25 of a bar 500 wide is 125.
void LearnReadingBar::placeFill() { _fill->setGeometry(0, 0, qRound(width() * _progress), height()); }

// --- LearnStageRail ---

LearnStageRail::LearnStageRail(const LearnLesson& lesson, QWidget* parent) : QWidget(parent), _lesson(lesson) {
    setFixedWidth(LearnStyle::of(this).railWidth);
    // The column has to exist before the subscription below, because showCourse adds its list to
    // layout().
    learnColumn(this);
    _course = appContainer().listen(
        learnCourseProvider,
        [this](const AsyncValue<LearnCourse>& value) { showCourse(value.valueOrNull()); },
        true);
}

// Builds the rail anew for each course value. It stays empty while there is no course, when the
// lesson has no stage, or when the course does not hold that stage.
void LearnStageRail::showCourse(const LearnCourse* loaded) {
    const LearnStyle& s = LearnStyle::of(this);
    learnDiscard(_list);
    // Cleared at once, because the returns below would otherwise leave a pointer to a view about
    // to be deleted, and the next call would discard it again.
    _list = nullptr;
    if (!loaded || !_lesson.stage) return;
    const LearnCourse& course = *loaded;
    const LearnStage* stage = nullptr;
    // The lesson carries its own copy of the stage, so the course's stage, which has the list of
    // lessons, is found by key. The pointer is good for this call alone; the rows copy what they
    // need.
    for (const LearnStage& candidate : course.stages)
        if (candidate.key == _lesson.stage->key) {
            stage = &candidate;
            break;
        }
    if (!stage) return;
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("learn-stage-rail-list"));
    auto* column = learnColumn(list);
    // Lessons not ready are listed below but not counted: of 6 lessons with 4 ready and 3 of those
    // read, the line says 4 and 3.
    int ready = 0, readReady = 0;
    for (const LearnLessonItem& lesson : stage->lessons)
        if (lesson.ready) {
            ++ready;
            if (course.progressOf(lesson.key).read) ++readReady;
        }
    column->addWidget(learnText(QStringLiteral("第 %1 阶段 · %2").arg(stage->n).arg(stage->title), s.smallBold, &VlPalette::text));
    learnGap(column, s.s2);
    column->addWidget(learnText(QStringLiteral("本阶段 %1 课 · 已读完 %2").arg(ready).arg(readReady), vlFigureFont({12}), &VlPalette::faint));
    learnGap(column, s.s8);
    for (const LearnLessonItem& lesson : stage->lessons) {
        // A gap on both sides of each row puts 2 px between neighbours and 1 px at the ends of the
        // list.
        learnGap(column, s.s1);
        column->addWidget(railRow(lesson, lesson.key == _lesson.key, course.progressOf(lesson.key)));
        learnGap(column, s.s1);
    }
    if (course.stages.size() > 1) {
        learnGap(column, s.s12);
        column->addWidget(new LearnDivider(LearnStyle::of().s1));
        learnGap(column, s.s8);
        for (const LearnStage& other : course.stages)
            if (other.key != stage->key) column->addWidget(stageJumpRow(other, course));
    }
    column->addStretch();
    QScrollArea* scroll = learnScrollArea(list);
    scroll->setObjectName(QStringLiteral("learn-stage-rail"));
    _list = scroll;
    layout()->addWidget(scroll);
}

// --- LessonBody ---

LessonBody::LessonBody(const LearnLesson& lesson, QWidget* parent) : QWidget(parent), _lesson(lesson) {
    setObjectName(QStringLiteral("learn-body-") + lesson.key);
    _layout = learnColumn(this);
    _bar = new LearnReadingBar;
    _layout->addWidget(_bar);
    // Set before build, which chooses the frame's width and the rail by it; later changes come
    // through followLayout.
    _wide = isWideLesson(this);
    build();
    VlLayout::watch(this, [this](const VlLayout&) { followLayout(); });
}

// Rebuilds just when the width crosses the limit: 1300 to 1250 changes nothing, 1300 to 1100
// builds the view without the rail.
void LessonBody::followLayout() {
    if (isWideLesson(this) == _wide) return;
    _wide = !_wide;
    build();
}

QWidget* LessonBody::header() const {
    const LearnStyle& s = LearnStyle::of(this);
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("learn-lesson-header"));
    auto* column = learnColumn(header);
    auto* title = new VlHeading(_lesson.title, s.lessonHeading.font);
    title->setLineHeight(s.lessonHeading.lineHeight);
    column->addWidget(title);
    if (!_lesson.gist.isEmpty()) {
        learnGap(column, s.s4);
        column->addWidget(learnText(_lesson.gist, s.lessonGist, &VlPalette::muted));
    }
    learnGap(column, s.s8);
    // The reading time is left out when learnMinutes gives none, and the quiz and practice marks
    // appear just for lessons that have those parts.
    QList<QWidget*> meta;
    if (const auto minutes = learnMinutes(_lesson.minutes)) meta << learnText(*minutes, s.small, &VlPalette::faint);
    meta << new LearnProgressMarks(_lesson.progress, !_lesson.quiz.isEmpty(), _lesson.practice.has_value());
    column->addWidget(learnWrap(meta, s.s12, s.s2));
    return header;
}

// Returns an empty holder when the lesson has no practice, so _practice is still a widget in the
// column that replacePart can swap.
QWidget* LessonBody::practice() const {
    const LearnStyle& s = LearnStyle::of(this);
    auto* holder = new QWidget;
    auto* column = learnColumn(holder);
    if (_lesson.practice) {
        learnGap(column, s.s32);
        column->addWidget(new LearnPracticeCard(*_lesson.practice, _lesson.progress.practiced, _lesson.key));
    }
    return holder;
}

// Makes the whole view below the reading bar anew, on construction and when the window turns wide
// or narrow. The reader's scroll position and the quiz are carried over; the other parts are made
// again from _lesson.
void LessonBody::build() {
    const LearnStyle& s = LearnStyle::of(this);
    // Read before the old view is discarded; on the first build there is none and the position is
    // 0.
    const int scrollPosition = _scroll ? _scroll->verticalScrollBar()->value() : 0;
    // Taken out of the old content first, since discarding _main deletes its children and the
    // quiz's state with them. fillContent puts it into the new column.
    if (_quiz) _quiz->setParent(nullptr);
    learnDiscard(_main);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("learn-lesson-content"));
    _content = learnColumn(content);
    fillContent();

    // Beside the rail the content may use the full width left to it; alone it is held to the prose
    // width.
    auto* frame = new VlPageFrame(content, _wide ? VlPageFrame::unlimited : s.proseMaxWidth, Qt::AlignTop | Qt::AlignHCenter);
    _scroll = learnScrollArea(frame);
    _scroll->setObjectName(QStringLiteral("learn-lesson-scroll"));
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QScrollBar* bar = _scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { onScroll(); });
    // The range changes as the content gets its height, for instance on a resize or a refetch, so
    // the same position can mean another share. This connection moves the bar and does not request
    // the read mark.
    connect(bar, &QScrollBar::rangeChanged, this, [this] { _bar->setProgress(readingProgress()); });

    _main = new QWidget;
    auto* row = learnRow(_main, s.s12);
    row->addWidget(_scroll, 1);
    if (_wide) {
        row->setAlignment(Qt::AlignTop);
        auto* rail = new LearnStageRail(_lesson);
        row->addWidget(rail);
        _main->setObjectName(QStringLiteral("learn-lesson-wide"));
    }
    _layout->addWidget(_main, 1);
    // The new view takes its place and height now, not a turn later: restored against the
    // range of a view not yet laid out, the position would be clamped.
    _main->show();
    _layout->activate();
    // A saved 640 is restored as 640 in a range up to 900, but becomes 500 where the new range
    // ends at 500.
    bar->setValue(scrollPosition);
}

// Lays the lesson out in the content column, emptied first; the quiz is kept with its state.
void LessonBody::fillContent() {
    const LearnStyle& s = LearnStyle::of(this);
    // takeAt passes the layout item to the caller, hence the delete; that does not delete the
    // widget, which is discarded separately. Gaps have no widget. The quiz is skipped, so it stays
    // a child of the content and is added again at its new place.
    while (QLayoutItem* item = _content->takeAt(0)) {
        if (QWidget* widget = item->widget(); widget && widget != _quiz) learnDiscard(widget);
        delete item;
    }
    _header = header();
    _content->addWidget(_header);
    for (const LearnBlock& block : _lesson.blocks) {
        learnGap(_content, s.s16);
        _content->addWidget(learnBlockView(block));
    }
    if (!_lesson.quiz.isEmpty()) {
        learnGap(_content, s.s32);
        // Made once and then reused by later fills; setLesson gives it new questions in place.
        if (!_quiz) _quiz = new LearnQuiz(_lesson.key, _lesson.quiz, _lesson.progress);
        _content->addWidget(_quiz);
    }
    _practice = practice();
    _content->addWidget(_practice);
    // One neighbour is enough for the navigation, so the first and the last lesson of a course can
    // have it too.
    if (_lesson.prev || _lesson.next) {
        learnGap(_content, s.s24);
        _content->addWidget(new LearnLessonNav(_lesson.prev, _lesson.next));
    }
    _content->addStretch();
    // A layout shows the widgets it is given only on the next turn; until then the column is
    // short, and the scroll view, clamping to it, would lose the reader's place on a refetch.
    for (int i = 0; i < _content->count(); ++i)
        if (QWidget* widget = _content->itemAt(i)->widget()) widget->show();
}

namespace {

// Whether two reads of a lesson differ in their progress alone (a lesson read again once it is
// marked read).
bool sameContent(const LearnLesson& a, const LearnLesson& b) {
    // Compares the content field by field and leaves progress out on purpose. A new content field
    // in LearnLesson has to be added here, or a change to it alone would not be drawn.
    return a.key == b.key && a.stage == b.stage && a.title == b.title && a.gist == b.gist && a.minutes == b.minutes &&
           a.blocks == b.blocks && a.quiz == b.quiz && a.practice == b.practice && a.prev == b.prev && a.next == b.next;
}

}  // namespace

// A lesson read again with the same content keeps its parts, and with them the reader's focus and
// place; only what shows the progress is drawn anew.
void LessonBody::setLesson(const LearnLesson& lesson) {
    // The new lesson is stored first because header, practice and fillContent read _lesson, while
    // the old one is kept for the comparisons below.
    const LearnLesson before = std::exchange(_lesson, lesson);
    if (_quiz && _lesson.quiz.isEmpty()) {
        learnDiscard(_quiz);
        // With the pointer null, fillContent makes a fresh quiz if a later read has questions
        // again.
        _quiz = nullptr;
    } else if (_quiz) {
        _quiz->setQuiz(lesson.key, lesson.quiz, lesson.progress);
    }
    // Any difference beyond progress lays out the whole column again, still inside the same scroll
    // view.
    if (!sameContent(before, lesson)) return fillContent();
    // The header carries the progress marks, so any progress change replaces it; the practice card
    // depends on the practiced flag alone. After a lesson is marked read, the header is the one
    // part swapped.
    if (before.progress != lesson.progress) _header = replacePart(_header, header());
    if (before.progress.practiced != lesson.progress.practiced) _practice = replacePart(_practice, practice());
}

QWidget* LessonBody::replacePart(QWidget* old, QWidget* fresh) {
    // replaceWidget returns the old widget's layout item, which is the caller's to delete. The old
    // widget itself remains a child of the content, so learnDiscard can still hand its focus to
    // that parent.
    delete _content->replaceWidget(old, fresh);
    learnDiscard(old);
    fresh->show();
    return fresh;
}

// The share scrolled, from 0 to 1. With a maximum of 1000, a value of 450 gives 0.45, while 920
// leaves 80 and already gives 1.
qreal LessonBody::readingProgress() const {
    const QScrollBar* bar = _scroll->verticalScrollBar();
    const int max = bar->maximum();
    // Nothing to scroll means the whole lesson is in view; returning here also keeps the division
    // below from a zero maximum.
    if (max <= 0) return 1;
    if (max - bar->value() <= LearnStyle::of(this).nearEnd) return 1;
    return std::clamp(static_cast<qreal>(bar->value()) / max, qreal(0), qreal(1));
}

void LessonBody::onScroll() {
    _bar->setProgress(readingProgress());
    const QScrollBar* bar = _scroll->verticalScrollBar();
    // True for every scroll step close to the end; requestReadMark lets just the first one
    // through.
    if (bar->maximum() - bar->value() <= LearnStyle::of(this).nearEnd) requestReadMark();
}

void LessonBody::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window's facts are known only once the body is in it.
    followLayout();
    // Show events come again whenever the page is shown, but the check for a short lesson is made
    // once per body.
    if (_firstFrameChecked) return;
    _firstFrameChecked = true;
    // After the first frame, when the layout has given the scroll view its real range.
    _firstFrame.startAfter(0, [this] { afterFirstFrame(); });
}

void LessonBody::afterFirstFrame() {
    _bar->setProgress(readingProgress());
    // A lesson that fits, or nearly so, may never be scrolled and so is requested as read here: a
    // range of 60 does it at once, one of 500 waits for onScroll.
    if (_scroll->verticalScrollBar()->maximum() <= LearnStyle::of(this).nearEnd) requestReadMark();
}

void LessonBody::requestReadMark() {
    if (_readMarkSent || _lesson.progress.read) return;
    // Set before the request starts, so scroll steps arriving while it runs do not send another.
    _readMarkSent = true;
    fireAndForget(markRead(), QStringLiteral("mark a lesson read"));
}

// Not tied to the page: the mark is sent and its failure logged even when the page is gone.
QCoro::Task<void> LessonBody::markRead() {
    // The key is copied and the actions are held in locals before the first suspension, because
    // the body may be deleted while the request runs. Nothing after co_await may touch a member.
    const QString key = _lesson.key;
    const auto actions = appContainer().read(learnActionsProvider);
    try {
        co_await actions->markRead(key);
    } catch (...) {
        learnLogFailure(QStringLiteral("记「读完」"), std::current_exception());
    }
}

// --- LessonPage ---

LessonPage::LessonPage(const QString& lessonKey, QWidget* parent) : QWidget(parent), _lessonKey(lessonKey) {
    setObjectName(QStringLiteral("learn-lesson-page"));
    auto* column = learnColumn(this);
    _appBar = new LearnAppBar(QStringLiteral("学习路线"), QStringLiteral("/learn"));
    _appBar->shrinkTitleToFit();
    column->addWidget(_appBar);
    _view = new VlAsyncView;
    _view->setLabel(QStringLiteral("这一课"));
    // Captures the key and not the page, and drops the provider's value so that the lesson is
    // fetched again.
    _view->setOnRetry([key = lessonKey] { appContainer().invalidate(learnLessonProvider(key)); });
    column->addWidget(_view, 1);
    // _appBar and _view are made before this, since the callback uses both.
    _lesson = appContainer().listen(
        learnLessonProvider(lessonKey),
        [this](const AsyncValue<LearnLesson>& value) {
            // The lesson shows under its stale note after a failed read, and its title with it.
            _appBar->setTitle(appBarTitle(value.valueKeptAfterFailure()));
            learnShowAsync<LearnLesson>(
                _view, value,
                [](const LearnLesson& lesson, QWidget* existing) -> QWidget* {
                    // Null when nothing was shown yet or when the view there is of another kind,
                    // such as the not-found view; a new body is made then. Returning the existing
                    // body keeps its scroll position, focus and quiz state across a refetch.
                    auto* body = qobject_cast<LessonBody*>(existing);
                    if (body && body->lessonKey() == lesson.key) {
                        body->setLesson(lesson);
                        return body;
                    }
                    return new LessonBody(lesson);
                },
                notFound);
        },
        true);
}

}  // namespace vl
