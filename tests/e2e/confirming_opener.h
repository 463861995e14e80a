#pragma once
// The "browser" of the sign-in tests: opening the stub's authorisation page confirms the ticket, as
// a scan would, for the account named (the stub's usual account when none is).

#include "core/platform/links.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QUrlQuery>

namespace vl::test {

class ConfirmingOpener final : public UrlOpener {
public:
    ConfirmingOpener() { _network.setProxy(QNetworkProxy::NoProxy); }
    bool open(const QUrl& url) override {
        QUrl confirming = url;
        if (!account.isEmpty()) {
            QUrlQuery query(confirming);
            query.addQueryItem(QStringLiteral("account"), account);
            confirming.setQuery(query);
        }
        QNetworkReply* reply = _network.get(QNetworkRequest(confirming));
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            ++confirmed;
            reply->deleteLater();
        });
        return true;
    }
    int confirmed = 0;
    QString account;  // who confirms; empty for the stub's usual account

private:
    QNetworkAccessManager _network;
};

}  // namespace vl::test
