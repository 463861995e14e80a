#include "core/text/unbroken_text.h"

namespace vl {

QString unbrokenText(const QString& phrase) {
    const QChar noBreakSpace(0x00A0), wordJoiner(0x2060);
    QString text;
    text.reserve(phrase.size() * 2);
    for (qsizetype i = 0; i < phrase.size(); ++i) {
        const QChar c = phrase[i];
        const bool space = c == u' ';
        // Chinese text breaks between any two characters; the joiner forbids it, and never splits
        // a surrogate pair.
        if (i > 0 && !space && phrase[i - 1] != u' ' && !c.isLowSurrogate()) text += wordJoiner;
        text += space ? noBreakSpace : c;
    }
    return text;
}

QString unbrokenItems(const QString& text, const QString& separator) {
    QStringList items = text.split(separator);
    for (QString& item : items) item = unbrokenText(item);
    return items.join(separator);
}

QString spokenText(const QString& text) {
    QString spoken = text;
    spoken.remove(QChar(0x2060));
    spoken.replace(QChar(0x00A0), u' ');
    return spoken;
}

}  // namespace vl
