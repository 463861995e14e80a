#pragma once
// The user's preferences, limited to a fixed allow-list of keys. Reads come from a cache filled at
// creation; a write changes the cache at once and then persists, and its task completes when the
// value is on disk. A key outside the allow-list throws std::invalid_argument naming the key.

#include "core/storage/prefs_backend.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

class PrefsStore {
public:
    // The 21 keys, in their fixed order.
    static const QStringList& allowList();

    // Fills the cache from `backend`.
    static QCoro::Task<std::shared_ptr<PrefsStore>> create(std::shared_ptr<PrefsBackend> backend);

    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    bool contains(const QString& key) const;

    QCoro::Task<void> setString(const QString& key, const QString& value);
    QCoro::Task<void> setBool(const QString& key, bool value);
    QCoro::Task<void> setInt(const QString& key, qint64 value);
    QCoro::Task<void> setDouble(const QString& key, double value);
    QCoro::Task<void> remove(const QString& key);

private:
    explicit PrefsStore(std::shared_ptr<PrefsBackend> backend);
    const QVariant* cached(const QString& key) const;
    QCoro::Task<void> store(const QString& key, QVariant value);

    std::shared_ptr<PrefsBackend> _backend;
    QHash<QString, QVariant> _cache;
};

}  // namespace vl
