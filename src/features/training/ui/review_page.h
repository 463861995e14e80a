#pragma once
// The review of one session. A placeholder until the page itself is built: it shows its title and arguments.

#include "design/nav/vl_placeholder_page.h"
#include <optional>

namespace vl {

class ReviewPage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit ReviewPage(const QString& sessionId, const std::optional<QString>& lesson, QWidget* parent = nullptr);
    const QString& sessionId() const { return _sessionId; }
    const std::optional<QString>& lesson() const { return _lesson; }

private:
    QString _sessionId;
    std::optional<QString> _lesson;
};

}  // namespace vl
