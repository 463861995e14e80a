#pragma once
// The views inside the profile page's sections. Each takes the part of the profile it shows and
// the window facts it was built for; the page decides which sections exist and in which order.

#include "features/profile/model/train_profile.h"
#include "features/profile/ui/profile_layout.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

// The habit verdict sections "要改的", "做得好的" and "还看不出", in this order, those that exist.
struct ProfileHabitSection {
    QString anchor;  // "warn", "good" or "unclear"
    QWidget* card = nullptr;
};
QList<ProfileHabitSection> profileHabitSections(const QList<Habit>& habits, ProfileFit fit,
                                                const std::shared_ptr<ProfileMemory>& memory);

// The tables of the habits section.
QWidget* profileReasonGrid(const QList<ReasonStat>& rows, ProfileFit fit);
QWidget* profileExitReasonGrid(const QList<ExitReasonStat>& rows, ProfileFit fit);
QWidget* profileGoalGrid(const QList<GoalStat>& rows);
QWidget* profilePatternTable(const QList<PatternStat>& rows);
QWidget* profileModeTable(const QList<ModeStat>& rows);

// A table row: the label and the excess share what the fixed cells leave; below 336 px (times the
// text scale) the row breaks into three lines.
class ProfileTableRow : public QWidget {
    Q_OBJECT
public:
    ProfileTableRow(QWidget* label, const QList<QPair<int, QWidget*>>& cells, QWidget* excess, QWidget* parent = nullptr);
    bool stacked(int width) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int place(int width, bool apply) const;
    QWidget* _label;
    QList<QPair<int, QWidget*>> _cells;
    QWidget* _excess;
};

// The result block of "你的成绩" and the notes at the end of "你的操作习惯".
QWidget* profileNotEnough(const TrainProfile& profile);
QWidget* profileTrend(const QList<double>& trend);
QWidget* profileOverall(const TrainProfile& profile, const QString& verdict);
QWidget* profileRedraws(const TrainRedraws& redraws);
QWidget* profileQuestionSplit(const QuestionSplit& split);
QWidget* profileStatsLink(ProfileFit fit);
// Watches the notes; shows nothing while they load, when they failed or when there are none.
QWidget* profileNoteList();
QWidget* profileNoteTile(const TrainNote& note);
QWidget* profileSkeleton(ProfileFit fit);

// The ability block.
QWidget* profileAbility(const TrainAbility& ability);
QWidget* profileAbilityItems(const TrainAbility& ability, const std::shared_ptr<ProfileMemory>& memory);

// The cards of "下一步练什么", "你和上个月的自己", "按形态的能力表" and "你的每一局".
QWidget* profileNext(const NextStep& next, ProfileFit fit);
QWidget* profileProgress(const ProfileImprovement& improvement, const QHash<QString, QString>& names);
QWidget* profileSkill(const QList<SkillRow>& rows, std::optional<int> minimum, const QHash<QString, PatternStat>& stats);
QWidget* profileOpsCards(const QList<OpsCard>& cards, ProfileFit fit, const std::shared_ptr<ProfileMemory>& memory);
QWidget* profileOpsCard(const OpsCard& card);

// The family filter and the cards that stand in for a family's body.
QWidget* profileFamilyBar(const QList<ProfileFamily>& families, const QString& selection,
                          std::function<void(const QString&)> select);
QWidget* profileFamilyBarSkeleton();
// Both pull to `refresh`, as the body they stand in for does.
QWidget* profileFamilyClosed(const ProfileFamily& family, std::function<QCoro::Task<void>()> refresh);
QWidget* profileFamilyEmpty(const ProfileFamily& family, std::function<QCoro::Task<void>()> refresh);

}  // namespace vl
