#pragma once
// Reads session answers, which carry every revealed bar: an answer after a step repeats the bars of
// the one before. The bars whose text is byte for byte that of the answer read last are left out
// of the parse and taken from it; everything else, from the first bar that differs on, is parsed
// as always, so a server that changes any bar is still heard.
//
//   SessionAnswerReader::Reading reading;
//   SessionView view = SessionView::fromJson(envelopeData(reader.read(body, reading)));
//   view.bars = reader.complete(std::move(reading), std::move(view.bars));

#include "core/json/json_reader.h"
#include "kline/model/kline_bar.h"

#include <QByteArray>
#include <QList>

namespace vl {

class SessionAnswerReader {
public:
    // What one read left out, until the bars read are complete.
    struct Reading {
        QByteArray body;
        qsizetype barsAt = -1;     // where "data"."bars" opens in the body; -1: not found
        QList<qsizetype> starts;   // where each bar's text starts, from barsAt
        qsizetype kept = 0;        // bars left out of the parse, the first ones
        // The bars held when the answer was read, which the kept ones come from: another answer may
        // be completed between this one's read and its completion.
        QList<KlineBar> heldBars;
    };

    // The answer's JSON, its bars without the first `reading.kept`. Fails as parseJson does.
    Json read(const QByteArray& body, Reading& reading) const;
    // The answer's bars: the ones left out in front of those parsed. Held for the next read.
    QList<KlineBar> complete(Reading reading, QList<KlineBar> parsed);

private:
    Reading _held;
    QList<KlineBar> _bars;
};

}  // namespace vl
