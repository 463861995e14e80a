/*
 * Turns training actions and lookups into HTTP requests and their JSON answers into model types.
 * Session answers, from opening a session to replaying it, go through one shared
 * SessionAnswerReader, which compares each with the answer completed last and puts the items they
 * share back into the view. The other requests are parsed whole and leave the reader alone. Ids
 * and lesson keys are checked before a path is built from them, inside coroutines, so a refusal
 * arrives through the awaited task. Optional arguments are left out of some bodies and sent as
 * null in others, and the difference matters when a call is changed.
 */
#include "features/training/data/train_repository.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/api_providers.h"
#include "core/network/path_segment.h"
#include "features/training/data/session_answer_reader.h"


namespace vl {

namespace {

// Has no trailing slash, so what is appended to it starts with one.
const QString kTrain = QStringLiteral("/api/train");

// An id as one path segment. An empty id or a dot segment would name another resource however it is
// encoded (URLs decode "%2E" back to "."), so such an id is refused as one that does not exist.
QString segment(const QString& id, const char* notFound) {
    // With ".." let through, "/api/train/sessions/../step" would resolve to "/api/train/step". The
    // text is a char literal holding UTF-8, hence fromUtf8. The 404 lets callers handle a refused
    // id like one the server does not know.
    if (id.isEmpty() || id == u"." || id == u"..") throw ApiException(QString::fromUtf8(notFound), 404);
    return pathSegment(id);
}

// Throws for an id that segment refuses. It is called inside coroutines, where the exception is
// kept in the task and comes out when that is awaited.
QString sessionPath(const QString& id) { return kTrain + QStringLiteral("/sessions/") + segment(id, "没有这一局"); }
QString strategyPath(const QString& id) { return kTrain + QStringLiteral("/strategies/") + segment(id, "没有这个战法"); }
// Does not judge the key itself: the callers run checkLessonKey first, and a new caller has to do
// the same.
QString lessonPath(const QString& key) { return kTrain + QStringLiteral("/learn/lessons/") + pathSegment(key); }

// A bad key never reaches the server; it reads as a lesson that does not exist.
void checkLessonKey(const QString& key) {
    // Kept apart from lessonPath because submitLearnReview needs the check too, though its key
    // travels in the body and not in a path.
    if (!isLearnLessonKey(key)) throw ApiException(QStringLiteral("没有这一课"), 404);
}

// An absent value becomes an explicit null, so the member stays in the body. An empty string is
// still sent as an empty string, not as null.
Json optionalText(const std::optional<QString>& text) { return text ? Json(toStd(*text)) : Json(nullptr); }
Json optionalReal(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

// Builds a body with a single member: objectWith("steps", 3) gives {"steps": 3}.
Json objectWith(const char* key, Json value) {
    Json body = Json::object();
    body[key] = std::move(value);
    return body;
}

}  // namespace

// Each run of this builder makes a repository with a new answer reader, so nothing held from an
// earlier repository's answers carries over.
const Provider<std::shared_ptr<TrainRepository>> trainRepositoryProvider(
    QStringLiteral("trainRepositoryProvider"),
    [](Ref& ref) { return std::make_shared<TrainRepository>(ref.watch(apiClientProvider)); });

// The reader is shared by pointer because a session request under way keeps its own copy and may
// finish after the repository is gone.
TrainRepository::TrainRepository(std::shared_ptr<ApiClient> client)
    : _client(std::move(client)), _answers(std::make_shared<SessionAnswerReader>()) {}

// Sessions ----------------------------------------------------------------------------------------

namespace {

// A session view whose bars, fills and minute-day flags that the answer read before shares are taken
// from that one.
QCoro::Task<SessionView> readSession(std::shared_ptr<SessionAnswerReader> answers,
                                     std::function<QCoro::Task<Json>(BodyReader)> call) {
    // Shared between this coroutine and the callback handed to the client: the callback fills it
    // while the body is read, and the coroutine takes it once the JSON is there. Every call has
    // its own, so two requests under way at once do not overwrite each other's record of what was
    // left out.
    auto reading = std::make_shared<SessionAnswerReader::Reading>();
    // The JSON this yields may lack items at the front of its arrays. It is not a full answer
    // until complete has run.
    QCoro::Task<Json> answer = call([answers, reading](const QByteArray& body) { return answers->read(body, *reading); });
    // If the request or the conversion throws, complete is not reached and the reader goes on
    // holding the answer completed before.
    SessionView view = SessionView::fromJson(co_await std::move(answer));
    // Has to follow fromJson, as it adds to the lists of the view just built. Say three bars are
    // held and the answer repeats them with a fourth: the text after the third now differs, "," in
    // place of "]", so two are kept. The view is read with bars three and four, and joining the
    // two kept ones in front makes four. The answer completed last is the one later reads are
    // compared with.
    answers->complete(std::move(*reading), view);
    co_return view;
}

}  // namespace

// The common end of the create methods below. Mode, cash and resume_active are in every body; the
// other members appear only when set, so the server sees an absent member rather than false or
// null.
QCoro::Task<SessionView> TrainRepository::open(OpenRequest request) {
    Json body = Json::object();
    body["mode"] = toStd(request.mode);
    body["initial_cash"] = 100000.0;
    body["resume_active"] = request.resumeActive;
    if (request.parkActive) body["park_active"] = true;
    if (request.daily) body["daily"] = true;
    if (request.redraw) body["redraw"] = true;
    if (request.strategyId) body["strategy_id"] = toStd(*request.strategyId);
    if (request.pattern) body["pattern"] = toStd(*request.pattern);
    if (request.goal) body["goal"] = toStd(*request.goal);
    if (request.filters) {
        // Held in a local so that begin and end come from the same object. The filter members go
        // straight into the body, not under a "filters" member, and are written last: one named
        // like a member set above would replace it.
        const Json filters = request.filters->toJson();
        for (auto it = filters.begin(); it != filters.end(); ++it) body[it.key()] = it.value();
    }
    // The lambda owns copies of the client and the body, since this function returns while the
    // request is still running. Capturing this or a reference to body would leave it dangling.
    return readSession(_answers, [client = _client, body](BodyReader reader) {
        return client->postReading(kTrain + QStringLiteral("/sessions"), body, std::move(reader), AnswerSize::series);
    });
}

QCoro::Task<SessionView> TrainRepository::createSession(QString mode, bool resumeActive, bool parkActive,
                                                        std::optional<TrainFilters> filters,
                                                        std::optional<QString> pattern, std::optional<QString> goal) {
    // Pattern and goal have the same type, and their order differs between the create methods:
    // here pattern comes first, in the redraw ones goal does. Swapped arguments would still
    // compile.
    OpenRequest request;
    request.mode = mode;
    request.resumeActive = resumeActive;
    request.filters = filters;
    request.goal = goal;
    request.parkActive = parkActive;
    request.pattern = pattern;
    return open(request);
}

QCoro::Task<SessionView> TrainRepository::createStrategySession(QString mode, bool resumeActive, QString strategyId,
                                                                bool parkActive, std::optional<TrainFilters> filters,
                                                                std::optional<QString> pattern,
                                                                std::optional<QString> goal) {
    // The same request as createSession with strategy_id added. The id goes into the body, so it
    // does not pass the check made for path segments.
    OpenRequest request;
    request.mode = mode;
    request.resumeActive = resumeActive;
    request.filters = filters;
    request.goal = goal;
    request.parkActive = parkActive;
    request.pattern = pattern;
    request.strategyId = strategyId;
    return open(request);
}

QCoro::Task<SessionView> TrainRepository::createRedrawSession(std::optional<TrainFilters> filters,
                                                              std::optional<QString> goal, QString mode,
                                                              std::optional<QString> pattern) {
    OpenRequest request;
    request.mode = mode;
    // A redraw asks for another session, so the one under way is not to be resumed. resume_active
    // is still sent, as false.
    request.resumeActive = false;
    request.filters = filters;
    request.goal = goal;
    request.pattern = pattern;
    request.redraw = true;
    return open(request);
}

QCoro::Task<SessionView> TrainRepository::createStrategyRedrawSession(std::optional<TrainFilters> filters,
                                                                      std::optional<QString> goal, QString mode,
                                                                      std::optional<QString> pattern,
                                                                      QString strategyId) {
    // Differs from createRedrawSession only in the strategy id. That comes last in the parameters,
    // after another three strings that are optional or plain.
    OpenRequest request;
    request.mode = mode;
    request.resumeActive = false;
    request.filters = filters;
    request.goal = goal;
    request.pattern = pattern;
    request.redraw = true;
    request.strategyId = strategyId;
    return open(request);
}

QCoro::Task<SessionView> TrainRepository::createDailySession(QString mode) {
    OpenRequest request;
    request.mode = mode;
    // The daily session is never a resumed one; park_active is sent along, so both flags are fixed
    // here and not left to the caller.
    request.resumeActive = false;
    request.daily = true;
    request.parkActive = true;
    return open(request);
}


// Coroutines, so that an id refused for the path fails the task rather than the caller.
QCoro::Task<SessionView> TrainRepository::sessionCall(QString id, QString action, std::optional<Json> body) {
    // For id "7" and action "step" the path is /api/train/sessions/7/step. The action is appended
    // unencoded, so it has to be a plain word, as those passed below are.
    const QString path = sessionPath(id) + u'/' + action;
    // Path and body are copied into the lambda, which readSession keeps in its own frame until the
    // answer is in.
    QCoro::Task<SessionView> read = readSession(_answers, [client = _client, path, body](BodyReader reader) {
        return client->postReading(path, body, std::move(reader), AnswerSize::series);
    });
    co_return co_await std::move(read);
}

QCoro::Task<SessionView> TrainRepository::getSession(QString id) {
    const QString path = sessionPath(id);
    // Reading a session again uses the same reader as the actions do, so it also profits from the
    // answer held and becomes the one held next.
    QCoro::Task<SessionView> read = readSession(_answers, [client = _client, path](BodyReader reader) {
        return client->getReading(path, std::move(reader), AnswerSize::series);
    });
    co_return co_await std::move(read);
}

QCoro::Task<SessionView> TrainRepository::step(QString id, int steps) {
    return sessionCall(id, QStringLiteral("step"), objectWith("steps", steps));
}

// Quantity and percentage are independent here: whichever is given is sent, and nothing in this
// method chooses between the two or demands one.
QCoro::Task<SessionView> TrainRepository::order(QString id, FillSide side, std::optional<int> qty,
                                                 std::optional<double> pct, std::optional<QString> reason) {
    Json body = Json::object();
    body["side"] = toStd(jr::wordOf(side, kFillSideWords));
    if (qty) body["qty"] = *qty;
    if (pct) body["pct"] = *pct;
    if (reason) body["reason"] = toStd(*reason);
    return sessionCall(id, QStringLiteral("order"), body);
}

// Both levels are sent every time, an absent one as null, unlike the optional members of an order.
// A stop of 9.5 alone gives {"stop_loss": 9.5, "take_profit": null}, so to change one level the
// caller passes the other as well.
QCoro::Task<SessionView> TrainRepository::setBracket(QString id, std::optional<double> stopLoss,
                                                     std::optional<double> takeProfit) {
    Json body = Json::object();
    body["take_profit"] = optionalReal(takeProfit);
    body["stop_loss"] = optionalReal(stopLoss);
    return sessionCall(id, QStringLiteral("bracket"), body);
}

// The empty braces make an empty optional, meaning no body at all, not an empty JSON object.
QCoro::Task<SessionView> TrainRepository::finish(QString id) { return sessionCall(id, QStringLiteral("finish"), {}); }

QCoro::Task<SessionView> TrainRepository::replay(QString id) { return sessionCall(id, QStringLiteral("replay"), {}); }

QCoro::Task<SessionReview> TrainRepository::review(QString id) {
    // The coroutine's own copy keeps the client alive across the suspension, even if the
    // repository is destroyed meanwhile. The methods below do the same; after a co_await they must
    // not go back to _client.
    auto client = _client;
    const QString path = sessionPath(id) + QStringLiteral("/review");
    // A plain get, parsed whole: it neither uses nor replaces the session answer held by the
    // reader.
    co_return SessionReview::fromJson(co_await client->get(path, {}, {}, AnswerSize::series));
}

QCoro::Task<DataRecipeView> TrainRepository::dataRecipe(QString id) {
    auto client = _client;
    co_return DataRecipeView::fromJson(co_await client->get(sessionPath(id) + QStringLiteral("/data-recipe")));
}

QCoro::Task<IntradayView> TrainRepository::fetchIntraday(QString id, int row) {
    auto client = _client;
    // The row is sent as decimal text, so row 12 becomes row=12.
    const ApiQuery query{{QStringLiteral("row"), QString::number(row)}};
    const QString path = sessionPath(id) + QStringLiteral("/intraday");
    co_return IntradayView::fromJson(co_await client->get(path, query, {}, AnswerSize::series));
}

// Without a note the body is {"note": null}, not an empty object. The text returned is read from
// the server's answer, not copied from the argument.
QCoro::Task<std::optional<QString>> TrainRepository::saveNote(QString id, std::optional<QString> note) {
    auto client = _client;
    const Json data = co_await client->put(sessionPath(id) + QStringLiteral("/note"), objectWith("note", optionalText(note)));
    co_return jr::optStr(data, "note");
}

QCoro::Task<TrainFocus> TrainRepository::pinNote(QString id) {
    auto client = _client;
    co_return TrainFocus::fromJson(co_await client->put(sessionPath(id) + QStringLiteral("/pin")));
}

QCoro::Task<void> TrainRepository::archiveSession(QString id, bool archived) {
    auto client = _client;
    const QString path = sessionPath(id) + QStringLiteral("/archive");
    // Both directions use the same path: POST archives the session, DELETE on it takes it back
    // out. The DELETE must keep the "/archive" ending, as without it the request would be the one
    // deleteSession sends.
    if (archived)
        co_await client->post(path);
    else
        co_await client->del(path);
}

QCoro::Task<void> TrainRepository::deleteSession(QString id) {
    auto client = _client;
    // The id check in sessionPath counts most here: an empty id would otherwise aim the DELETE at
    // the whole sessions collection.
    co_await client->del(sessionPath(id));
}

// A failed request and no active session both come out as nullopt. Callers that need to tell them
// apart use heldActivePointer, which lets the error through.
QCoro::Task<std::optional<ActivePointer>> TrainRepository::activePointer() {
    try {
        auto read = heldActivePointer();
        // Awaited inside the try on purpose: a failure is rethrown at the co_await, so handing the
        // task on unawaited would carry it past the catch.
        co_return co_await std::move(read);
    } catch (...) {
        // The resume strip is a convenience: without an answer there is simply nothing to resume.
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<ActivePointer>> TrainRepository::heldActivePointer() {
    auto client = _client;
    const Json data = co_await client->get(kTrain + QStringLiteral("/active-session"));
    const Json* session = jr::member(data, "session");
    // A missing "session" and one that is null or otherwise not an object both mean there is none;
    // only an object is converted.
    if (session && session->is_object()) co_return ActivePointer::fromJson(*session);
    co_return std::nullopt;
}

// Returns the number the server gives as "moved".
QCoro::Task<int> TrainRepository::adoptGuestSessions() {
    auto client = _client;
    co_return jr::integer(co_await client->post(kTrain + QStringLiteral("/adopt")), "moved");
}

// History, catalogue, settings, profile -------------------------------------------------------------

QCoro::Task<QList<SessionRecord>> TrainRepository::history() {
    auto client = _client;
    // One request with a fixed limit and no offset; historyPage is the one that pages through the
    // same address.
    const ApiQuery query{{QStringLiteral("limit"), QString::number(kHistoryDepth)}};
    const Json data = co_await client->get(kTrain + QStringLiteral("/history"), query);
    co_return jr::list(data, "items", SessionRecord::fromJson);
}

QCoro::Task<HistoryFeed> TrainRepository::historyPage(QString filter, bool includeArchived,
                                                      std::optional<QString> mode, int offset) {
    auto client = _client;
    // The page size is fixed here, so a caller that pages steps offset by the same amount: 0, 12,
    // 24.
    ApiQuery query{{QStringLiteral("limit"), QStringLiteral("12")}, {QStringLiteral("offset"), QString::number(offset)}};
    if (mode) query.push_back({QStringLiteral("mode"), *mode});
    // "all" is expressed by leaving the filter out; the word itself is never sent.
    if (filter != u"all") query.push_back({QStringLiteral("filter"), filter});
    if (includeArchived) query.push_back({QStringLiteral("include_archived"), QStringLiteral("true")});
    co_return HistoryFeed::fromJson(co_await client->get(kTrain + QStringLiteral("/history"), query));
}

QCoro::Task<std::optional<TrainSuggestion>> TrainRepository::suggestion() {
    auto client = _client;
    try {
        // The conversion is inside the try too, so an answer that fromJson rejects also ends as no
        // suggestion.
        co_return TrainSuggestion::fromJson(co_await client->get(kTrain + QStringLiteral("/suggestion")));
    } catch (...) {
        // No suggestion is shown rather than a broken card.
    }
    co_return std::nullopt;
}

QCoro::Task<QList<TrainMode>> TrainRepository::listModes() {
    auto client = _client;
    // The modes come under "modes", while the patterns, goals and reasons below come under
    // "items".
    co_return jr::list(co_await client->get(kTrain + QStringLiteral("/modes")), "modes", TrainMode::fromJson);
}

QCoro::Task<QList<TrainPattern>> TrainRepository::listPatterns() {
    auto client = _client;
    co_return jr::list(co_await client->get(kTrain + QStringLiteral("/patterns")), "items", TrainPattern::fromJson);
}

QCoro::Task<QList<TrainGoal>> TrainRepository::listGoals() {
    auto client = _client;
    co_return jr::list(co_await client->get(kTrain + QStringLiteral("/goals")), "items", TrainGoal::fromJson);
}

QCoro::Task<QList<TrainReason>> TrainRepository::listReasons(bool shortSide) {
    auto client = _client;
    ApiQuery query;
    // Sent only for the short side; for the long side the parameter is absent rather than false.
    if (shortSide) query.push_back({QStringLiteral("short"), QStringLiteral("true")});
    try {
        co_return jr::list(co_await client->get(kTrain + QStringLiteral("/reasons"), query), "items",
                           TrainReason::fromJson);
    } catch (...) {
        // An order can always be placed without a reason.
    }
    // Reached only after a failure, so an empty list may mean either no reasons or no answer.
    co_return QList<TrainReason>{};
}

QCoro::Task<DailyQuestion> TrainRepository::daily() {
    auto client = _client;
    co_return DailyQuestion::fromJson(co_await client->get(kTrain + QStringLiteral("/daily")));
}

QCoro::Task<TrainWeek> TrainRepository::fetchWeek() {
    auto client = _client;
    co_return TrainWeek::fromJson(co_await client->get(kTrain + QStringLiteral("/week")));
}

QCoro::Task<std::optional<TrainFocus>> TrainRepository::focus() {
    auto client = _client;
    const Json data = co_await client->get(kTrain + QStringLiteral("/focus"));
    // An empty object is how the answer says that no focus is set. Anything else, a null included,
    // goes on to fromJson.
    if (data.is_object() && data.empty()) co_return std::nullopt;
    co_return TrainFocus::fromJson(data);
}

QCoro::Task<void> TrainRepository::clearFocus() {
    auto client = _client;
    co_await client->del(kTrain + QStringLiteral("/focus"));
}

QCoro::Task<StandingGoalSettings> TrainRepository::settings() {
    auto client = _client;
    co_return StandingGoalSettings::fromJson(co_await client->get(kTrain + QStringLiteral("/settings")));
}

QCoro::Task<void> TrainRepository::setStandingGoal(std::optional<QString> goal) {
    auto client = _client;
    // No goal is sent as {"goal": null}; the member is not dropped, so the request still says what
    // the goal is to become.
    co_await client->put(kTrain + QStringLiteral("/settings/standing-goal"), objectWith("goal", optionalText(goal)));
}

QCoro::Task<QList<TrainNote>> TrainRepository::listNotes() {
    auto client = _client;
    // Asks for at most 50 notes and has no offset, so notes beyond those are not reachable through
    // this method.
    const ApiQuery query{{QStringLiteral("limit"), QStringLiteral("50")}};
    const Json data = co_await client->get(kTrain + QStringLiteral("/notes"), query);
    co_return jr::list(data, "items", TrainNote::fromJson);
}

QCoro::Task<TrainProfile> TrainRepository::profile() {
    auto client = _client;
    co_return TrainProfile::fromJson(co_await client->get(kTrain + QStringLiteral("/profile")));
}

QCoro::Task<TrainProfile> TrainRepository::profileOf(QString family) {
    auto client = _client;
    // The same address as profile(), narrowed by the family parameter.
    const ApiQuery query{{QStringLiteral("family"), family}};
    co_return TrainProfile::fromJson(co_await client->get(kTrain + QStringLiteral("/profile"), query));
}

QCoro::Task<TrainReport> TrainRepository::fetchReport() {
    auto client = _client;
    co_return TrainReport::fromJson(co_await client->get(kTrain + QStringLiteral("/report")));
}

// Learning ----------------------------------------------------------------------------------------

QCoro::Task<LearnCourse> TrainRepository::fetchLearnCourse() {
    auto client = _client;
    co_return LearnCourse::fromJson(co_await client->get(kTrain + QStringLiteral("/learn/course")));
}

QCoro::Task<LearnLesson> TrainRepository::fetchLearnLesson(QString key) {
    auto client = _client;
    // Stands before the path is built and within the coroutine, so a bad key fails the task and no
    // request goes out.
    checkLessonKey(key);
    co_return LearnLesson::fromJson(co_await client->get(lessonPath(key)));
}

QCoro::Task<LearnProgress> TrainRepository::markLearnRead(QString key) {
    auto client = _client;
    checkLessonKey(key);
    const Json data = co_await client->post(lessonPath(key) + QStringLiteral("/read"));
    const Json* progress = jr::member(data, "progress");
    // The pointer is null when the answer has no "progress"; fromJson then gets a null value
    // instead of the pointer being followed.
    co_return LearnProgress::fromJson(progress ? *progress : Json());
}

QCoro::Task<LearnQuizResult> TrainRepository::submitLearnQuiz(QString key, QList<int> answers) {
    auto client = _client;
    checkLessonKey(key);
    // Starts as an array so that an empty list goes out as [] and not as null. The picks keep
    // their order: 2, 0, 1 is sent as {"answers": [2, 0, 1]}.
    Json picks = Json::array();
    for (int answer : answers) picks.push_back(answer);
    co_return LearnQuizResult::fromJson(co_await client->post(lessonPath(key) + QStringLiteral("/quiz"), objectWith("answers", picks)));
}

QCoro::Task<LearnReviewBatch> TrainRepository::fetchLearnReview() {
    auto client = _client;
    co_return LearnReviewBatch::fromJson(co_await client->get(kTrain + QStringLiteral("/learn/review")));
}

QCoro::Task<LearnReviewResult> TrainRepository::submitLearnReview(QString lesson, int index, int answer) {
    auto client = _client;
    checkLessonKey(lesson);
    Json body = Json::object();
    body["lesson"] = toStd(lesson);
    body["index"] = index;
    body["answer"] = answer;
    co_return LearnReviewResult::fromJson(co_await client->post(kTrain + QStringLiteral("/learn/review"), body));
}

QCoro::Task<LearnLinks> TrainRepository::fetchLearnLinks() {
    auto client = _client;
    co_return LearnLinks::fromJson(co_await client->get(kTrain + QStringLiteral("/learn/links")));
}

// Strategies and backtests ------------------------------------------------------------------------

namespace {
// The server answers a create or update with {"item": {...}} or with the strategy itself.
TrainStrategy strategyOf(const Json& data) {
    const Json* item = jr::member(data, "item");
    // {"item": null} is treated like an answer without the member: the whole answer is then read
    // as the strategy.
    return TrainStrategy::fromJson(item && item->is_object() ? *item : data);
}
}  // namespace

QCoro::Task<StrategyBook> TrainRepository::listStrategies(CancelToken cancel) {
    auto client = _client;
    // The token is moved into the request and not used afterwards, so cancelling is up to the
    // client from here on.
    QCoro::Task<Json> request = client->get(kTrain + QStringLiteral("/strategies"), {}, std::move(cancel));
    const Json data = co_await std::move(request);
    co_return StrategyBook::fromJson(data);
}

QCoro::Task<TrainStrategy> TrainRepository::createStrategy(StrategyDraft draft) {
    auto client = _client;
    co_return strategyOf(co_await client->post(kTrain + QStringLiteral("/strategies"), draft.toJson()));
}

QCoro::Task<TrainStrategy> TrainRepository::updateStrategy(QString id, QString memo, QString name, StrategySpec spec) {
    auto client = _client;
    // The parameters run memo, name but the draft runs name, memo; both are strings, so a mix-up
    // would compile. Although the request is a PATCH, the draft is built from all three values, so
    // the caller supplies the unchanged ones too.
    const StrategyDraft draft{name, memo, spec};
    co_return strategyOf(co_await client->patch(strategyPath(id), draft.toJson()));
}

// Hands back the server's JSON as it came, without converting it to a strategy.
QCoro::Task<Json> TrainRepository::archiveStrategy(QString id) {
    auto client = _client;
    co_return co_await client->post(strategyPath(id) + QStringLiteral("/archive"));
}

QCoro::Task<StrategyExamples> TrainRepository::strategyExamples(QString id) {
    auto client = _client;
    const QString path = strategyPath(id) + QStringLiteral("/examples");
    co_return StrategyExamples::fromJson(co_await client->get(path, {}, {}, AnswerSize::series));
}

QCoro::Task<StrategyPractice> TrainRepository::strategyPractice(QString mode, std::optional<QString> pattern,
                                                                QString strategyId) {
    auto client = _client;
    ApiQuery query{{QStringLiteral("mode"), mode}};
    // Without a pattern the parameter is left out, not sent empty.
    if (pattern) query.push_back({QStringLiteral("pattern"), *pattern});
    co_return StrategyPractice::fromJson(co_await client->get(strategyPath(strategyId) + QStringLiteral("/practice"), query));
}

QCoro::Task<StrategyBlocks> TrainRepository::strategyBlocks() {
    auto client = _client;
    co_return StrategyBlocks::fromJson(co_await client->get(kTrain + QStringLiteral("/strategy-blocks")));
}

// The form is posted as given, without checks here. The answer is a job in the same shape that
// pollBacktest returns, so both can be handled alike.
QCoro::Task<BacktestJob> TrainRepository::startBacktest(Json form, CancelToken cancel) {
    auto client = _client;
    QCoro::Task<Json> request =
        client->post(kTrain + QStringLiteral("/backtest"), form, std::move(cancel), AnswerSize::series);
    const Json data = co_await std::move(request);
    co_return BacktestJob::fromJson(data);
}

QCoro::Task<BacktestJob> TrainRepository::pollBacktest(QString jobId, CancelToken cancel) {
    auto client = _client;
    // The job id goes through the same refusal as session and strategy ids, with its own message.
    const QString path = kTrain + QStringLiteral("/backtest/") + segment(jobId, "没有这个回测任务");
    // One call makes one request; repeating it until the job is done is left to the caller.
    QCoro::Task<Json> request = client->get(path, {}, std::move(cancel), AnswerSize::series);
    const Json data = co_await std::move(request);
    co_return BacktestJob::fromJson(data);
}

// Home and application ----------------------------------------------------------------------------

QCoro::Task<WalletSummary> TrainRepository::wallet() {
    auto client = _client;
    // Asks for at most 30 entries and offers no way to page further.
    const ApiQuery query{{QStringLiteral("limit"), QStringLiteral("30")}};
    co_return WalletSummary::fromJson(co_await client->get(kTrain + QStringLiteral("/wallet"), query));
}

QCoro::Task<AchievementBook> TrainRepository::achievements() {
    auto client = _client;
    co_return AchievementBook::fromJson(co_await client->get(kTrain + QStringLiteral("/achievements")));
}

QCoro::Task<Leaderboard> TrainRepository::leaderboard() {
    auto client = _client;
    co_return Leaderboard::fromJson(co_await client->get(kTrain + QStringLiteral("/leaderboard")));
}

QCoro::Task<TierStatus> TrainRepository::tier() {
    auto client = _client;
    co_return TierStatus::fromJson(co_await client->get(kTrain + QStringLiteral("/tier")));
}

QCoro::Task<AppRelease> TrainRepository::release() {
    auto client = _client;
    // This and community() lie under /api/app, so they are spelled out instead of being built on
    // kTrain.
    co_return AppRelease::fromJson(co_await client->get(QStringLiteral("/api/app/release")));
}

QCoro::Task<AppCommunity> TrainRepository::community() {
    auto client = _client;
    co_return AppCommunity::fromJson(co_await client->get(QStringLiteral("/api/app/community")));
}

}  // namespace vl
