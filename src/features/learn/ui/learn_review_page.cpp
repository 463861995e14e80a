#include "features/learn/ui/learn_review_page.h"

namespace vl {

LearnReviewPage::LearnReviewPage(QWidget* parent)
    : VlPlaceholderPage(QStringLiteral("/learn/review"), {}, parent) {}

}  // namespace vl
