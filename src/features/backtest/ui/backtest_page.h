#pragma once
// The backtest form, optionally on a pattern or following a job. A placeholder until the page itself is built: it shows its title and arguments.

#include "design/nav/vl_placeholder_page.h"
#include <optional>

namespace vl {

class BacktestPage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit BacktestPage(const std::optional<QString>& pattern, const std::optional<QString>& job, QWidget* parent = nullptr);
    const std::optional<QString>& pattern() const { return _pattern; }
    const std::optional<QString>& job() const { return _job; }

private:
    std::optional<QString> _pattern;
    std::optional<QString> _job;
};

}  // namespace vl
