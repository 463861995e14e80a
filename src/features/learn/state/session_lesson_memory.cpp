/*
 * Keeps the link from a training session to its lesson as one JSON text in the preferences. A
 * write decodes the stored text, passes the map through withSessionLesson and encodes the result;
 * a lookup decodes the text again, so the object itself holds no copy that could go stale.
 * Exceptions end inside remember and lessonOf, so a failure costs the link and does not reach the
 * caller.
 */
#include "features/learn/state/session_lesson_memory.h"

#include "core/json/json_reader.h"
#include "core/storage/prefs_store.h"
#include "core/storage/storage_providers.h"

namespace vl {
namespace {

const QString kStoreKey = QStringLiteral("vl.session_lesson");

QString encodeSessionLessons(const SessionLessons& map) {
    Json object = Json::object();
    for (const auto& [session, lesson] : map) object[session.toStdString()] = lesson.toStdString();
    return QString::fromStdString(object.dump());
}

}  // namespace

SessionLessons decodeSessionLessons(const std::optional<QString>& stored) {
    SessionLessons map;
    if (!stored || stored->isEmpty()) return map;
    // The extra arguments turn parse exceptions off: malformed text yields a discarded value,
    // which is no object and so takes the empty-map return below.
    const Json json = Json::parse(stored->toStdString(), nullptr, false);
    if (!json.is_object()) return map;
    for (const auto& [key, value] : json.items()) {
        if (key.empty() || !value.is_string()) continue;
        map.append({QString::fromStdString(key), QString::fromStdString(value.get<std::string>())});
    }
    return map;
}

SessionLessons withSessionLesson(const SessionLessons& map, const QString& sessionId, const QString& lessonKey) {
    if (sessionId.isEmpty() || lessonKey.isEmpty()) return map;
    SessionLessons copy = map;
    // Removing the old entry before appending keeps one entry per session: A, B, C with a new
    // lesson for A becomes B, C, A.
    copy.removeIf([&sessionId](const QPair<QString, QString>& entry) { return entry.first == sessionId; });
    copy.append({sessionId, lessonKey});
    while (copy.size() > SessionLessonMemory::kMaxEntries) copy.removeFirst();
    return copy;
}

std::optional<QString> resolveSessionLesson(const QString& sessionId, const SessionLessonMemory& memory,
                                            const std::optional<QString>& fromUrl) {
    if (fromUrl && !fromUrl->isEmpty()) return fromUrl;
    return memory.lessonOf(sessionId);
}

QCoro::Task<void> SessionLessonMemory::remember(QString sessionId, std::optional<QString> lessonKey) {
    // A missing key becomes an empty text, so one test covers both.
    const QString lesson = lessonKey.value_or(QString());
    if (sessionId.isEmpty() || lesson.isEmpty()) co_return;
    try {
        const std::shared_ptr<PrefsStore> prefs = _container->read(prefsProvider);
        const SessionLessons next = withSessionLesson(decodeSessionLessons(prefs->getString(kStoreKey)), sessionId, lesson);
        // setString puts the text into the cache before it returns; only the disk write is awaited.
        QCoro::Task<void> write = prefs->setString(kStoreKey, encodeSessionLessons(next));
        co_await std::move(write);
    } catch (...) {
        // The memory is a convenience: a failed write only loses the link back to the lesson.
    }
}

std::optional<QString> SessionLessonMemory::lessonOf(const QString& sessionId) const {
    if (sessionId.isEmpty()) return std::nullopt;
    try {
        const std::shared_ptr<PrefsStore> prefs = _container->read(prefsProvider);
        // The loop keeps the decoded temporary list alive, and the return copies the text out of
        // it.
        for (const auto& [session, lesson] : decodeSessionLessons(prefs->getString(kStoreKey)))
            if (session == sessionId) return lesson;
    } catch (...) {
    }
    return std::nullopt;
}

// The memory stores a pointer to this container and must not outlive it.
const Provider<std::shared_ptr<SessionLessonMemory>> sessionLessonMemoryProvider(
    QStringLiteral("sessionLessonMemoryProvider"),
    [](Ref& ref) { return std::make_shared<SessionLessonMemory>(ref.container()); });

}  // namespace vl
