#pragma once
// The season leaderboard: the card with the top of the board and the user's own standing, the
// row tile, and the sheet with the whole board (a table on wide sheets).

#include "core/state/provider_container.h"
#include "features/home/model/leaderboard.h"

#include <QWidget>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

// The user's own standing in one sentence.
QString leaderMeLine(const Leaderboard& board);
// "+3", "0", "-2".
QString leaderSigned(int n);

// One player: rank, name (and a detail line unless compact), net wins.
QWidget* leaderRowTile(const LeaderRow& row, bool compact, bool large);

// Shows nothing until the board has loaded; a tap opens the sheet.
class LeaderboardCard : public QWidget {
    Q_OBJECT
public:
    explicit LeaderboardCard(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    int rowCount() const;
    void showRowsForWindow();
    void show(int rows);

    Subscription _board;
    std::optional<Leaderboard> _shown;
    std::exception_ptr _failure;  // the read's failure, while there is no board
    bool _retrying = false;
    int _rows = -1;
};

QCoro::Task<void> showLeaderboardSheet(QWidget* context, Leaderboard board);

}  // namespace vl
