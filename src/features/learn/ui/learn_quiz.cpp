/*
 * Draws a lesson's questions as cards and hands the answers in. LearnQuiz holds the picks by
 * question index. A tap goes from an OptionBox through the card's callback to LearnQuiz::pick,
 * which stores it, has the card rebuild itself and then rebuilds the footer. The footer is drawn
 * from _picks, _result, _submitting, _error and _restored, so these must be set before
 * rebuildFooter runs. submit is a coroutine that can outlive the widget, so after its wait it uses
 * only locals until it has checked its cancel token.
 */
#include "features/learn/ui/learn_quiz.h"

#include "design/controls/vl_figure.h"
#include "core/async/fire_and_forget.h"
#include "core/network/failure_message.h"
#include "core/state/provider_container.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_card.h"
#include "design/feedback/vl_snackbar.h"
#include "design/feedback/vl_write_teller.h"
#include "design/nav/vl_heading.h"
#include "design/theme/vl_drawn_marks.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "features/learn/state/learn_actions.h"
#include "features/learn/state/learn_providers.h"
#include "features/learn/state/learn_texts.h"
#include "features/learn/ui/learn_style.h"
#include "features/learn/ui/learn_widgets.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vl {
namespace {

// How one option is drawn: open before the question has a pick, the other three after it.
enum class OptionLook { open, correct, wrong, other };

// The answer is tested before the pick, so a right pick shows as correct and a wrong pick still
// reveals the answer. With four options, answer 2 and pick 0, the looks are wrong, other, correct,
// other.
OptionLook lookOf(const LearnQuestion& q, const std::optional<int>& pick, int option) {
    if (!pick) return OptionLook::open;
    if (option == q.answer) return OptionLook::correct;
    if (option == *pick) return OptionLook::wrong;
    return OptionLook::other;
}

// One option: a mark and its text in a bordered box. The look is fixed at construction; a pick
// changes it only because the card builds new boxes.
class OptionBox : public LearnTapRow {
public:
    OptionBox(const QString& text, OptionLook look, std::function<void()> onTap) : LearnTapRow(std::move(onTap)), _look(look) {
        const LearnStyle& s = LearnStyle::of(this);
        setMinimumHeight(s.tapMinHeight);
        // The row keeps its own height in the middle of the box, which the least height or a taller
        // neighbour in the same row can make higher.
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(s.s12, s.s8, s.s12, s.s8);
        box->setSpacing(0);
        auto* row = new QHBoxLayout;
        row->setSpacing(s.s8);
        const bool checked = look == OptionLook::correct;
        auto* icon = new VlIconView(checked ? QStringLiteral("check_circle")
                                    : look == OptionLook::wrong ? QStringLiteral("highlight_off")
                                                                : QStringLiteral("radio_button_unchecked"),
                                    s.iconMedium);
        icon->setColorRole(checked ? &VlPalette::accent : look == OptionLook::wrong ? &VlPalette::muted : &VlPalette::faint);
        const bool dim = look == OptionLook::wrong || look == OptionLook::other;
        VlTextLabel* label = learnText(text, s.optionText, dim ? &VlPalette::muted : &VlPalette::text);
        // The circle stands on the middle of the text's first line, which is taller than the circle;
        // the glyphs' ink sits a little below the line's middle, so a part pixel goes down.
        auto* markColumn = new QVBoxLayout;
        const qreal lineHeight = s.optionText.lineSpacing();
        // Half the spare height goes above the mark, rounded up: a line of 23 and a mark of 20
        // leave 1.5, so the margin is 2. qMax keeps it at 0 when the mark is taller than the line.
        markColumn->setContentsMargins(0, qMax(0, qCeil((lineHeight - s.iconMedium) / 2)), 0, 0);
        markColumn->addWidget(icon, 0, Qt::AlignTop);
        row->addLayout(markColumn);
        row->addWidget(label, 1);
        box->addStretch(1);
        box->addLayout(row);
        box->addStretch(1);
        // Once answered the options are no controls, but each is still read: its words and what it was.
        if (look == OptionLook::correct) setAccessibleName(text + QStringLiteral("，正确答案"));
        if (look == OptionLook::wrong) setAccessibleName(text + QStringLiteral("，你选的，不对"));
        if (look == OptionLook::other) setAccessibleName(text);
        // The box stays readable after the pick, when it no longer takes taps.
        setEnabled(true);
        setAttribute(Qt::WA_TransparentForMouseEvents, !_tappable);
    }
    // Lets the mouse through instead of disabling the box, since a disabled box would also be
    // reported as unavailable to assistive tools.
    void setTappable(bool on) {
        _tappable = on;
        setAttribute(Qt::WA_TransparentForMouseEvents, !on);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        // The base row paints only while the box takes taps; an answered box gets just its border,
        // in the accent colour for the right answer.
        if (_tappable) LearnTapRow::paintEvent(event);
        const LearnStyle& s = LearnStyle::of(this);
        QPainter p(this);
        learnPaintBox(p, rect(), s.radius, QColor(), _look == OptionLook::correct ? s.accent : s.border);
    }

private:
    OptionLook _look;
    bool _tappable = true;
};

// Options one a row, or two a row from the style's width on.
class OptionsFlow : public QWidget {
public:
    // Takes the options over as child widgets. There is no QLayout here, so the size policy
    // announces a height that depends on the width, and resizeEvent sets the geometry.
    explicit OptionsFlow(QList<QWidget*> options) : _options(std::move(options)) {
        for (QWidget* option : _options) option->setParent(this);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    // The hint's height is worked out for the present width, or for proseMaxWidth while the width
    // is still 0. The hinted width of 0 leaves the width to the parent's layout.
    QSize sizeHint() const override { return QSize(0, heightForWidth(width() > 0 ? width() : LearnStyle::of(this).proseMaxWidth)); }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    // Measures and places with the same arithmetic, so the height reported to the parent layout
    // matches the one used. With apply false nothing moves and only the total height is returned.
    int place(int width, bool apply) const {
        const LearnStyle& s = LearnStyle::of(this);
        const bool two = width >= s.twoOptionsMin;
        // With a gap of 4, a width of 604 gives two cells of 300. An odd remainder is dropped by
        // the integer division, so 605 also gives 300 and leaves a pixel free on the right.
        const int w = two ? (width - s.s4) / 2 : width;
        int y = 0;
        for (int i = 0; i < _options.size(); i += two ? 2 : 1) {
            // Both boxes in a row get the height of the taller one. The bound on i + k covers an
            // odd count, where the last row holds a single option that keeps the half width.
            int rowHeight = 0;
            for (int k = 0; k < (two ? 2 : 1) && i + k < _options.size(); ++k)
                rowHeight = std::max(rowHeight, vlWantedHeightOf(_options[i + k], w));
            for (int k = 0; k < (two ? 2 : 1) && i + k < _options.size(); ++k)
                if (apply) _options[i + k]->setGeometry(k * (w + s.s4), y, w, rowHeight);
            y += rowHeight + s.s4;
        }
        // Each row added a gap after itself, so the last one is taken off. With no options y is 0
        // and the difference negative, hence the floor at 0.
        return std::max(0, y - s.s4);
    }
    // heightForWidth comes from the contents and need not include the widget's own minimum height,
    // which OptionBox sets for tapping, so the larger of the two is taken.
    static int vlWantedHeightOf(const QWidget* widget, int width) {
        const int h = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
        return std::max(h, widget->minimumHeight());
    }
    QList<QWidget*> _options;
};

}  // namespace

// --- LearnQuestionCard ---

LearnQuestionCard::LearnQuestionCard(int index, LearnQuestion question, std::optional<int> pick, std::function<void(int)> onPick,
                                     std::optional<Heading> heading, QWidget* parent)
    : QWidget(parent), _index(index), _question(std::move(question)), _pick(pick), _onPick(std::move(onPick)), _heading(std::move(heading)) {
    // A default name; an owner may set another after construction, as the review does.
    setObjectName(QStringLiteral("learn-question-%1").arg(index));
    _layout = learnColumn(this);
    rebuild();
}

// An equal pick returns early, which keeps the present widgets and any focus on them. An empty
// pick opens the question again.
void LearnQuestionCard::setPick(std::optional<int> pick) {
    if (pick == _pick) return;
    _pick = pick;
    rebuild();
}

// Throws the card's content away and builds it anew from _question and _pick. A tap on an option
// leads here through _onPick and setPick while that option's handler is still running, and the
// option belongs to the content being discarded, so it must not be destroyed on the spot. On the
// first call _content is null.
void LearnQuestionCard::rebuild() {
    const LearnStyle& s = LearnStyle::of(this);
    learnDiscard(_content);
    auto* card = new VlCard;
    _content = card;
    auto* column = learnColumn(card);
    column->setContentsMargins(s.s12, s.s12, s.s12, s.s12);
    const QString headingText = _heading ? _heading->text : QStringLiteral("第 %1 题").arg(_index + 1);
    // A heading without onTap falls through to the plain line, as does a card with no heading,
    // which shows its position counted from one: index 0 reads 第 1 题.
    if (_heading && _heading->onTap) {
        auto* link = new VlButton(VlButtonVariant::tertiary, headingText);
        link->setObjectName(QStringLiteral("learn-heading-%1").arg(_index));
        link->setIconName(vlOutlined(QStringLiteral("school")));
        link->setLook(s.headingLink);
        link->setTapTarget(true);
        // The handler holds its own copy of onTap, so it does not reach back into the card's
        // _heading.
        QObject::connect(link, &QAbstractButton::clicked, link, [onTap = _heading->onTap] { onTap(); });
        column->addWidget(link, 0, Qt::AlignLeft);
    } else {
        column->addWidget(learnText(headingText, s.small, &VlPalette::faint));
    }
    learnGap(column, s.s2);
    column->addWidget(learnText(_question.q, s.questionText, &VlPalette::text));
    learnGap(column, s.s8);
    QList<QWidget*> options;
    for (int j = 0; j < _question.options.size(); ++j) {
        std::function<void()> tap;
        // Only an unanswered question gets a tap handler, which is what makes a pick final on the
        // card. The card does not set _pick itself: it reports the option and waits for its owner
        // to call setPick.
        if (!_pick) tap = [this, j] { if (_onPick) _onPick(j); };
        auto* option = new OptionBox(_question.options[j], lookOf(_question, _pick, j), tap);
        option->setTappable(!_pick);
        option->setObjectName(QStringLiteral("learn-option-%1-%2").arg(_index).arg(j));
        options.append(option);
    }
    column->addWidget(new OptionsFlow(options));
    // The verdict and the explanation exist only after a pick, so the card grows when it is
    // answered. An empty why adds neither text nor gap.
    if (_pick) {
        learnGap(column, s.s8);
        const bool right = *_pick == _question.answer;
        column->addWidget(learnText(right ? QStringLiteral("答对了") : QStringLiteral("这题答错了"), s.labelBold,
                                    right ? &VlPalette::accent : &VlPalette::text, QStringLiteral("learn-verdict-%1").arg(_index)));
        if (!_question.why.isEmpty()) {
            learnGap(column, s.s2);
            column->addWidget(learnText(_question.why, s.body, &VlPalette::text, QStringLiteral("learn-why-%1").arg(_index)));
        }
    }
    _layout->addWidget(card);
}

// --- LearnQuiz ---

LearnQuiz::LearnQuiz(QString lessonKey, QList<LearnQuestion> questions, LearnProgress progress, QWidget* parent)
    : QWidget(parent), _key(std::move(lessonKey)), _questions(std::move(questions)), _progress(std::move(progress)) {
    setObjectName(QStringLiteral("learn-quiz-") + _key);
    const LearnStyle& s = LearnStyle::of(this);
    // The quiz's own column, stretched to the width it is given; the outer box carries the lesson.
    auto* quiz = new QWidget;
    quiz->setObjectName(QStringLiteral("learn-quiz"));
    learnColumn(this)->addWidget(quiz);
    _layout = learnColumn(quiz);
    _heading = new VlHeading(QStringLiteral("小测验 · %1 题").arg(_questions.size()), s.heading);
    _layout->addWidget(_heading);
    learnGap(_layout, s.s2);
    _layout->addWidget(learnText(QStringLiteral("点一个选项就会讲为什么；全部答完交卷，记下你的最好成绩。"), s.small, &VlPalette::muted));
    learnGap(_layout, s.s12);
    _cardsBox = new QWidget;
    learnColumn(_cardsBox, s.s12);
    _layout->addWidget(_cardsBox);
    learnGap(_layout, s.s12);
    // The order matters: clear gives _picks one empty entry per question, rebuildCards makes the
    // cards from them, and restore then fills in the last attempt on cards that exist. clear also
    // adds the first footer, which lands under _cardsBox because that is already in the layout.
    clear();
    rebuildCards();
    restore();
}

void LearnQuiz::setQuiz(const QString& lessonKey, const QList<LearnQuestion>& questions, const LearnProgress& progress) {
    // The picks are checked against the new questions, not the ones held. If a question with pick
    // 3 shrinks from four options to three, the pick has no option left and the quiz starts over.
    const bool same = lessonKey == _key && questions.size() == _questions.size() && picksFit(questions);
    // Read again unchanged (the lesson marked read meanwhile): the cards stay, and the focus on them.
    const bool unchanged = same && questions == _questions && progress.lastAttempt == _progress.lastAttempt &&
                           progress.quizBest == _progress.quizBest;
    // Taken over even when nothing is redrawn, so the stored progress is the newest one. The
    // comparison above needs the old value and must come first.
    _progress = progress;
    if (unchanged) return;
    _key = lessonKey;
    _questions = questions;
    setObjectName(QStringLiteral("learn-quiz-") + _key);
    _heading->setText(QStringLiteral("小测验 · %1 题").arg(_questions.size()));
    // The cards are redrawn with the picks they had. The footer is left as it is, because it
    // depends on picks and result, which do not change here.
    if (same) {
        rebuildCards();
        return;
    }
    // A cancelled submit returns without touching the widget's state, so _submitting has to be
    // lowered here; otherwise the next hand-in would be refused and its button stay disabled.
    _handIn.cancel();
    _submitting = false;
    clear();
    rebuildCards();
    restore();
}

// Checks only the upper bound and only as far as both lists reach; setQuiz compares the number of
// questions itself. Unanswered questions always fit.
bool LearnQuiz::picksFit(const QList<LearnQuestion>& questions) const {
    for (int i = 0; i < _picks.size() && i < questions.size(); ++i)
        if (_picks[i] && *_picks[i] >= questions[i].options.size()) return false;
    return true;
}

// Replaces all cards, drawing each with its stored pick. Each callback carries the card's index,
// which must stay the index into _questions and _picks.
void LearnQuiz::rebuildCards() {
    for (LearnQuestionCard* card : std::as_const(_cards)) learnDiscard(card);
    _cards.clear();
    for (int i = 0; i < _questions.size(); ++i) {
        auto* card = new LearnQuestionCard(i, _questions[i], _picks.value(i), [this, i](int option) { pick(i, option); });
        _cards.append(card);
        _cardsBox->layout()->addWidget(card);
        // Shown now, not a turn later: until then the quiz would be short by its cards, and the
        // lesson's scroll view, clamping to it, would throw the reader up the page.
        card->show();
    }
}

// Back to an unanswered quiz. _progress and _submitting are left alone. When setQuiz calls this,
// _cards still holds the previous lesson's cards, which rebuildCards replaces right after.
void LearnQuiz::clear() {
    _picks = QList<std::optional<int>>(_questions.size());
    _result.reset();
    _restored = false;
    _stamp.reset();
    _error.reset();
    for (LearnQuestionCard* card : _cards) card->setPick(std::nullopt);
    rebuildFooter();
}

// Brings back the last attempt whole or not at all. Every pick is checked before the first is
// applied: picks 0, 2, 5 with only four options in the third question restore nothing, rather than
// leaving two questions answered.
void LearnQuiz::restore() {
    const std::optional<LearnAttempt>& attempt = _progress.lastAttempt;
    if (!attempt || attempt->picks.size() != _questions.size()) return;
    for (int i = 0; i < _questions.size(); ++i)
        if (attempt->picks[i] < 0 || attempt->picks[i] >= _questions[i].options.size()) return;
    for (int i = 0; i < _questions.size(); ++i) {
        _picks[i] = attempt->picks[i];
        if (i < _cards.size()) _cards[i]->setPick(_picks[i]);
    }
    // The score is the one stored with the attempt, not counted again from the picks; the best
    // comes from the progress.
    _result = LearnQuizResult{attempt->correct, attempt->total, _progress.quizBest};
    _restored = true;
    _stamp = attempt->at;
    rebuildFooter();
}

// The first pick stands: an index out of range or a question already answered is ignored. The pick
// is stored before the footer is rebuilt, since the footer counts the open questions from _picks.
void LearnQuiz::pick(int question, int option) {
    if (question < 0 || question >= _picks.size() || _picks[question]) return;
    _picks[question] = option;
    _cards[question]->setPick(option);
    rebuildFooter();
}

// With no questions this is true, as all_of is for an empty range.
bool LearnQuiz::allPicked() const {
    return std::all_of(_picks.begin(), _picks.end(), [](const std::optional<int>& p) { return p.has_value(); });
}

namespace {

// The lesson's title as the course names it, else its key.
QString lessonTitle(const QString& key) {
    if (const LearnCourse* course = appContainer().read(learnCourseProvider).valueOrNull())
        if (const std::optional<LearnLessonItem> item = course->lessonByKey(key)) return item->title;
    return key;
}

// The retry after the quiz has been left. Its parameters are taken by value so that they live in
// the coroutine's frame and nothing refers to the widget. The result is dropped because no quiz is
// there to show it.
QCoro::Task<void> sendQuiz(std::shared_ptr<LearnActions> actions, QString key, QList<int> answers) {
    QCoro::Task<LearnQuizResult> sent = actions->submitQuiz(key, answers);
    co_await std::move(sent);
}

}  // namespace

// Hands in once: a second call during the wait ends at the _submitting check. The footer is
// rebuilt before the wait, so the button shows its busy label and is disabled.
QCoro::Task<void> LearnQuiz::submit() {
    if (!allPicked() || _submitting) co_return;
    _submitting = true;
    _error.reset();
    rebuildFooter();
    QList<int> answers;
    for (const auto& p : _picks) answers.append(*p);
    // From here to the wait, all that the cancelled branch needs is copied into locals, because
    // the quiz may be gone when the coroutine resumes. The host is held in a QPointer, which turns
    // null if the host is deleted.
    const CancelToken task = _handIn.token();
    const QPointer<VlSnackbarHost> host = VlSnackbarHost::of(this);
    const QString key = _key;
    const WriteAct act = writes::submitQuiz(lessonTitle(key));
    const auto actions = appContainer().read(learnActionsProvider);
    // The attempt the server held before: after a lost answer, a different one with these answers is this one.
    const LearnLesson* shown = appContainer().read(learnLessonProvider(key)).valueOrNull();
    const std::optional<LearnAttempt> before = shown ? shown->progress.lastAttempt : std::nullopt;
    std::optional<LearnQuizResult> result;
    std::optional<QString> error;
    std::exception_ptr failure;
    try {
        result = co_await actions->submitQuiz(_key, answers);
    } catch (...) {
        // Kept as an exception_ptr because it is passed on after the handler has ended.
        failure = std::current_exception();
        error = failureMessage(failure);
    }
    // This check must come before any use of a member: a cancelled token can mean that the widget
    // no longer exists.
    if (task->isCancelled()) {
        // The lesson was left: what came of the answers is told where the trainee is, and a failure
        // keeps them for 重试.
        VlWrite again = [actions, key, answers] { return sendQuiz(actions, key, answers); };
        WriteReadBack readBack = [actions, key, answers, before] { return actions->quizHeld(key, answers, before); };
        // Called for success as well as failure; failure is null when the answers went through.
        fireAndForget(vlTellWrite(host, act, failure, std::move(again), std::move(readBack)), QStringLiteral("tell a quiz"));
        co_return;
    }
    // A fresh result clears the restored mark and its time, so the result bar leaves out the line
    // about the last attempt. After a failure _result stays empty, and the footer offers the
    // button again with the error under it.
    if (result) {
        _result = result;
        _restored = false;
        _stamp.reset();
    }
    _error = error;
    _submitting = false;
    rebuildFooter();
    // The result is taller than the button it replaces: once laid out, the page shows it whole.
    if (result) QMetaObject::invokeMethod(this, [this] { showFooterWhole(); }, Qt::QueuedConnection);
}

// Looks for the nearest scroll area above the quiz, and does nothing if there is none. It runs
// from the event queue, so it uses whatever footer is current by then.
void LearnQuiz::showFooterWhole() {
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(_footer, 0, 0);
            return;
        }
}

// Does not call restore, so the attempt just cleared does not come back; _progress still holds it.
void LearnQuiz::reset() {
    clear();
}

// Needs _result to be set. With 3 of 5 right and a best of 4 the line reads 答对 3 / 5（最好 4）, and
// the hint below is given the 2 wrong ones. A full score has no hint.
QWidget* LearnQuiz::resultBar() {
    const LearnStyle& s = LearnStyle::of(this);
    auto* card = new VlCard(true);
    card->setObjectName(QStringLiteral("learn-quiz-result"));
    auto* column = learnColumn(card, s.s2);
    column->setContentsMargins(s.s12, s.s12, s.s12, s.s12);
    QString score = QStringLiteral("答对 %1 / %2").arg(_result->correct).arg(_result->total);
    if (_result->best) score += QStringLiteral("（最好 %1）").arg(*_result->best);
    auto* again = new VlButton(VlButtonVariant::tertiary, QStringLiteral("再做一遍"));
    again->setObjectName(QStringLiteral("learn-quiz-again"));
    again->setTapTarget(true);
    connect(again, &QAbstractButton::clicked, this, &LearnQuiz::reset);
    // Centred beside the button, the score's line stands on the button's baseline; short of room
    // the button goes under it.
    column->addWidget(learnWrap({learnText(score, vlFigureFont({15, 600}), &VlPalette::accent, QStringLiteral("learn-quiz-score")), again},
                                s.s12, s.s4, true));
    if (_result->total - _result->correct > 0)
        column->addWidget(learnText(learnQuizReviewHint(_result->total - _result->correct), s.smallProse, &VlPalette::muted,
                                    QStringLiteral("learn-quiz-review-hint")));
    if (_restored)
        column->addWidget(learnText(learnLastAttemptLabel(_stamp), s.small, &VlPalette::faint, QStringLiteral("learn-quiz-last-attempt")));
    return card;
}

// Rebuilt whole after each change of state. The buttons that lead here sit in the footer being
// discarded, so they must outlast their own click handler.
void LearnQuiz::rebuildFooter() {
    const LearnStyle& s = LearnStyle::of(this);
    learnDiscard(_footer);
    _footer = new QWidget;
    auto* column = learnColumn(_footer, s.s4);
    // The result is tested first because the picks are still complete after a hand-in; the other
    // way round the submit button would stay.
    if (_result) {
        column->addWidget(resultBar());
    } else if (allPicked()) {
        auto* submitButton = new VlButton(VlButtonVariant::tonal, _submitting ? QStringLiteral("交卷中…") : QStringLiteral("交卷"));
        submitButton->setObjectName(QStringLiteral("learn-quiz-submit"));
        submitButton->setTapTarget(true);
        submitButton->setEnabled(!_submitting);
        connect(submitButton, &QAbstractButton::clicked, this, [this] { fireAndForget(submit(), QStringLiteral("hand in a quiz")); });
        column->addWidget(submitButton, 0, Qt::AlignLeft);
        if (_error)
            column->addWidget(learnText(QStringLiteral("交卷没成功：") + *_error, s.small, &VlPalette::muted, QStringLiteral("learn-quiz-error")));
    } else {
        // Counts the empty entries: five questions with two answered leave 3.
        const int left = static_cast<int>(std::count(_picks.begin(), _picks.end(), std::nullopt));
        column->addWidget(learnText(QStringLiteral("还有 %1 题没答").arg(left), s.small, &VlPalette::faint, QStringLiteral("learn-quiz-left")));
    }
    _layout->addWidget(_footer);
    // Adding a widget to a layout shows it only in a later event, so it is shown here to count in
    // the height at once, like the cards.
    _footer->show();
}

}  // namespace vl
