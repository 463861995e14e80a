#pragma once
// Reads session answers, which carry every revealed bar, every fill and a minute-day flag per bar:
// an answer after a step repeats those of the one before. The items of these arrays whose text is
// byte for byte that of the answer read last are left out of the parse and taken from it;
// everything else, from the first item that differs on, is parsed as always, so a server that
// changes any item is still heard.
//
//   SessionAnswerReader::Reading reading;
//   SessionView view = SessionView::fromJson(envelopeData(reader.read(body, reading)));
//   reader.complete(std::move(reading), view);

#include "core/json/json_reader.h"
#include "features/training/model/session_view.h"
#include "kline/model/kline_bar.h"

#include <QByteArray>
#include <QList>

namespace vl {

class SessionAnswerReader {
public:
    // One array of "data" in the body.
    struct Items {
        qsizetype at = -1;        // where the array opens in the body; -1: not found
        QList<qsizetype> starts;  // where each item's text starts, from `at`
        qsizetype kept = 0;       // items left out of the parse, the first ones
    };
    // The arrays' items as read, which the kept ones come from.
    struct Held {
        QList<KlineBar> bars;
        quint64 barsSerial = 0;  // the serial of `bars` in the lineage of the view they were read into
        QList<TrainFill> fills;
        QList<bool> minuteDays;
    };
    // What one read left out, until the view read is complete.
    struct Reading {
        QByteArray body;
        Items bars;
        Items fills;
        Items minuteDays;
        // What was held when the answer was read: another answer may be completed between this
        // one's read and its completion.
        Held held;
    };

    // The answer's JSON, its arrays without their kept items. Fails as parseJson does.
    Json read(const QByteArray& body, Reading& reading) const;
    // Puts the items left out in front of those parsed into the view, and holds them for the next read.
    // The view's bar lineage names its bars anew and the bars it took unchanged from those held.
    void complete(Reading reading, SessionView& view);

private:
    Reading _held;
};

}  // namespace vl
