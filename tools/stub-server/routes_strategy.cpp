// The strategy API as a small store: the list starts from a fixture, and create, patch and
// archive change it until the next reset. Examples differ per strategy: each built-in one comes
// with its own condition, examples and ruler, the fixture's own strategy with a ruler that cannot be drawn, and strategies
// made here with their condition and no examples yet. Every answer names its strategy. A strategy's
// record counts the asker's own games played with it. Each trainee has a list of its own, started
// from the fixture: what one account makes, changes or archives never shows under another.

#include "stub_routes.h"
#include "stub_sessions.h"

#include <QHash>
#include <QString>
#include <memory>

using vl::stub::Json;
using vl::stub::Reply;
using vl::stub::Request;

namespace {

struct StrategyStore {
    Json items = Json::array();
    Json minimum;
    int created = 0;

    void load(const Json& book) {
        items = book.value("items", Json::array());
        minimum = book.value("strategy_min_n", Json());
        created = 0;
    }
    Json* find(const std::string& id) {
        for (Json& item : items)
            if (item.value("id", "") == id) return &item;
        return nullptr;
    }
    Json book() const { return Json{{"strategy_min_n", minimum}, {"items", items}}; }
};

// Every trainee's own store, by whose games a request sees.
struct StrategyStores {
    Json fixture;
    QHash<QString, StrategyStore> byOwner;

    StrategyStore& of(const Request& request) {
        const QString owner = vl::stub::askerOf(request).owner();
        if (!byOwner.contains(owner)) {
            Json own = fixture;
            own["items"] = vl::stub::AccountWorld::ofOwner(owner).strategies(fixture.value("items", Json::array()));
            byOwner[owner].load(own);
        }
        return byOwner[owner];
    }
};

// The written members of a create or patch body, onto `item`.
void applyDraft(Json& item, const Json& body) {
    for (const char* key : {"name", "memo", "spec"})
        if (body.is_object() && body.contains(key)) item[key] = body[key];
}

// A built-in strategy's own examples: the first one's in the examples fixture, every other one's in
// a fixture named after it; null for one without.
Json ownExamples(const vl::stub::Routes& server, const std::string& id) {
    if (id == "builtin-turtle") return server.loadFixture("train/strategy_examples.json");
    try {
        return server.loadFixture(QStringLiteral("train/strategy_examples_%1.json").arg(QString::fromStdString(id)));
    } catch (const std::exception&) {
        return nullptr;
    }
}

Json examplesOf(const vl::stub::Routes& server, const std::string& id, const Json* item) {
    const Json strategy{{"id", id}, {"name", item ? item->value("name", "") : ""}};
    if (id == "s-demo-7" || id.rfind("s-demo-7-", 0) == 0) {
        Json out = server.loadFixture("train/strategy_examples.json");
        out["strategy"] = strategy;
        out["ruler"] = Json{{"bars", Json::array({Json{{"c", 10.2}}})}, {"entry_i", 0}};
        return out;
    }
    if (item && item->value("source", "") == "builtin") {
        if (Json out = ownExamples(server, id); out.is_object()) {
            out["strategy"] = strategy;
            return out;
        }
    }
    // A strategy of the trainee's own, or a built-in one never found in history: a condition and a
    // note, no examples yet.
    return Json{{"strategy", strategy}, {"cond", item ? item->value("memo", "") : ""}, {"note", "这套规则还没在历史上找到例子"},
                {"examples", Json::array()}};
}

}  // namespace

VL_STUB_ROUTES(strategy) {
    auto stores = std::make_shared<StrategyStores>();
    stores->fixture = server.loadFixture("train/strategies.json");
    server.onReset([stores, &server] { *stores = StrategyStores{server.loadFixture("train/strategies.json"), {}}; });

    server.get("/api/train/strategies", [stores](const Request& request) {
        Json book = stores->of(request).book();
        vl::stub::putStrategyFigures(book, vl::stub::sessionSimulator().finishedGames(vl::stub::askerOf(request)));
        return Reply::ok(book);
    });
    server.post("/api/train/strategies", [stores](const Request& request) {
        StrategyStore* store = &stores->of(request);
        const QString id = QStringLiteral("s-new-%1").arg(++store->created);
        const vl::stub::AccountWorld world = vl::stub::AccountWorld::ofOwner(vl::stub::askerOf(request).owner());
        Json item = Json{{"id", world.gameId(id).toStdString()}, {"name", ""}, {"memo", ""}, {"source", "user"}};
        applyDraft(item, request.json());
        store->items.push_back(item);
        return Reply::ok({{"item", item}});
    });
    server.patch("/api/train/strategies/:id", [stores](const Request& request) {
        Json* item = stores->of(request).find(request.param("id").toStdString());
        if (!item || item->value("source", "") == "builtin") return Reply::error(404, "没有这个战法");
        applyDraft(*item, request.json());
        return Reply::ok(*item);
    });
    server.post("/api/train/strategies/:id/archive", [stores](const Request& request) {
        StrategyStore* store = &stores->of(request);
        const std::string id = request.param("id").toStdString();
        Json kept = Json::array();
        for (const Json& item : store->items)
            if (item.value("id", "") != id) kept.push_back(item);
        if (kept.size() == store->items.size()) return Reply::error(404, "没有这个战法");
        store->items = kept;
        return Reply::ok({{"archived", true}});
    });
    server.get("/api/train/strategies/:id/examples", [stores, &server](const Request& request) {
        const std::string id = request.param("id").toStdString();
        return Reply::ok(examplesOf(server, id, stores->of(request).find(id)));
    });
    server.fixture("GET", "/api/train/strategies/:id/practice", "train/strategy_practice.json");
    server.fixture("GET", "/api/train/strategy-blocks", "train/strategy_blocks.json");
}
