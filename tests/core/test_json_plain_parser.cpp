// The quick parser against the full one: the same tree, node kinds included, for everything it
// takes, and a hand-over (no value) for everything it leaves to the full parser.

#include "core/json/json_plain_parser.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <cmath>

using namespace vl;

namespace {

// Takes the end from the array's size, so a NUL byte would not cut the text short. It throws on
// malformed text, so the tests call it only once the quick parser has taken the text.
Json fullParse(const QByteArray& text) { return Json::parse(text.constData(), text.constData() + text.size()); }

// Equal values of equal kinds: 1, 1u and 1.0 compare equal as Json but are not the same tree.
bool sameTree(const Json& a, const Json& b) {
    // Comes first because the == at the end would accept an integer 1 and a real 1.0 as equal.
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        // Walks both objects in step, so members in another order make the trees differ. The sizes
        // were compared before, which keeps ib from running past its end.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !sameTree(*ia, *ib)) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameTree(a[i], b[i])) return false;
        return true;
    }
    // 0.0 == -0.0 is true, so the sign bit is compared as well; otherwise a lost minus on "-0.0"
    // would go unseen.
    if (a.is_number_float()) return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    return a == b;
}

// No value means that the text is handed over. The view does not copy, so the text has to live
// until the call returns.
std::optional<Json> plain(const QByteArray& text) {
    return parsePlainJson(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

}  // namespace

class TestJsonPlainParser : public QObject {
    Q_OBJECT
private slots:
    void readsAsTheFullParser_data() {
        QTest::addColumn<QByteArray>("text");
        // The integer row holds the outermost values that still fit: the smallest and largest
        // signed 64-bit numbers and the largest unsigned one. The next table has the first numbers
        // beyond them.
        const char* rows[][2] = {
            {"candle list", R"({"bars":[{"i":0,"o":10.5,"h":11,"l":9.25,"c":10,"v":1e5,"d":"2020-01-02","x":null,"g":1}]})"},
            {"spaces everywhere", " \t\r\n{ \"a\" : [ 1 , 2 ] , \"b\" : { } , \"c\" : [ ] }\n "},
            {"integer kinds", R"([0,-0,7,-7,9223372036854775807,-9223372036854775808,18446744073709551615])"},
            {"real forms", R"([0.0,-0.0,1.5e3,1E-3,-2.5e+2,123456789.123456789,1.7976931348623157e308,2.2250738585072014e-308])"},
            {"literals", R"([true,false,null])"},
            {"repeated key keeps its place, last value wins", R"({"a":1,"b":2,"a":3})"},
            {"utf-8 text", "{\"名称\":\"样例 é 😀\"}"},
            {"a bare value", R"("text")"},
        };
        for (const auto& [name, text] : rows) QTest::newRow(name) << QByteArray(text);
        QByteArray wide = "{";
        // Writes 60 members under 40 names, so k0 to k19 come twice. k0, for example, first gets 0
        // and later 40, and must end as 40 in first place.
        for (int i = 0; i < 60; ++i) wide += (i ? ",\"k" : "\"k") + QByteArray::number(i % 40) + "\":" + QByteArray::number(i);
        QTest::newRow("many members, some repeated") << wide + '}';
    }
    void readsAsTheFullParser() {
        QFETCH(QByteArray, text);
        const std::optional<Json> quick = plain(text);
        // A handed-over text fails here and ends the slot, so the next line can use the value.
        QVERIFY(quick.has_value());
        QVERIFY2(sameTree(*quick, fullParse(text)), quick->dump().c_str());
    }

    void handsOverWhatItDoesNotTake_data() {
        QTest::addColumn<QByteArray>("text");
        // Handing over is no verdict on the text: the escapes are valid JSON which the full parser
        // reads, while a leading zero or a trailing comma is malformed. Both groups must give no
        // value, never a wrong tree.
        const char* rows[][2] = {
            {"escape", "[\"a\\\"b\"]"},
            {"unicode escape", "[\"\\u00e9\"]"},
            {"control byte in text", "[\"a\tb\"]"},
            {"integer past 64 bits", R"([18446744073709551616])"},
            {"negative past 64 bits", R"([-9223372036854775809])"},
            {"real overflow", R"([1e400])"},
            {"real underflow", R"([1e-400])"},
            {"byte order mark", "\xEF\xBB\xBF{}"},
            {"overlong utf-8", "[\"\xC0\xAF\"]"},
            {"surrogate in utf-8", "[\"\xED\xA0\x80\"]"},
            {"past U+10FFFF", "[\"\xF4\x90\x80\x80\"]"},
            {"cut utf-8", "[\"\xE6\xA0\"]"},
            {"stray continuation", "[\"\x80\"]"},
            {"leading zero", R"([01])"},
            {"bare dot", R"([1.])"},
            {"bare exponent", R"([1e])"},
            {"plus sign", R"([+1])"},
            {"NaN", R"([NaN])"},
            {"trailing comma", R"([1,])"},
            {"missing colon", R"({"a" 1})"},
            {"text after the value", R"({} x)"},
            {"unclosed", R"({"a":[1,2)"},
            {"unclosed text", "[\"abc"},
            {"empty", ""},
            {"short literal", R"([tru])"},
        };
        for (const auto& [name, text] : rows) QTest::newRow(name) << QByteArray(text);
    }
    void handsOverWhatItDoesNotTake() {
        QFETCH(QByteArray, text);
        QVERIFY(!plain(text));
    }

    // Whatever the fixtures hold, the quick parser reads it as the full one or hands it over.
    void fixturesReadAsTheFullParser() {
        // The directory is a string literal supplied by the build, and subdirectories are searched
        // too.
        QDirIterator files(QStringLiteral(VL_STUB_FIXTURES_DIR), {QStringLiteral("*.json")}, QDir::Files,
                           QDirIterator::Subdirectories);
        int quick = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            // A fixture that is handed over is passed by without a failure, since either outcome
            // is allowed for a single file.
            if (const std::optional<Json> value = plain(text)) {
                QVERIFY2(sameTree(*value, fullParse(text)), qPrintable(file.fileName()));
                ++quick;
            }
        }
        // Keeps the test from passing on nothing, as it would with an empty directory or with a
        // quick parser that hands over every text.
        QVERIFY(quick > 10);
    }
};

QTEST_GUILESS_MAIN(TestJsonPlainParser)
#include "test_json_plain_parser.moc"
