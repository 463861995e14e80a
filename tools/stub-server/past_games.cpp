/*
 * Turns a games fixture and a notes fixture into PastGame records, or makes up a plain list of a
 * given length. Notes are indexed by session id first, so each game finds its own by lookup.
 */
#include "past_games.h"

namespace vl::stub {

namespace {

QString textOf(const SimJson& value, const char* key) {
    const SimJson member = value.value(key, SimJson());
    return member.is_string() ? QString::fromStdString(member.get<std::string>()) : QString();
}

QDateTime timeOf(const SimJson& value, const char* key) {
    // A time without an offset is read as local before the conversion; a missing one gives an
    // invalid QDateTime.
    return QDateTime::fromString(textOf(value, key), Qt::ISODate).toUTC();
}

PastGame::End endOf(const QString& status) {
    if (status == u"active") return PastGame::End::going;
    if (status == u"abandoned") return PastGame::End::abandoned;
    // Any other status, even a missing one, counts as finished.
    return PastGame::End::finished;
}

}  // namespace

QList<PastGame> pastGamesFrom(const SimJson& games, const SimJson& notes) {
    QHash<QString, SimJson> noteOf;
    // When two notes name the same game, the later one wins.
    for (const SimJson& item : notes.value("items", SimJson::array()))
        noteOf.insert(textOf(item, "session_id"), item.value("note", SimJson()));
    QList<PastGame> out;
    for (const SimJson& item : games.value("items", SimJson::array())) {
        PastGame game;
        game.id = textOf(item, "session_id");
        game.open = item.value("open", SimJson::object());
        game.moves = item.value("moves", SimJson::array());
        game.end = endOf(textOf(item, "status"));
        game.createdAt = timeOf(item, "created_at");
        game.finishedAt =
            item.contains("finished_at") ? timeOf(item, "finished_at") : game.createdAt.addSecs(20 * 60);
        game.archived = item.value("archived", false);
        game.note = noteOf.value(game.id, SimJson());
        out << game;
    }
    return out;
}

QList<PastGame> plainPastGames(int n) {
    QList<PastGame> out;
    const QDateTime first(QDate(2026, 12, 1), QTime(6, 30), Qt::UTC);
    // Counts down to keep the list oldest first: for n = 3, h-row-3 starts at 06:30 and h-row-1 at
    // 06:32.
    for (int i = n; i >= 1; --i) {
        PastGame game;
        game.id = QStringLiteral("h-row-%1").arg(i);
        game.open = SimJson{{"mode", "blind_a"}};
        game.moves =
            SimJson::array({{{"steps", 3}}, {{"order", {{"side", "buy"}, {"pct", 0.5}}}}, {{"steps", 10}}});
        game.createdAt = first.addSecs(60 * (n - i));
        game.finishedAt = game.createdAt.addSecs(10 * 60);
        out << game;
    }
    return out;
}

quint64 seedOf(const QString& id) {
    quint64 hash = 1469598103934665603ULL;
    // The quint8 cast stops bytes above 127 from sign-extending where char is signed; the product
    // wraps modulo 2^64.
    for (const char byte : id.toUtf8()) hash = (hash ^ quint64(quint8(byte))) * 1099511628211ULL;
    return hash;
}

}  // namespace vl::stub
