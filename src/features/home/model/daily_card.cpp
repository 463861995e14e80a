/*
 * Derives the daily card's state, button location and player line from the question, with sign-in
 * mattering only for the state.
 */
#include "features/home/model/daily_card.h"

#include "core/router/locations.h"

namespace vl {
namespace {

constexpr int kRankedPlayersMin = 3;

}  // namespace

DailyCardState dailyCardState(const DailyQuestion& question, bool signedIn) {
    // All three conditions must hold: a ranked player among only 2 who joined gets the crowd card
    // if the question is played, else the start card.
    if (signedIn && question.myRank && question.joined >= kRankedPlayersMin) return DailyCardState::ranked;
    return question.played ? DailyCardState::crowd : DailyCardState::start;
}

QString dailyCtaRoute(const DailyQuestion& question) {
    Json action = Json::object();
    if (question.played && question.sessionId) {
        action["session_id"] = question.sessionId->toStdString();
    } else {
        action["mode"] = question.mode.toStdString();
        action["daily"] = true;
    }
    return locationOf(QStringLiteral("/training"), trainingQuery(action));
}

QString dailyCrowdLine(const DailyQuestion& question) {
    if (question.joined > 0) return QStringLiteral("今天已有 ") + QString::number(question.joined) + QStringLiteral(" 人打了");
    return QStringLiteral("今天还没人上榜");
}

}  // namespace vl
