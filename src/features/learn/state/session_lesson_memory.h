#pragma once
// Which lesson started which training session, so the session review can link back to it. The
// server does not echo the lesson, so the map lives in the preferences under "vl.session_lesson":
// a JSON object session id → lesson key, oldest first, at most 50 entries.

#include "core/state/providers.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

// Insertion-ordered session id → lesson key.
using SessionLessons = QList<QPair<QString, QString>>;

class SessionLessonMemory {
public:
    static constexpr int kMaxEntries = 50;

    explicit SessionLessonMemory(ProviderContainer& container) : _container(&container) {}

    // Records the pair (moving a known session to the newest end) and waits for the write. Does
    // nothing when either text is empty; never fails. The map is read, changed and put into the
    // preference cache before the first await, so overlapping calls never lose an entry and their
    // writes go out in call order.
    QCoro::Task<void> remember(QString sessionId, std::optional<QString> lessonKey);
    // The lesson remembered for the session; none for an empty id, an unknown one or any failure.
    std::optional<QString> lessonOf(const QString& sessionId) const;

private:
    ProviderContainer* _container;
};

// The stored text read leniently: anything but a JSON object gives an empty map; members with an
// empty key or a value that is no text are skipped.
SessionLessons decodeSessionLessons(const std::optional<QString>& stored);
// A copy with (sessionId, lessonKey) at the newest end, trimmed to the newest 50; the map itself
// when either text is empty.
SessionLessons withSessionLesson(const SessionLessons& map, const QString& sessionId, const QString& lessonKey);
// The lesson that came with the route wins; else the remembered one.
std::optional<QString> resolveSessionLesson(const QString& sessionId, const SessionLessonMemory& memory,
                                            const std::optional<QString>& fromUrl);

extern const Provider<std::shared_ptr<SessionLessonMemory>> sessionLessonMemoryProvider;

}  // namespace vl
