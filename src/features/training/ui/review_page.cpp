#include "features/training/ui/review_page.h"

namespace vl {

ReviewPage::ReviewPage(const QString& sessionId, const std::optional<QString>& lesson, QWidget* parent)
    : VlPlaceholderPage(QStringLiteral("/review"), {{QStringLiteral("session"), vlArgText(sessionId)}, {QStringLiteral("lesson"), vlArgText(lesson)}}, parent), _sessionId(sessionId), _lesson(lesson) {}

}  // namespace vl
