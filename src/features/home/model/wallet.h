#pragma once
// The trainee's 爆竹 wallet: balance, payments earned, the earning rules and the recent log.
// The summary is read strictly; malformed log entries are dropped.

#include "core/json/json_reader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace vl {

// The wallet payload could not be read. Not a JsonReadError: the retry policy may try again.
class WalletParseException : public std::runtime_error {
public:
    explicit WalletParseException(QString field);
    // The field that failed, or "整份不是对象" for a payload that is not an object.
    const QString& field() const { return _field; }
    QString text() const;  // "爆竹账本读不懂：" + field

private:
    QString _field;
};

// The kind of a wallet change: a finished game, the starting grant, or any other (`other`).
enum class WalletBizType { settle, opening, other };

struct WalletLogRow {
    qint64 delta = 0;
    WalletBizType bizType = WalletBizType::other;  // read from a word that is never empty
    QString bizId;
    QString at;  // never empty
    std::optional<QString> storedLabel;

    // The text to show: the server's label, else a wording of the kind.
    QString label() const;

    // None unless the entry is well formed.
    static std::optional<WalletLogRow> fromJson(const Json& value);
};

struct WalletSummary {
    qint64 balance = 0;
    qint64 awards = 0;
    QList<WalletLogRow> log;
    QStringList rules;

    // Throws WalletParseException.
    static WalletSummary fromJson(const Json& value);
};

}  // namespace vl
