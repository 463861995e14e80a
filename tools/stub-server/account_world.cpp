/*
 * Turns an account's name into a seed and a short tag, and derives everything else from those two.
 * The shared accounts leave of() early with both at their defaults; the other methods test
 * shared() and then give the fixture value unchanged.
 */
#include "account_world.h"

#include "past_games.h"

namespace vl::stub {

namespace {

constexpr int kSharedGrant = 20;

}  // namespace

AccountWorld AccountWorld::of(const QString& user) {
    AccountWorld world;
    if (user.isEmpty() || user == QLatin1String(kUsualAccount) || user == QLatin1String(kUnnamedAccount)) return world;
    world._seed = seedOf(QStringLiteral("account:") + user);
    // The low 16 bits as four zero-padded hex digits, 0xaf giving "00af"; never empty, so shared()
    // is false from here on.
    world._tag = QStringLiteral("%1").arg(world._seed & 0xffff, 4, 16, QLatin1Char('0'));
    return world;
}

AccountWorld AccountWorld::ofOwner(const QString& owner) {
    const QString prefix = QStringLiteral("user:");
    return of(owner.startsWith(prefix) ? owner.mid(prefix.size()) : QString());
}

QString AccountWorld::gameId(const QString& id) const { return shared() ? id : id + u'-' + _tag; }

QString AccountWorld::named(const QString& name) const {
    return shared() ? name : name + QStringLiteral(" · ") + _tag.toUpper();
}

nlohmann::ordered_json AccountWorld::strategies(const nlohmann::ordered_json& items) const {
    nlohmann::ordered_json own = items;
    if (shared() || !own.is_array()) return own;
    for (nlohmann::ordered_json& item : own) {
        if (!item.is_object() || item.value("source", "") == "builtin") continue;
        item["id"] = gameId(QString::fromStdString(item.value("id", ""))).toStdString();
        item["name"] = named(QString::fromStdString(item.value("name", ""))).toStdString();
    }
    return own;
}

QString AccountWorld::nickname() const {
    return shared() ? QStringLiteral("微信用户") : QStringLiteral("微信用户") + _tag.toUpper();
}

// Uses the bits above the tag's: 20 + 1 + (0 to 79) gives 21 to 100, never the shared 20.
int AccountWorld::openingGrant() const { return shared() ? kSharedGrant : kSharedGrant + 1 + int((_seed >> 16) % 80); }

}  // namespace vl::stub
