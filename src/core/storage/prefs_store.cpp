/*
 * Serves typed preference reads from memory and sends changes through to a backend. The create
 * function loads the allowed keys into the cache before handing out a store, so reads never wait.
 * Each typed getter looks its key up through one checked helper and converts what it finds, while
 * setters and removal share a single path that updates the cache and then starts the write.
 */
#include "core/storage/prefs_store.h"

#include <stdexcept>

namespace vl {

namespace {

void requireAllowed(const QString& key) {
    if (!PrefsStore::allowList().contains(key))
        throw std::invalid_argument("preference key not in the allow-list: " + key.toStdString());
}

// Takes its arguments by value so that the coroutine owns them: the backend and the key outlive
// both the caller's references and the store itself while the write is suspended.
QCoro::Task<void> persist(std::shared_ptr<PrefsBackend> backend, QString key, QVariant value) {
    co_await backend->write(std::move(key), std::move(value));
}

}  // namespace

// Used both as the load request and as the access check, so a key absent here is neither loaded
// nor accepted.
const QStringList& PrefsStore::allowList() {
    static const QStringList keys = {
        QStringLiteral("vl.theme_mode"),
        QStringLiteral("vl.last_mode"),
        QStringLiteral("vl.order_pct"),
        QStringLiteral("vl.pending_login_ticket"),
        QStringLiteral("vl.play_speed"),
        QStringLiteral("vl.action_opacity"),
        QStringLiteral("vl.price_axis"),
        QStringLiteral("vl.candle_style"),
        QStringLiteral("vl.chart_mode"),
        QStringLiteral("vl.chart_period"),
        QStringLiteral("vl.chart_period_intraday"),
        QStringLiteral("vl.indicator_params"),
        QStringLiteral("vl.chart_overlays"),
        QStringLiteral("vl.chart_sub"),
        QStringLiteral("vl.strat_levels"),
        QStringLiteral("vl.guest_id"),
        QStringLiteral("vl.session_lesson"),
        QStringLiteral("vl.pending_login_redirect"),
        QStringLiteral("vl.update_last_check"),
        QStringLiteral("vl.update_skipped"),
        QStringLiteral("vl.how_to_play_seen"),
    };
    return keys;
}

PrefsStore::PrefsStore(std::shared_ptr<PrefsBackend> backend) : _backend(std::move(backend)) {}

QCoro::Task<std::shared_ptr<PrefsStore>> PrefsStore::create(std::shared_ptr<PrefsBackend> backend) {
    std::shared_ptr<PrefsStore> store(new PrefsStore(backend));
    // If loading fails, the exception leaves through this task and no half-filled store is handed
    // out.
    store->_cache = co_await backend->load(allowList());
    co_return store;
}

// Returns null for an allowed key without a value. The pointer refers into the hash, so use it
// before the next change to the cache.
const QVariant* PrefsStore::cached(const QString& key) const {
    requireAllowed(key);
    const auto found = _cache.constFind(key);
    return found == _cache.constEnd() ? nullptr : &found.value();
}

bool PrefsStore::contains(const QString& key) const { return cached(key) != nullptr; }

std::optional<QString> PrefsStore::getString(const QString& key) const {
    const QVariant* value = cached(key);
    if (!value || !value->canConvert<QString>()) return std::nullopt;
    return value->toString();
}

// Values come back from the INI file as text, so the typed reads accept the text forms too.
std::optional<bool> PrefsStore::getBool(const QString& key) const {
    const QVariant* value = cached(key);
    if (!value) return std::nullopt;
    if (value->typeId() == QMetaType::Bool) return value->toBool();
    const QString text = value->toString();
    if (text == QLatin1String("true")) return true;
    // The match is exact: "True" or "1" reads as no value, not as false.
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

std::optional<qint64> PrefsStore::getInt(const QString& key) const {
    const QVariant* value = cached(key);
    if (!value) return std::nullopt;
    bool ok = false;
    // Going through text handles both a number set in this run and one loaded as text. "12" gives
    // 12; "1.5", empty text or an out-of-range number gives no value.
    const qint64 number = value->toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<double> PrefsStore::getDouble(const QString& key) const {
    const QVariant* value = cached(key);
    if (!value) return std::nullopt;
    bool ok = false;
    const double number = value->toString().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

QCoro::Task<void> PrefsStore::setString(const QString& key, const QString& value) { return store(key, value); }
QCoro::Task<void> PrefsStore::setBool(const QString& key, bool value) { return store(key, value); }
QCoro::Task<void> PrefsStore::setInt(const QString& key, qint64 value) { return store(key, value); }
QCoro::Task<void> PrefsStore::setDouble(const QString& key, double value) { return store(key, value); }
// The invalid QVariant marks removal for both the cache and the backend.
QCoro::Task<void> PrefsStore::remove(const QString& key) { return store(key, QVariant()); }

// Not a coroutine itself: the key is checked and the cache changed before the caller goes on.
QCoro::Task<void> PrefsStore::store(const QString& key, QVariant value) {
    requireAllowed(key);
    if (value.isValid())
        _cache.insert(key, value);
    else
        _cache.remove(key);
    // A failed write surfaces only through the returned task, and the cache keeps the new value.
    // The move must come after the insert, which copies the value.
    return persist(_backend, key, std::move(value));
}

}  // namespace vl
