// The learning API: the course recomputed from what was read, lessons per key from fixtures (404
// for an unknown key), stored read marks, best scores and last attempts, and a review book: a quiz
// question answered wrong enters it on the trainee's next day (as the quiz says), a review answered
// right leaves it, and one answered wrong comes back the next day.

#include "stub_routes.h"
#include "stub_sessions.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <map>
#include <set>
#include <string>

using vl::stub::Json;
using vl::stub::Reply;
using vl::stub::Request;
using vl::stub::Routes;

namespace {

// A question in the review book, due from its day on (an invalid day: due already).
struct ReviewEntry {
    Json item;
    QDate from;
};

struct LearnState {
    std::map<std::string, Json> progress;  // lesson key -> progress object
    std::vector<ReviewEntry> book;         // the review book, in the order questions entered it
    bool loaded = false;
};

LearnState& state() {
    static LearnState s;
    return s;
}

void ensureLoaded(const Routes& server) {
    LearnState& s = state();
    if (s.loaded) return;
    const Json course = server.loadFixture(QStringLiteral("learn/course.json"));
    for (const auto& [key, value] : course["progress"].items()) s.progress[key] = value;
    const Json review = server.loadFixture(QStringLiteral("learn/review.json"));
    for (const Json& item : review["items"]) s.book.push_back({item, QDate()});
    s.loaded = true;
}

QDate today() {
    return vl::stub::traineeDay(vl::stub::sessionSimulator().now());
}

bool dueToday(const ReviewEntry& entry) {
    return !entry.from.isValid() || entry.from <= today();
}

// The questions due today, as the review batch lists them.
Json dueItems() {
    Json items = Json::array();
    for (const ReviewEntry& entry : state().book)
        if (dueToday(entry)) items.push_back(entry.item);
    return items;
}

ReviewEntry* entryOf(const Json& lesson, const Json& index) {
    for (ReviewEntry& entry : state().book)
        if (entry.item["lesson"] == lesson && entry.item["index"] == index) return &entry;
    return nullptr;
}

// A wrong answer: the question is due again tomorrow, once more wrong.
void missed(const Json& item) {
    const QDate tomorrow = today().addDays(1);
    if (ReviewEntry* entry = entryOf(item["lesson"], item["index"])) {
        entry->item["wrong_n"] = entry->item.value("wrong_n", 0) + 1;
        entry->from = tomorrow;
        return;
    }
    state().book.push_back({item, tomorrow});
}

Json progressOf(const std::string& key) {
    const auto it = state().progress.find(key);
    return it == state().progress.end() ? Json{{"read", false}, {"quiz_total", 0}, {"practiced", false}} : it->second;
}

// The lesson's fixture, or null for a key that has none.
Json lessonFixture(const Routes& server, const QString& key) {
    static const QRegularExpression lessonKey(QStringLiteral("^[a-z0-9-]{1,32}$"));
    if (!lessonKey.match(key).hasMatch()) return nullptr;
    try {
        return server.loadFixture(QStringLiteral("learn/lesson_%1.json").arg(key));
    } catch (const std::exception&) {
        return nullptr;
    }
}

Json course(const Routes& server) {
    Json out = server.loadFixture(QStringLiteral("learn/course.json"));
    Json progress = Json::object();
    for (const auto& [key, value] : state().progress) progress[key] = value;
    out["progress"] = progress;
    int done = 0;
    Json next = nullptr;
    for (const Json& stage : out["stages"])
        for (const Json& lesson : stage["lessons"]) {
            if (!lesson.value("ready", false)) continue;
            const bool read = progressOf(lesson["key"].get<std::string>()).value("read", false);
            if (read)
                ++done;
            else if (next.is_null())
                next = lesson["key"];
        }
    out["next"] = next;
    out["done"] = done;
    out["review_due"] = dueItems().size();
    return out;
}

Reply notFound() { return Reply::error(404, "没有这一课"); }

Reply lesson(const Routes& server, const Request& request) {
    Json lesson = lessonFixture(server, request.param("key"));
    if (lesson.is_null()) return notFound();
    lesson["progress"] = progressOf(request.param("key").toStdString());
    return Reply::ok(lesson);
}

Reply markRead(const Routes& server, const Request& request) {
    if (lessonFixture(server, request.param("key")).is_null()) return notFound();
    Json progress = progressOf(request.param("key").toStdString());
    progress["read"] = true;
    state().progress[request.param("key").toStdString()] = progress;
    return Reply::ok({{"progress", progress}});
}

Reply quiz(const Routes& server, const Request& request) {
    const Json lesson = lessonFixture(server, request.param("key"));
    if (lesson.is_null()) return notFound();
    const Json answers = request.json().value("answers", Json::array());
    const Json& questions = lesson["quiz"];
    int correct = 0;
    Json picks = Json::array();
    for (size_t i = 0; i < questions.size(); ++i) {
        const int pick = i < answers.size() && answers[i].is_number_integer() ? answers[i].get<int>() : -1;
        picks.push_back(pick);
        if (pick == questions[i]["answer"].get<int>()) {
            ++correct;
            continue;
        }
        missed({{"lesson", lesson["key"]}, {"lesson_title", lesson["title"]}, {"index", i},
                {"question", questions[i]["q"]}, {"options", questions[i]["options"]},
                {"answer", questions[i]["answer"]}, {"why", questions[i]["why"]}, {"wrong_n", 1}});
    }
    const std::string key = request.param("key").toStdString();
    Json progress = progressOf(key);
    const int total = static_cast<int>(questions.size());
    const int best = std::max(correct, progress.value("quiz_best", 0));
    progress["quiz_best"] = best;
    progress["quiz_total"] = total;
    // The server's stamps are UTC and carry no zone.
    const QString at =
        vl::stub::sessionSimulator().now().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    progress["last_attempt"] = {{"picks", picks}, {"correct", correct}, {"total", total}, {"at", at.toStdString()}};
    state().progress[key] = progress;
    return Reply::ok({{"correct", correct}, {"total", total}, {"best", best}, {"progress", progress}});
}

Reply reviewAnswer(const Request& request) {
    const Json body = request.json();
    const Json lesson = body.is_object() ? body.value("lesson", Json()) : Json();
    const Json index = body.is_object() ? body.value("index", Json()) : Json();
    bool correct = false;
    std::vector<ReviewEntry>& book = state().book;
    if (ReviewEntry* entry = entryOf(lesson, index); entry && dueToday(*entry)) {
        correct = entry->item["answer"] == body.value("answer", Json());
        // Right leaves the book; wrong comes back tomorrow. Either way it is done for today.
        if (correct)
            book.erase(book.begin() + (entry - book.data()));
        else
            missed(entry->item);
    }
    return Reply::ok({{"left", dueItems().size()}, {"correct", correct}, {"answer", nullptr}, {"why", nullptr}});
}

}  // namespace

VL_STUB_ROUTES(learn) {
    server.onReset([] { state() = LearnState{}; });
    server.get("/api/train/learn/course", [&server](const Request&) {
        ensureLoaded(server);
        return Reply::ok(course(server));
    });
    server.get("/api/train/learn/lessons/:key", [&server](const Request& request) {
        ensureLoaded(server);
        return lesson(server, request);
    });
    server.post("/api/train/learn/lessons/:key/read", [&server](const Request& request) {
        ensureLoaded(server);
        return markRead(server, request);
    });
    server.post("/api/train/learn/lessons/:key/quiz", [&server](const Request& request) {
        ensureLoaded(server);
        return quiz(server, request);
    });
    server.get("/api/train/learn/review", [&server](const Request&) {
        ensureLoaded(server);
        const Json items = dueItems();
        return Reply::ok({{"total", items.size()}, {"items", items}});
    });
    server.post("/api/train/learn/review", [&server](const Request& request) {
        ensureLoaded(server);
        return reviewAnswer(request);
    });
    server.fixture("GET", "/api/train/learn/links", "learn/links.json");
}
