#include "features/home/ui/wallet_page.h"

namespace vl {

WalletPage::WalletPage(QWidget* parent)
    : VlPlaceholderPage(QStringLiteral("/wallet"), {}, parent) {}

}  // namespace vl
