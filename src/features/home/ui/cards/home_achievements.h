#pragma once
// The achievement card of the home page (count, next achievement, streak hint, progress bar and a
// shelf of medals), the medal and its node dots, and the sheet that lists every series.

#include "core/state/provider_container.h"
#include "features/home/model/achievements.h"
#include "features/training/model/daily_question.h"
#include "features/training/model/session_record.h"

#include <QDateTime>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

// The daily streak line; none when there is nothing to say.
std::optional<QString> streakLine(std::optional<int> daysAgo, const std::optional<DailyStreak>& streak);
// Days since the first counted, finished game of the list that has a readable stamp.
std::optional<int> lastGamesDaysAgo(const QList<SessionRecord>& records, const QDateTime& now);
QString nextLine(const AchievementBook::Next& next);
// "4 / 10" with spaces that never break, so a wrapped line keeps the count whole.
QString achievementTally(int done, int of);
// Row sizes of `slots` medals at most `perRow` a row, spread evenly.
QList<int> shelfRowsOf(int count, int perRow);
// "拿到于 " and the stamp up to its first space (all of it without one, nothing when absent).
QString earnedLine(const std::optional<QString>& earnedAt);
// Where a series' practice leads; none for an empty action.
std::optional<QString> trainLocationFor(const AchievementSeries& series);

// A round medal: lit in the accent with a soft shadow, else outlined and dim.
class AchievementMedal : public QWidget {
    Q_OBJECT
public:
    AchievementMedal(const QString& icon, bool lit, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _icon;
    bool _lit;
};

// A row of `total` dots, the first `earned` filled.
class AchievementNodes : public QWidget {
    Q_OBJECT
public:
    AchievementNodes(int earned, int total, int dot, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _earned, _total, _dot;
};

// Shown only while a book with achievements is loaded; a tap opens the sheet.
class AchievementStrip : public QWidget {
    Q_OBJECT
public:
    explicit AchievementStrip(QWidget* parent = nullptr);

private:
    void rebuild();

    Subscription _book, _daily, _history;
};

QCoro::Task<void> showAchievementSheet(QWidget* context, AchievementBook book);

}  // namespace vl
