#pragma once
// The wallet page at "/wallet": the 爆竹 balance, how many payments were earned, the earning rules
// and the most recent entries of the log.

#include "core/state/provider_container.h"
#include "features/home/model/wallet.h"

#include <QWidget>

namespace vl {

class VlAsyncView;

QWidget* walletBody(const WalletSummary& wallet);

class WalletPage : public QWidget {
    Q_OBJECT
public:
    explicit WalletPage(QWidget* parent = nullptr);

private:
    VlAsyncView* _view;
    Subscription _wallet;
};

}  // namespace vl
