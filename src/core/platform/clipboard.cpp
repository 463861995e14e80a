#include "core/platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <utility>

namespace vl {

namespace {

class SystemClipboard final : public Clipboard {
public:
    QCoro::Task<bool> writeText(QString text) override {
        QClipboard* clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
        if (!clipboard) co_return false;
        clipboard->setText(text);
        // Some systems refuse the write without saying so; reading it back tells.
        co_return clipboard->text() == text;
    }
};

Clipboard* installed = nullptr;

}  // namespace

Clipboard& Clipboard::current() {
    static SystemClipboard system;
    return installed ? *installed : system;
}

Clipboard* Clipboard::setCurrent(Clipboard* clipboard) { return std::exchange(installed, clipboard); }

}  // namespace vl
