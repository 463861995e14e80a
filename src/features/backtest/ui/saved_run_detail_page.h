#pragma once
// One saved backtest run. A placeholder until the page itself is built: it shows its title and arguments.

#include "design/nav/vl_placeholder_page.h"

namespace vl {

class SavedRunDetailPage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit SavedRunDetailPage(const QString& runId, QWidget* parent = nullptr);
    const QString& runId() const { return _runId; }

private:
    QString _runId;
};

}  // namespace vl
