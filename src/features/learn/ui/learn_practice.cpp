/*
 * Builds the closing part of a lesson page: the card that sends the reader to a practice session
 * and the links to the neighbouring lessons. The card works out its target and button caption from
 * the practice's action and leaves the button out if either is missing. LearnLessonNav holds up to
 * two NavCards in a grid and moves them between a stacked and a side-by-side arrangement as the
 * window's size class changes. Practice is pushed onto the router, while a neighbouring lesson
 * replaces the current one.
 */
#include "features/learn/ui/learn_practice.h"

#include "core/router/router_provider.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_card.h"
#include "design/layout/vl_layout.h"
#include "design/nav/vl_heading.h"
#include "design/theme/vl_icons.h"
#include "features/learn/state/learn_locations.h"
#include "features/learn/state/learn_texts.h"
#include "features/learn/ui/learn_style.h"
#include "features/learn/ui/learn_widgets.h"

#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>

namespace vl {
namespace {

// The order decides. The practice's own condition wins if it has both a route and a text;
// otherwise any practice that can be opened gets the general rule; without a location there is no
// line at all.
std::optional<QString> ruleLine(const LearnPractice& practice, bool hasLocation) {
    if (practice.hasRoute() && !practice.doneWhen.isEmpty()) return QStringLiteral("怎样算练过：") + practice.doneWhen;
    if (hasLocation) return QStringLiteral("怎样算练过：走过至少一根且下过单，或者走到头");
    return std::nullopt;
}

// A boxed link to the previous or next lesson. The arrow sits on the outer edge, left for back and
// right for forward, and a forward card aligns its text to the right to meet it.
class NavCard : public LearnTapRow {
public:
    NavCard(const QString& caption, const LearnRef& lesson, bool forward)
        : LearnTapRow(tapFor(lesson)) {
        const LearnStyle& s = LearnStyle::of(this);
        setAccessibleName(caption + QStringLiteral("：") + lesson.title);
        auto* row = learnRow(this, s.s8);
        row->setContentsMargins(s.s12, s.s12, s.s12, s.s12);
        auto* arrow = new VlIconView(forward ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), s.iconMedium);
        arrow->setColorRole(&VlPalette::faint);
        auto* texts = new QWidget;
        auto* column = learnColumn(texts, s.s2);
        auto* captionLabel = learnText(caption, s.small, &VlPalette::faint);
        auto* title = learnText(lesson.title, s.label, &VlPalette::text);
        if (forward) {
            captionLabel->setAlignment(Qt::AlignRight);
            title->setAlignment(Qt::AlignRight);
        }
        column->addWidget(captionLabel);
        column->addWidget(title);
        if (!forward) row->addWidget(arrow);
        row->addWidget(texts, 1);
        if (forward) row->addWidget(arrow);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const LearnStyle& s = LearnStyle::of(this);
        QPainter p(this);
        learnPaintBox(p, rect(), s.radius, s.surface, s.border);
        // A widget can have only one active painter, so this one is closed before the base class
        // paints over the box.
        p.end();
        LearnTapRow::paintEvent(event);
    }

private:
    // Static because it runs while the base class is being constructed, before this object's own
    // part exists. A key without a location gives a null tap.
    static std::function<void()> tapFor(const LearnRef& lesson) {
        const std::optional<QString> location = learnLessonLocation(lesson.key);
        if (!location) return nullptr;
        // Replacing instead of pushing keeps the history flat: after paging through several
        // lessons, going back leaves the lessons instead of stepping through each one again.
        return [location] { vlRouter().replace(*location); };
    }
};

}  // namespace

LearnPracticeCard::LearnPracticeCard(const LearnPractice& practice, bool practised, const QString& lessonKey, QWidget* parent)
    : QWidget(parent) {
    const LearnStyle& s = LearnStyle::of(this);
    setObjectName(QStringLiteral("learn-practice"));
    auto* outer = learnColumn(this);
    auto* card = new VlCard;
    outer->addWidget(card);
    auto* column = learnColumn(card);
    column->setContentsMargins(s.s16, s.s16, s.s16, s.s16);
    column->addWidget(new VlHeading(QStringLiteral("练一局"), s.heading));
    if (!practice.label.isEmpty()) {
        learnGap(column, s.s4);
        column->addWidget(learnText(practice.label, s.questionText, &VlPalette::text));
    }
    const std::optional<QString> location = learnPracticeLocation(practice.action, lessonKey);
    // The location is worked out before the rule because the general rule applies only to a
    // practice that can be opened.
    if (const auto rule = ruleLine(practice, location.has_value())) {
        learnGap(column, s.s2);
        column->addWidget(learnText(*rule, s.smallProse, &VlPalette::muted, QStringLiteral("learn-practice-rule")));
    }
    if (practised) {
        learnGap(column, s.s4);
        auto* done = new QWidget;
        auto* row = learnRow(done, s.s2);
        auto* icon = new VlIconView(QStringLiteral("check_circle"), s.iconSmall);
        icon->setColorRole(&VlPalette::accent);
        row->addWidget(icon);
        row->addWidget(learnText(QStringLiteral("已经练过"), s.small, &VlPalette::text));
        row->addStretch();
        column->addWidget(done);
    }
    learnGap(column, s.s12);
    const std::optional<QString> caption = learnPracticeButton(practice.action);
    // Needs both a place to go and a caption for it. If either is missing the card still shows its
    // label, its rule and the note at the bottom, just without a button.
    if (location && caption) {
        auto* go = new VlButton(VlButtonVariant::focus, *caption);
        go->setObjectName(QStringLiteral("learn-practice-go"));
        go->setTapTarget(true);
        // The target is copied into the handler, since the local location is gone by the time of a
        // press.
        connect(go, &QAbstractButton::clicked, go, [target = *location] { vlRouter().push(target); });
        column->addWidget(go, 0, Qt::AlignLeft);
    }
    learnGap(column, s.s4);
    column->addWidget(learnText(QStringLiteral("模拟练习，不构成投资建议"), s.small, &VlPalette::faint));
}

// Either neighbour may be absent, as at the ends of the course, so the cards go into a list and
// arrange works from its size.
LearnLessonNav::LearnLessonNav(const std::optional<LearnRef>& prev, const std::optional<LearnRef>& next, QWidget* parent)
    : QWidget(parent) {
    const LearnStyle& s = LearnStyle::of(this);
    _grid = new QGridLayout(this);
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(s.s8);
    if (prev) {
        _cards.append(new NavCard(QStringLiteral("上一课"), *prev, false));
        _cards.last()->setObjectName(QStringLiteral("learn-prev"));
    }
    if (next) {
        _cards.append(new NavCard(QStringLiteral("下一课"), *next, true));
        _cards.last()->setObjectName(QStringLiteral("learn-next"));
    }
    _stacked = true;
    arrange();
}

// Takes the cards out of the grid and puts them back in their new cells; removing a widget from a
// layout does not delete it. Fewer than two cards count as stacked, so a single card takes the
// full width at any window size.
void LearnLessonNav::arrange() {
    const bool stacked = _cards.size() < 2 || VlLayout::of(this).sizeClass == VlSizeClass::compact;
    for (QWidget* card : _cards) _grid->removeWidget(card);
    for (int i = 0; i < _cards.size(); ++i) {
        // Side by side the two share the width equally whatever their titles: a card's own width
        // would give a long title the larger part.
        QSizePolicy policy = _cards[i]->sizePolicy();
        policy.setHorizontalPolicy(stacked ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        _cards[i]->setSizePolicy(policy);
        if (stacked)
            _grid->addWidget(_cards[i], i, 0);
        else
            _grid->addWidget(_cards[i], 0, i);
    }
    // Equal stretch together with the ignored card widths splits the row in half: 408 px with an 8
    // px gap gives 200 px each. Both values return to 0 when stacked, or the empty second column
    // would keep claiming half the width.
    _grid->setColumnStretch(1, stacked ? 0 : 1);
    _grid->setColumnStretch(0, stacked ? 0 : 1);
    _stacked = stacked;
}

void LearnLessonNav::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Must stay the same test as in arrange. If the two differed, _stacked would never match and
    // the cards would be laid out again on each resize.
    const bool stacked = _cards.size() < 2 || VlLayout::of(this).sizeClass == VlSizeClass::compact;
    if (stacked != _stacked) arrange();
}

}  // namespace vl
