#pragma once
// A deterministic training session that plays like the real server: one price path for every
// session, mode rules (short selling, T+1, lot size) from the modes catalogue, stop and take levels
// checked on every revealed bar, rule breaks refused with 422 and a reason, seeded starts, redraws
// and replays, minute views of a day. The same calls always give the same fills, so tests can
// assert exact prices.

#include <QHash>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace vl::stub {

using SimJson = nlohmann::ordered_json;

// What a call answers: the data of a success, or the status and detail of a refusal.
struct SimAnswer {
    int status = 200;
    SimJson body;  // data on success, detail otherwise

    static SimAnswer ok(SimJson data) { return {200, std::move(data)}; }
    static SimAnswer refused(int status, SimJson detail) { return {status, std::move(detail)}; }
};

struct SimMode {
    QString mode;
    QString label;
    bool ready = true;
    std::optional<QString> reason;
    bool allowShort = false;
};

class SessionSim {
public:
    static constexpr int kTotalBars = 60;
    static constexpr int kWarmupBars = 80;
    static constexpr double kInitialCash = 100000.0;

    // The modes catalogue ({"modes": [...]}) decides which modes exist and how they trade;
    // the strategies book ({"items": [...]}) names the strategies sessions echo.
    void setCatalogue(const SimJson& modes, const SimJson& strategies, const SimJson& patterns, const SimJson& goals);
    void reset();

    SimAnswer open(const SimJson& body);
    SimAnswer get(const QString& id) const;
    SimAnswer remove(const QString& id);
    SimAnswer step(const QString& id, const SimJson& body);
    SimAnswer order(const QString& id, const SimJson& body);
    SimAnswer bracket(const QString& id, const SimJson& body);
    SimAnswer finish(const QString& id);
    SimAnswer replay(const QString& id);
    SimAnswer saveNote(const QString& id, const SimJson& body);
    SimAnswer pin(const QString& id) const;
    SimAnswer archive(const QString& id, bool archived);
    SimAnswer intraday(const QString& id, int row) const;
    SimAnswer activeSession() const;
    // Test verb: moves an active session's cursor (bars revealed without checking levels).
    SimAnswer seek(const QString& id, int cursor);

    // One history row per session, newest first (the history area lists them with its own rows).
    SimJson historyRows() const;

    // The close of session bar `row` (warm-up bars have negative rows).
    static double closeOf(int row);

private:
    struct Session {
        QString mode;
        QString modeLabel;
        bool allowShort = false;
        int cursor = 0;
        bool finished = false;
        double cash = kInitialCash;
        double startEquity = kInitialCash;
        qint64 qty = 0;
        double avgCost = 0;
        qint64 boughtThisBar = 0;  // held back from selling under T+1
        SimJson fills = SimJson::array();
        std::optional<double> takeProfit;
        std::optional<double> stopLoss;
        SimJson note;
        bool archived = false;
        bool daily = false;
        std::optional<QString> pattern;
        std::optional<QString> goal;
        std::optional<QString> strategyId;
        std::optional<QString> replayOf;
        std::optional<int> redraws;
        SimJson seededEntry;
        SimJson openBody;
    };

    const SimMode* modeOf(const QString& mode) const;
    SimJson viewOf(const QString& id, const Session& s) const;
    SimJson strategyOf(const QString& id) const;
    SimJson namedItem(const SimJson& list, const QString& id, const char* nameKey) const;
    QString newId();
    // The newest unfinished, unarchived session (of `mode` when given).
    std::optional<QString> newestActive(const std::optional<QString>& mode) const;
    Session fresh(const SimMode& mode, const SimJson& body);
    void seed(Session& s, const SimJson& body) const;
    // The bar at the cursor: orders fill at its close.
    static int lastRow(const Session& s);
    bool tPlusOne(const Session& s) const { return !s.allowShort; }
    qint64 lotSize(const Session& s) const { return s.allowShort ? 1 : 100; }
    qint64 sellable(const Session& s) const;
    qint64 maxOpenQty(const Session& s) const;
    void addFill(Session& s, int row, const char* side, qint64 qty, double price, const char* kind, bool forced) const;
    void trade(Session& s, const char* side, qint64 qty, double price) const;
    // Stop and take levels against one newly revealed bar.
    void checkLevels(Session& s, int row) const;

    QHash<QString, Session> _sessions;
    QList<SimMode> _modes;
    SimJson _strategies = SimJson::array();
    SimJson _patterns = SimJson::array();
    SimJson _goals = SimJson::array();
    int _next = 1;
    int _redraws = 0;
};

}  // namespace vl::stub
