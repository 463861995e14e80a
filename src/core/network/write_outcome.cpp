/*
 * Turns a failed write into a verdict and the words for it. settleFailedWrite() takes the cause
 * from writeCause(), asks writeAnswerMayBeLost() whether the server may have made the write all
 * the same, and if so runs the caller's read back, at most twice, before it settles on done,
 * failed or unknown. The functions in `writes` supply the WriteAct pairs: `doing` opens the failed
 * and unknown sentences, while `done` is told by itself.
 */
#include "core/network/write_outcome.h"

#include "core/async/scheduler.h"
#include "core/json/json_reader.h"
#include "core/network/api_exception.h"

namespace vl {

namespace {

// A read back comes again after this long when the first one could not tell.
constexpr int kReadBackAgainMs = 1000;

// The network words of a call that got no answer, without the address they name.
QString unanswered(const QString& message) {
    // Only the start of the message is compared and a fixed phrase is returned, so whatever
    // follows it never reaches the trainee. A message with neither start is told as no connection.
    if (message.startsWith(QStringLiteral("网络超时"))) return QStringLiteral("网络超时");
    if (message.startsWith(QStringLiteral("请求已取消"))) return QStringLiteral("请求被取消了");
    return QStringLiteral("连不上服务器");
}

}  // namespace

namespace writes {

namespace {

QString quoted(const QString& text) { return u'「' + text + u'」'; }

// A note named by its start: the words stay short, and the trainee knows which note it is.
QString noteStart(const QString& text) {
    constexpr int kShown = 12;
    // Trimmed before counting, so leading blanks do not use up the twelve. A note of 15 characters
    // shows its first 12 and "…"; one of exactly 12 is shown whole.
    const QString trimmed = text.trimmed();
    return quoted(trimmed.size() > kShown ? trimmed.left(kShown) + QStringLiteral("…") : trimmed);
}

}  // namespace

// The order is `doing`, then `done`; both are QString, so swapping them would still compile and
// tell the wrong outcome.
WriteAct createStrategy(const QString& name) {
    return {QStringLiteral("保存战法") + quoted(name), QStringLiteral("战法") + quoted(name) + QStringLiteral("保存好了")};
}
WriteAct editStrategy(const QString& name) {
    return {QStringLiteral("保存对") + quoted(name) + QStringLiteral("的修改"), quoted(name) + QStringLiteral("改好了")};
}
WriteAct archiveStrategy(const QString& name) {
    return {QStringLiteral("归档") + quoted(name), quoted(name) + QStringLiteral("归档了")};
}
WriteAct deleteSavedRun(const QString& title) {
    return {QStringLiteral("删掉") + quoted(title), quoted(title) + QStringLiteral("删掉了")};
}
WriteAct saveReport() { return {QStringLiteral("保存这份回测报告"), QStringLiteral("回测报告保存好了")}; }
QString savedReport(const QString& title) { return QStringLiteral("回测报告") + quoted(title) + QStringLiteral("保存好了"); }
WriteAct saveNote(const QString& text) {
    // A note of blanks alone counts as clearing it; otherwise the words would name an empty 「」.
    if (text.trimmed().isEmpty()) return {QStringLiteral("清空这一局的笔记"), QStringLiteral("这一局的笔记清空了")};
    return {QStringLiteral("记下笔记") + noteStart(text), QStringLiteral("笔记") + noteStart(text) + QStringLiteral("记下了")};
}
WriteAct pinNote(bool pin) {
    return pin ? WriteAct{QStringLiteral("把这一局的笔记设为在练的"), QStringLiteral("这一局的笔记设为在练的了")}
               : WriteAct{QStringLiteral("不再练这一条笔记"), QStringLiteral("这一条笔记不再摆在下单按钮上方了")};
}
WriteAct standingGoal(bool set) {
    return set ? WriteAct{QStringLiteral("设成一直练这个"), QStringLiteral("以后每一局都练这个了")}
               : WriteAct{QStringLiteral("不再一直练这个"), QStringLiteral("不再一直练这个了")};
}
WriteAct submitQuiz(const QString& lesson) {
    return {QStringLiteral("交") + quoted(lesson) + QStringLiteral("的小测"), quoted(lesson) + QStringLiteral("的小测交上了")};
}
WriteAct recordReviewAnswer() { return {QStringLiteral("记下这道复习题"), QStringLiteral("这道复习题记下了")}; }
WriteAct archiveGame(bool archive) {
    return archive ? WriteAct{QStringLiteral("收起这一局"), QStringLiteral("这一局收起了")}
                   : WriteAct{QStringLiteral("放回这一局"), QStringLiteral("这一局放回来了")};
}
WriteAct deleteGame() { return {QStringLiteral("删掉这一局"), QStringLiteral("这一局删掉了")}; }

}  // namespace writes

// Rethrowing is how the type held by the pointer is found out. A null pointer throws nothing and
// gets the general words at the end.
QString writeCause(const std::exception_ptr& failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const ApiException& e) {
        const std::optional<int> status = e.statusCode();
        if (!status) return unanswered(e.message());
        // Tested before the status: a refusal with a status above 399 would otherwise lose the
        // server's own words to the line below.
        if (e.refused()) return e.message();  // the server's own words for the trainee
        // A 502 gives "服务器没有正常答复（502）"; a status up to 399 got here with an answer that could not
        // be used.
        if (*status > 399) return QStringLiteral("服务器没有正常答复（%1）").arg(*status);
        return QStringLiteral("服务器的答复读不出来");
    } catch (const JsonReadError&) {
        return QStringLiteral("服务器的答复读不出来");
    } catch (...) {
    }
    return QStringLiteral("出了点问题");
}

bool writeAnswerMayBeLost(const std::exception_ptr& failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const StaleSessionException&) {
        // A stale session never leads to a read back; settleFailedWrite() reports it as failed at
        // once.
        return false;
    } catch (const ApiException& e) {
        return !e.refused();
    } catch (const JsonReadError&) {
        return true;
    } catch (...) {
    }
    // A null pointer and exceptions of other types count as not lost, so they too are told as
    // plain failures.
    return false;
}

QString writeFailedText(const WriteAct& act, const QString& cause) { return act.doing + QStringLiteral("没成功：") + cause; }

QString writeUnknownText(const WriteAct& act, const QString& cause) {
    return act.doing + QStringLiteral("成没成还不知道（") + cause + QStringLiteral("），刷新后再看");
}

// The arguments are taken by value because they are used again after the coroutine has suspended.
QCoro::Task<WriteOutcome> settleFailedWrite(WriteAct act, std::exception_ptr failure, WriteReadBack readBack) {
    const QString cause = writeCause(failure);
    if (!writeAnswerMayBeLost(failure)) co_return WriteOutcome{WriteOutcome::Kind::failed, writeFailedText(act, cause)};
    // Without a way to read back, the loop could only wait and end in these same words.
    if (!readBack) co_return WriteOutcome{WriteOutcome::Kind::unknown, writeUnknownText(act, cause)};
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The first read back runs at once; only the second waits, on the current scheduler, so a
        // test can drive the time.
        if (attempt > 0) co_await Scheduler::current().delay(kReadBackAgainMs);
        std::optional<bool> held;
        try {
            // The call stands inside the try along with the await, since readBack() may throw
            // before it hands over a task.
            auto read = readBack();
            held = co_await std::move(read);
        } catch (...) {
            // A read back that throws says no more than one that answers nothing, so both lead to
            // the next attempt.
            held.reset();
        }
        // Either definite answer ends the loop. True turns the failed call into a success and
        // drops the cause; false confirms the failure, told with the cause of the original call.
        if (held) {
            if (*held) co_return WriteOutcome{WriteOutcome::Kind::done, act.done};
            co_return WriteOutcome{WriteOutcome::Kind::failed, writeFailedText(act, cause)};
        }
    }
    co_return WriteOutcome{WriteOutcome::Kind::unknown, writeUnknownText(act, cause)};
}

}  // namespace vl
