#pragma once
// Each account's own world on this server: the ids of its games, the stretches (and so the
// instruments and figures) they deal, its wallet's opening grant, its strategies, its saved report
// and its nickname are derived from the account's name, so that two accounts never share a name, an
// id or a figure, and anything of one account showing under another reads as the other's. Guests
// and the stub's usual account (and a token naming no account) live in the shared world, which is the
// fixtures as they stand.

#include <QString>
#include <nlohmann/json.hpp>

namespace vl::stub {

class AccountWorld {
public:
    // The account the stub's sign-in approves when none is named, and that tests' tokens name.
    static constexpr const char* kUsualAccount = "stub-user";
    // Who a bearer token that names no account stands for.
    static constexpr const char* kUnnamedAccount = "anyone";

    // The world of `user` (empty for a guest).
    static AccountWorld of(const QString& user);
    // The world of an owner as the session simulator keys it ("user:NAME" or "guest:ID").
    static AccountWorld ofOwner(const QString& owner);

    bool shared() const { return _tag.isEmpty(); }
    // Four hex digits from the account's name; empty in the shared world.
    const QString& tag() const { return _tag; }
    // A fixture's or a counter's game id, made this world's own: "s-demo-1" → "s-demo-1-7f3a".
    QString gameId(const QString& id) const;
    // A name the fixtures give, made this world's own: "我的回踩单" → "我的回踩单 · 7F3A".
    QString named(const QString& name) const;
    // A strategy list ({"id", "name", "source"} items) as this world has it: the trainee's own
    // strategies under this world's ids and names; the built-in ones are everyone's.
    nlohmann::ordered_json strategies(const nlohmann::ordered_json& items) const;
    // What the boards call a signed-in trainee of this world.
    QString nickname() const;
    // What the wallet holds before any game paid into it.
    int openingGrant() const;
    // Mixed into every game's stretch, so this world deals its own even when games are fixed.
    quint64 seed() const { return _seed; }

private:
    QString _tag;
    quint64 _seed = 0;
};

}  // namespace vl::stub
