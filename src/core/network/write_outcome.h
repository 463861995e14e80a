#pragma once
// The words for what a write the trainee pressed came to, in one place for every write: each names
// its action and object ("删掉「箱体突破」"), and what became of it ("「箱体突破」删掉了",
// "删掉「箱体突破」没成功：连不上服务器"). A write whose answer may be lost (no answer, a 5xx, an
// answer that does not read) is read back before anything is said: the server may have made it.

#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

// A write as the trainee asked it.
struct WriteAct {
    QString doing;  // the action and its object: "删掉「箱体突破」"
    QString done;   // the same, made: "「箱体突破」删掉了"
};

// The app's writes, each in its words. An object the trainee named goes in 「」 as it stands.
namespace writes {
WriteAct createStrategy(const QString& name);
WriteAct editStrategy(const QString& name);
WriteAct archiveStrategy(const QString& name);
WriteAct deleteSavedRun(const QString& title);
WriteAct saveReport();  // done once the report's title is known: savedReport()
QString savedReport(const QString& title);
WriteAct saveNote(const QString& text);
WriteAct pinNote(bool pin);
WriteAct standingGoal(bool set);
WriteAct submitQuiz(const QString& lesson);
WriteAct recordReviewAnswer();
WriteAct archiveGame(bool archive);
WriteAct deleteGame();
}  // namespace writes

// How a call failed, fit to be told away from its page: the server's own refusal, or the way the
// call failed ("连不上服务器", "网络超时", "服务器出错了（500）"); never an address nor the raw
// detail of a failing server.
QString writeCause(const std::exception_ptr& failure);

// A failure that may hide a write the server made: no answer, a failure of the server or of a
// gateway, an answer that does not read; not the server's own refusal.
bool writeAnswerMayBeLost(const std::exception_ptr& failure);

// "删掉「箱体突破」没成功：连不上服务器"
QString writeFailedText(const WriteAct& act, const QString& cause);
// "删掉「箱体突破」成没成还不知道（网络断了一下），刷新后再看"
QString writeUnknownText(const WriteAct& act, const QString& cause);

// What a write came to, as told.
struct WriteOutcome {
    enum class Kind { done, failed, unknown };
    Kind kind = Kind::done;
    QString text;
    bool done() const { return kind == Kind::done; }
};

// Whether the server holds the write: true, false, or nothing when it cannot be read.
using WriteReadBack = std::function<QCoro::Task<std::optional<bool>>()>;

// What a write that failed with `failure` came to. A refusal is a failure; after a lost answer the
// server is read back (twice at most, for a read right after a lost answer often fails the same way),
// and without a way to read it back the outcome is not known.
QCoro::Task<WriteOutcome> settleFailedWrite(WriteAct act, std::exception_ptr failure, WriteReadBack readBack);

}  // namespace vl
