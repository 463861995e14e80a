/*
 * Reads the stored data recipe of a session and words the verdict on whether its bars still match.
 * Parsing is forgiving below the top level: textRule reduces missing or blank text to none,
 * tryParse gives up only without a code or digest, and the view keeps whatever could be read.
 * verdict() then works from those absences.
 */
#include "features/training/model/data_recipe.h"

#include "core/json/answer_format_error.h"
#include "features/training/model/model_json.h"

namespace vl {

namespace {

// A trimmed, non-empty string; anything else counts as absent.
std::optional<QString> textRule(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    const std::optional<QString> text = model::nonBlankText(*it);
    if (!text) return std::nullopt;
    return text->trimmed();
}

}  // namespace

// A digest of fewer than 8 characters comes back whole.
QString DataRecipe::shortDigest() const { return digest.left(8); }

std::optional<QString> DataRecipe::windowLabel() const {
    const QString s = start.trimmed();
    const QString e = end.trimmed();
    // Both ends are needed; a start alone gives no label rather than a half-open one.
    if (s.isEmpty() || e.isEmpty()) return std::nullopt;
    return s + QStringLiteral(" ~ ") + e;
}

std::optional<DataRecipe> DataRecipe::tryParse(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const std::optional<QString> tsCode = textRule(value, "ts_code");
    const std::optional<QString> digest = textRule(value, "digest");
    if (!tsCode || !digest) return std::nullopt;
    // Static, because w below may refer to it; a window that is missing or no object then reads as
    // one without start and end.
    static const Json emptyWindow = Json::object();
    const auto window = value.find("window");
    const Json& w = window != value.end() && window->is_object() ? *window : emptyWindow;
    DataRecipe recipe{*tsCode, textRule(w, "start").value_or(QString()), textRule(w, "end").value_or(QString()),
                      *digest, std::nullopt};
    const auto anchor = value.find("adj_anchor");
    // Only a JSON number counts; "1.5" sent as text leaves the anchor none.
    if (anchor != value.end() && anchor->is_number()) recipe.adjAnchor = anchor->get<double>();
    return recipe;
}

QString DataRecipeView::verdict() const {
    const QString cannotRebuild = QStringLiteral(" —— 原盘面无法完整重建");
    // The order matters: without a recipe, `consistent` is not looked at, and the server's note,
    // if any, replaces the standard reason.
    if (!dataRecipe)
        return note ? *note + cannotRebuild : QStringLiteral("这一局没存下数据配方") + cannotRebuild;
    // This tests for none, not for false: a missing comparison is worded differently from a failed
    // one, which falls through to the last line.
    if (!consistent) return QStringLiteral("配方里没有可比的那一份") + cannotRebuild;
    if (*consistent) return QStringLiteral("与存档一致 —— 这份数字就是当时那份");
    return QStringLiteral("※ ") + note.value_or(QStringLiteral("原始盘面已变更 —— 图与数字可能已不是当时那份"));
}

DataRecipeView DataRecipeView::fromJson(const Json& value) {
    if (!value.is_object()) throw AnswerFormatError("数据配方：响应不是一个对象");
    DataRecipeView view;
    view.dataRecipe = DataRecipe::tryParse(model::raw(value, "data_recipe"));
    const Json& consistent = model::raw(value, "consistent");
    if (consistent.is_boolean()) view.consistent = consistent.get<bool>();
    view.note = textRule(value, "note");
    return view;
}

}  // namespace vl
