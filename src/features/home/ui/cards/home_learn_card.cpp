/*
 * Turns the state of the course into one tappable card on the home page. homeLearnCopy chooses the
 * texts and the target route from the course alone, without touching widgets, and homeLearnCard
 * wraps them in a card or stands in with a skeleton while there is no course yet.
 */
#include "features/home/ui/cards/home_learn_card.h"

#include "core/router/router_provider.h"
#include "design/feedback/vl_skeleton.h"
#include "design/theme/vl_icons.h"
#include "features/home/ui/home_style.h"
#include "features/home/ui/home_views.h"

namespace vl {
namespace {

// Widths of the two skeleton lines as shares of the full width, short above long like the card's
// caption and title.
constexpr qreal kSkeletonShort = 0.24;
constexpr qreal kSkeletonLong = 0.72;

// A stage counts as elective by its title or by a number below 1, and then shows no number. Stage
// 3 with an ordinary title gives "第 3 阶段".
QString stageLabel(const LearnStage& stage) {
    if (stage.title.startsWith(QStringLiteral("选修")) || stage.n < 1) return QStringLiteral("选修");
    return QStringLiteral("第 ") + QString::number(stage.n) + QStringLiteral(" 阶段");
}

QString lessonLocation(const QString& key) { return QStringLiteral("/learn/") + key; }

}  // namespace

HomeLearnCopy homeLearnCopy(const LearnCourse& course) {
    const std::optional<LearnCourse::Located> next = course.locate(course.next);
    // A key that could change the route is no lesson to open.
    if (!next || !isLearnLessonKey(next->lesson.key)) {
        // With 40 lessons in total and 32 ready, 8 are reported as still in the making. At 0 or
        // below, the text says the whole route is read.
        const int making = course.total - course.readyCount();
        return {QStringLiteral("已上线的课都学完了"),
                making > 0 ? QStringLiteral("另有 ") + QString::number(making) + QStringLiteral(" 课还在制作中，做好了会出现在学习路线里")
                           : QStringLiteral("路线上的课都读完了"),
                QStringLiteral("/learn"), false};
    }
    if (course.done > 0)
        return {QStringLiteral("接着学：") + stageLabel(next->stage) + QStringLiteral(" · ") + next->lesson.title,
                QStringLiteral("读完 ") + QString::number(course.done) + QStringLiteral(" / 共 ") + QString::number(course.total) + QStringLiteral(" 课"),
                lessonLocation(next->lesson.key), true};
    return {QStringLiteral("从第一课开始：") + next->lesson.title,
            QStringLiteral("从认识市场到自己的战法，一共 ") + QString::number(course.total) + QStringLiteral(" 课"), lessonLocation(next->lesson.key),
            true};
}

QWidget* homeLearnCard(const AsyncValue<LearnCourse>& value) {
    const HomeStyle& s = HomeStyle::of();
    const LearnCourse* course = value.valueOrNull();
    if (!course) {
        // Reached only without a value: a course that is present is shown even if a later read
        // failed.
        if (value.error()) return nullptr;
        auto* scope = new VlSkeletonScope;
        scope->setObjectName(QStringLiteral("home-learn-skeleton"));
        scope->setChild(new VlSkeletonCard({kSkeletonShort, kSkeletonLong}));
        return scope;
    }
    const HomeLearnCopy copy = homeLearnCopy(*course);
    auto* card = new HomeTapCard(QStringLiteral("home-learn-card"), [copy] {
        copy.lesson ? vlRouter().push(copy.location) : vlRouter().replace(copy.location);
    }, true);
    card->setAccessibleName(copy.title);
    auto* column = vlColumn(card, s.s4);
    column->setContentsMargins(s.s12, s.s12, s.s12, s.s12);
    auto* head = new QWidget;
    auto* row = vlRow(head);
    row->addWidget(vlText(QStringLiteral("学习路线"), s.small, &VlPalette::faint), 1);
    auto* chevron = new VlIconView(QStringLiteral("chevron_right"), s.iconLearnChevron);
    chevron->setColorRole(&VlPalette::faint);
    row->addWidget(chevron);
    column->addWidget(head);
    column->addWidget(vlText(copy.title, s.heading, &VlPalette::text, QStringLiteral("home-learn-title")));
    VlTextLabel* detail = vlText(copy.detail, s.small, &VlPalette::faint, QStringLiteral("home-learn-detail"));
    detail->setLineHeight(s.detailLineHeight);
    column->addWidget(detail);
    // Presses on the labels and the chevron have to reach the card itself. The search is recursive
    // but finds only widgets that exist now, so this must stay after the last child is added.
    for (QWidget* child : card->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    return card;
}

}  // namespace vl
