/*
 * Checks the JSON readers by name: a table maps each name to a function that reads the member
 * "field" and prints the result as text, so one shared check can serve most tests. A row gives a
 * reader, a document and the expected text, and read turns a JsonReadError into the word "error"
 * after looking at which member it names. The jr readers fall back when a member is missing or
 * null, while the jstrict ones raise an error. The later tests leave the table and look at
 * parsing, dumping, nesting depth and NUL bytes directly.
 */
#include "core/json/json_bounded.h"
#include "core/json/json_reader.h"
#include "core/network/api_exception.h"

#include <QTest>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>

using vl::Json;
using vl::JsonReadError;
namespace jr = vl::jr;
namespace jstrict = vl::jstrict;

// Checked while compiling, so a change of the base class stops the build before any test runs.
static_assert(!std::is_base_of_v<vl::ApiException, JsonReadError>,
              "a read failure must not look like a server failure to the retry policy");

namespace {

// None has no word of its own; it is the fallback that the enum readers are given.
enum class Side { Buy, Sell, None };
// The outer braces are for std::array, the next pair for the plain array inside it, and the inner
// ones for each entry. None is left out, so looking up its word finds nothing.
constexpr std::array<vl::jr::EnumWord<Side>, 2> kSideWords{{{"buy", Side::Buy}, {"sell", Side::Sell}}};

struct Item {
    QString id;
    int qty = 0;
    // Mixes a lenient id with a strict qty: {"id":"a"} fails for want of qty, whereas {"qty":1}
    // would read with an empty id. The list tests rely on qty to make an item bad.
    static Item fromJson(const Json& json) { return {jr::str(json, "id"), jstrict::integer(json, "qty")}; }
};

// 17 significant digits are enough to tell any two doubles apart, so a small loss of precision
// would show in the compared text.
QString text(double value) { return std::isnan(value) ? QStringLiteral("nan") : QString::number(value, 'g', 17); }
QString text(std::int64_t value) { return QString::number(value); }
QString text(int value) { return QString::number(value); }
// Needs its own overload, as a bool would otherwise be promoted to int and printed as 1 or 0.
QString text(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
// The quotes keep an empty text, printed as "", apart from an absent one, printed as none.
QString text(const QString& value) { return '"' + value + '"'; }
template <class T>
QString text(const std::optional<T>& value) {
    return value ? text(*value) : QStringLiteral("none");
}
// Calls text for each item. The overload for Item comes further down, but is found through the
// namespace of its argument when the template is instantiated.
template <class T>
QString text(const QList<T>& values) {
    QStringList parts;
    for (const T& value : values) parts << text(value);
    return '[' + parts.join(',') + ']';
}
QString text(const Item& item) { return item.id + ':' + QString::number(item.qty); }
QString text(Side side) {
    // Has no default branch, so a compiler that warns about unhandled enumerators can point here
    // when Side grows.
    switch (side) {
    case Side::Buy: return "buy";
    case Side::Sell: return "sell";
    case Side::None: return "none";
    }
    // Reached only by a value that is none of the enumerators; it gives the function a result on
    // that path too.
    return {};
}

// Every reader, by name, reading the member "field" of a document and giving its result as text.
const QHash<QString, std::function<QString(const Json&)>>& readers() {
    // Built on the first call and then shared. The limits written here give the rows their
    // meaning: the real readers get 10, which holds on both sides of zero, the whole readers get
    // -3 to 10, the price readers get 10 with zero shut out, and the fallback is -1 where one is
    // given.
    static const QHash<QString, std::function<QString(const Json&)>> table = {
        {"str", [](const Json& j) { return text(jr::str(j, "field")); }},
        {"str fallback", [](const Json& j) { return text(jr::str(j, "field", "x")); }},
        {"optStr", [](const Json& j) { return text(jr::optStr(j, "field")); }},
        {"num", [](const Json& j) { return text(jr::num(j, "field")); }},
        {"optNum", [](const Json& j) { return text(jr::optNum(j, "field")); }},
        {"int64", [](const Json& j) { return text(jr::int64(j, "field")); }},
        {"optInt64", [](const Json& j) { return text(jr::optInt64(j, "field")); }},
        {"integer", [](const Json& j) { return text(jr::integer(j, "field")); }},
        {"integer fallback", [](const Json& j) { return text(jr::integer(j, "field", -1)); }},
        {"optInt", [](const Json& j) { return text(jr::optInt(j, "field")); }},
        {"count", [](const Json& j) { return text(jr::count(j, "field")); }},
        {"optCount", [](const Json& j) { return text(jr::optCount(j, "field")); }},
        {"quantity", [](const Json& j) { return text(jr::quantity(j, "field")); }},
        {"realWithin", [](const Json& j) { return text(jr::realWithin(j, "field", 10, -1)); }},
        {"optRealWithin", [](const Json& j) { return text(jr::optRealWithin(j, "field", 10)); }},
        {"wholeWithin", [](const Json& j) { return text(jr::wholeWithin(j, "field", -3, 10, -1)); }},
        {"optWholeWithin", [](const Json& j) { return text(jr::optWholeWithin(j, "field", -3, 10)); }},
        {"optPriceWithin", [](const Json& j) { return text(jr::optPriceWithin(j, "field", 10)); }},
        {"boolean", [](const Json& j) { return text(jr::boolean(j, "field")); }},
        {"optBool", [](const Json& j) { return text(jr::optBool(j, "field")); }},
        {"object", [](const Json& j) { return QString::fromStdString(jr::object(j, "field").dump()); }},
        {"optObject",
         [](const Json& j) {
             // Prints an absent object as none and an empty one as {}, so the two cannot be mixed
             // up.
             const auto value = jr::optObject(j, "field");
             return value ? QString::fromStdString(value->dump()) : QStringLiteral("none");
         }},
        {"strList", [](const Json& j) { return text(jr::strList(j, "field")); }},
        {"numList", [](const Json& j) { return text(jr::numList(j, "field")); }},
        {"intList", [](const Json& j) { return text(jr::intList(j, "field")); }},
        {"list", [](const Json& j) { return text(jr::list(j, "field", Item::fromJson)); }},
        {"listDropBad", [](const Json& j) { return text(jr::listDropBad(j, "field", Item::fromJson)); }},
        {"enumOf",
         [](const Json& j) {
             // Spells out the words of kSideWords in place, so that both ways of passing them are
             // tested.
             return text(jr::enumOf(j, "field", {{"buy", Side::Buy}, {"sell", Side::Sell}}, Side::None));
         }},
        {"enumOf table", [](const Json& j) { return text(jr::enumOf(j, "field", kSideWords, Side::None)); }},
        {"lenientEnumOf", [](const Json& j) { return text(jr::lenientEnumOf(j, "field", kSideWords, Side::None)); }},
        {"strict str", [](const Json& j) { return text(jstrict::str(j, "field")); }},
        {"strict num", [](const Json& j) { return text(jstrict::num(j, "field")); }},
        {"strict int64", [](const Json& j) { return text(jstrict::int64(j, "field")); }},
        {"strict integer", [](const Json& j) { return text(jstrict::integer(j, "field")); }},
        {"strict count", [](const Json& j) { return text(jstrict::count(j, "field")); }},
        {"strict quantity", [](const Json& j) { return text(jstrict::quantity(j, "field")); }},
        {"strict realWithin", [](const Json& j) { return text(jstrict::realWithin(j, "field", 10)); }},
        {"strict wholeWithin", [](const Json& j) { return text(jstrict::wholeWithin(j, "field", -3, 10)); }},
        {"strict priceWithin", [](const Json& j) { return text(jstrict::priceWithin(j, "field", 10)); }},
        {"strict boolean", [](const Json& j) { return text(jstrict::boolean(j, "field")); }},
        {"strict object", [](const Json& j) { return QString::fromStdString(jstrict::object(j, "field").dump()); }},
        {"strict list", [](const Json& j) { return text(jstrict::list(j, "field", Item::fromJson)); }},
    };
    return table;
}

// The reader's result, or "error" when it raised JsonReadError naming the field ("error in an item"
// when it names a member of an item).
QString read(const QString& reader, const QByteArray& document) {
    // Parsed outside the try: a malformed document also raises JsonReadError, and inside it might
    // pass for the reader's own refusal.
    const Json json = vl::parseJson(document);
    try {
        return readers().value(reader)(json);
    } catch (const JsonReadError& e) {
        const QString message = QString::fromStdString(e.what());
        // Looks for the outer member first. A result of "error in an item" therefore also shows
        // that the message does not contain "field".
        if (message.contains("field")) return QStringLiteral("error");
        if (message.contains("qty")) return QStringLiteral("error in an item");
        // Returns the message itself, so a failed comparison shows what the reader said.
        return "error not naming the field: " + message;
    } catch (const std::exception& e) {
        // Matches no expected text, so an exception of another type fails its row and shows its
        // message.
        return QStringLiteral("wrong exception type: ") + e.what();
    }
}

}  // namespace

class TestJsonReader : public QObject {
    Q_OBJECT

private:
    // The three values must follow the order and types of addColumns, which has to run first. The
    // document is taken as a C string and so ends at its first NUL; rows that contain one build
    // their QByteArray with a length.
    static void addCase(const char* name, const char* reader, const char* document, const char* expected) {
        QTest::newRow(name) << QString(reader) << QByteArray(document) << QString(expected);
    }
    static void addColumns() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("expected");
    }
    // Can be shared because QFETCH takes its values from the row being run. A failed check returns
    // from here only, so the slots call it as their last statement.
    static void check() {
        QFETCH(QString, reader);
        QFETCH(QByteArray, document);
        QFETCH(QString, expected);
        // An unknown name would yield an empty function, whose call throws; checking first gives
        // the misspelt name as the message.
        QVERIFY2(readers().contains(reader), qPrintable(reader));
        QCOMPARE(read(reader, document), expected);
    }

private slots:
    void missingOrNullGivesTheDefault_data() {
        addColumns();
        // Each entry is a reader and the text of its default. The jr readers with a fallback show
        // that fallback ("x" or -1), the opt ones show none, and the rest show the empty value of
        // their type.
        const QList<std::pair<const char*, const char*>> defaults = {
            {"str", R"("")"},     {"str fallback", R"("x")"}, {"optStr", "none"},   {"num", "0"},
            {"optNum", "none"},   {"int64", "0"},             {"optInt64", "none"}, {"integer", "0"},
            {"integer fallback", "-1"}, {"optInt", "none"},   {"boolean", "false"}, {"optBool", "none"},
            {"object", "{}"},     {"optObject", "none"},      {"strList", "[]"},    {"numList", "[]"},
            {"intList", "[]"},    {"count", "0"},             {"optCount", "none"}, {"quantity", "0"},
            {"list", "[]"},             {"listDropBad", "[]"}, {"enumOf", "none"},
            {"enumOf table", "none"}, {"lenientEnumOf", "none"},
            {"realWithin", "-1"}, {"optRealWithin", "none"}, {"wholeWithin", "-1"}, {"optWholeWithin", "none"},
            {"optPriceWithin", "none"},
        };
        for (const auto& [reader, expected] : defaults) {
            // Every entry makes two rows, as a missing member and one set to null must give the
            // same result.
            QTest::newRow(qPrintable(QString(reader) + " missing")) << QString(reader) << QByteArray("{}") << QString(expected);
            QTest::newRow(qPrintable(QString(reader) + " null"))
                << QString(reader) << QByteArray(R"({"field":null})") << QString(expected);
        }
    }
    void missingOrNullGivesTheDefault() { check(); }

    void numbersAreIntegerOrReal_data() {
        addColumns();
        addCase("num reads an integer", "num", R"({"field":3})", "3");
        addCase("num reads a real", "num", R"({"field":2.5})", "2.5");
        addCase("optNum keeps zero", "optNum", R"({"field":0})", "0");
        addCase("int64 truncates a real", "int64", R"({"field":2.9})", "2");
        addCase("int64 truncates toward zero", "int64", R"({"field":-2.9})", "-2");
        // This is 2^53 + 1, which a double cannot hold, so the row would fail if integers took a
        // detour through a real.
        addCase("int64 reads a large integer", "int64", R"({"field":9007199254740993})", "9007199254740993");
        addCase("int64 saturates a huge real", "int64", R"({"field":1e30})", "9223372036854775807");
        addCase("int64 saturates a huge negative real", "int64", R"({"field":-1e30})", "-9223372036854775808");
        // 2^63 is one more than the largest int64, and converting such a real directly is
        // undefined in C++. It has to be held at the top before the conversion.
        addCase("int64 reads 2^63 as a real at the top", "int64", R"({"field":9223372036854775808.0})",
                "9223372036854775807");
        // Reinterpreted as signed, this value would become -1; it must be held at the largest
        // int64.
        addCase("int64 saturates an unsigned beyond its range", "int64", R"({"field":18446744073709551615})",
                "9223372036854775807");
        addCase("int64 reads its own minimum", "int64", R"({"field":-9223372036854775808})", "-9223372036854775808");
        // Dropping the fraction of -0.5 gives 0, and the result is a present 0, not none.
        addCase("optInt64 truncates", "optInt64", R"({"field":-0.5})", "0");
        addCase("integer truncates", "integer", R"({"field":7.99})", "7");
        // Fits an int64 but not an int, so the narrower reader needs limits of its own.
        addCase("integer saturates above", "integer", R"({"field":3000000000})", "2147483647");
        addCase("integer saturates below", "integer", R"({"field":-3000000000})", "-2147483648");
        addCase("integer saturates a real", "integer", R"({"field":1e10})", "2147483647");
        addCase("optInt truncates", "optInt", R"({"field":7.5})", "7");
        addCase("numList reads integers as reals", "numList", R"({"field":[1,2.5]})", "[1,2.5]");
        // Each item follows the rules of the single integer reader: 1.9 gives 1, -1.9 gives -1,
        // and 1e20 is held at the largest int.
        addCase("intList truncates and saturates", "intList", R"({"field":[1.9,-1.9,1e20]})", "[1,-1,2147483647]");
        addCase("strict integer truncates", "strict integer", R"({"field":4.2})", "4");
        addCase("strict int64 saturates", "strict int64", R"({"field":-1e300})", "-9223372036854775808");
        addCase("count reads a count", "count", R"({"field":42})", "42");
        addCase("count truncates", "count", R"({"field":-7.9})", "-7");
        // A count is held within 1,000,000,000 either way, tighter than int itself, so even
        // INT_MAX, which an int could store, comes back smaller.
        addCase("count holds INT_MAX down", "count", R"({"field":2147483647})", "1000000000");
        addCase("count holds INT_MIN up", "count", R"({"field":-2147483648})", "-1000000000");
        addCase("count holds 1e300 down", "count", R"({"field":1e300})", "1000000000");
        // Shows that no minus sign survives: the result is an integer, which has no negative zero.
        addCase("count reads -0 as 0", "count", R"({"field":-0.0})", "0");
        addCase("optCount holds", "optCount", R"({"field":-9223372036854775808})", "-1000000000");
        addCase("strict count holds", "strict count", R"({"field":18446744073709551615})", "1000000000");
        addCase("quantity reads a quantity", "quantity", R"({"field":4700})", "4700");
        // A quantity has a wider limit than a count, 10^15 either way, which is still far below
        // the largest int64.
        addCase("quantity holds INT64_MAX down", "quantity", R"({"field":9223372036854775807})", "1000000000000000");
        addCase("quantity holds INT64_MIN up", "quantity", R"({"field":-9223372036854775808})", "-1000000000000000");
        addCase("quantity holds -1e300 up", "quantity", R"({"field":-1e300})", "-1000000000000000");
        addCase("strict quantity holds", "strict quantity", R"({"field":1e300})", "1000000000000000");
    }
    void numbersAreIntegerOrReal() { check(); }

    // What lies outside the range a record names is refused, never held at the edge.
    void rangedReadersRefuseWhatLiesOutside_data() {
        addColumns();
        addCase("real inside", "realWithin", R"({"field":-9.5})", "-9.5");
        // The limit itself belongs to the range; the next row goes past it by a millionth and is
        // refused.
        addCase("real at the edge", "realWithin", R"({"field":10})", "10");
        addCase("real beyond the edge", "realWithin", R"({"field":10.000001})", "error");
        // An optional reader gives none for a missing or null member only. A number that is there
        // but out of range is an error.
        addCase("real below the edge", "optRealWithin", R"({"field":-11})", "error");
        addCase("real of a wrong type", "realWithin", R"({"field":"1"})", "error");
        addCase("whole inside", "wholeWithin", R"({"field":-3})", "-3");
        // The fraction is dropped before the range is applied: 10.9 becomes 10 and passes,
        // although 10.9 itself lies above the limit.
        addCase("whole drops the fraction", "optWholeWithin", R"({"field":10.9})", "10");
        addCase("whole below", "wholeWithin", R"({"field":-4})", "error");
        addCase("whole beyond", "optWholeWithin", R"({"field":11})", "error");
        // Squeezed into a signed number this would turn into -1, which lies inside -3 to 10. The
        // row makes sure that the true size is judged.
        addCase("whole of 2^64-1", "wholeWithin", R"({"field":18446744073709551615})", "error");
        addCase("whole of -2^63", "wholeWithin", R"({"field":-9223372036854775808})", "error");
        addCase("whole of 1e300", "wholeWithin", R"({"field":1e300})", "error");
        addCase("strict real present", "strict realWithin", R"({"field":0})", "0");
        addCase("strict real beyond", "strict realWithin", R"({"field":-1e300})", "error");
        addCase("strict real missing", "strict realWithin", "{}", "error");
        addCase("strict whole present", "strict wholeWithin", R"({"field":7})", "7");
        addCase("strict whole beyond", "strict wholeWithin", R"({"field":-5})", "error");
        // Null counts as missing for a strict reader, so it is refused and not replaced by a
        // default.
        addCase("strict whole null", "strict wholeWithin", R"({"field":null})", "error");
        addCase("price inside", "optPriceWithin", R"({"field":0.5})", "0.5");
        addCase("price at the edge", "optPriceWithin", R"({"field":10})", "10");
        addCase("price beyond the edge", "optPriceWithin", R"({"field":10.000001})", "error");
        // Zero is where a price differs from the other reals: the lower bound is 0 and is itself
        // excluded.
        addCase("price of 0", "optPriceWithin", R"({"field":0})", "error");
        // Negative zero equals zero when compared, so it has to be refused along with it.
        addCase("price of -0", "optPriceWithin", R"({"field":-0.0})", "error");
        addCase("price below 0", "optPriceWithin", R"({"field":-1})", "error");
        addCase("strict price present", "strict priceWithin", R"({"field":2.5})", "2.5");
        addCase("strict price of 0", "strict priceWithin", R"({"field":0})", "error");
        addCase("strict price missing", "strict priceWithin", "{}", "error");
    }
    void rangedReadersRefuseWhatLiesOutside() { check(); }

    // No JSON text reads as infinite or not a number (1e309 fails the parse), but a value built
    // in the program can hold one: the ranged readers refuse it all the same.
    void rangedReadersRefuseNonFiniteValues_data() {
        QTest::addColumn<QString>("reader");
        // Holds a double and not a document, as these values have no JSON text to be parsed from.
        QTest::addColumn<double>("value");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (const char* reader :
             {"realWithin", "optRealWithin", "wholeWithin", "strict realWithin", "strict wholeWithin", "optPriceWithin",
              "strict priceWithin"}) {
            QTest::newRow(qPrintable(QString(reader) + " infinite")) << QString(reader) << inf;
            QTest::newRow(qPrintable(QString(reader) + " infinite below")) << QString(reader) << -inf;
            // Every ordering comparison with NaN is false, so a check that only asked whether the
            // value lies beyond a limit would let it through.
            QTest::newRow(qPrintable(QString(reader) + " not a number")) << QString(reader) << nan;
        }
    }
    void rangedReadersRefuseNonFiniteValues() {
        QFETCH(QString, reader);
        QFETCH(double, value);
        // Builds the object in memory and calls the reader itself, without parseJson or read in
        // between, and asks for the exception type alone.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, readers().value(reader)(Json{{"field", value}}));
    }

    void wrongTypeRaisesAReadError_data() {
        addColumns();
        addCase("str from a number", "str", R"({"field":5})", "error");
        // The fallback is for a missing or null member; a value of the wrong type must surface as
        // an error and not as "x".
        addCase("str fallback does not hide a wrong type", "str fallback", R"({"field":false})", "error");
        addCase("num from a text", "num", R"({"field":"5"})", "error");
        addCase("num from a flag", "num", R"({"field":true})", "error");
        addCase("int64 from a flag", "int64", R"({"field":true})", "error");
        addCase("integer from a text", "integer", R"({"field":"5"})", "error");
        // No conversion between types: 1 is not taken for true, nor "true" for a flag in the next
        // row.
        addCase("boolean from a number", "boolean", R"({"field":1})", "error");
        addCase("optBool from a text", "optBool", R"({"field":"true"})", "error");
        addCase("object from a list", "object", R"({"field":[]})", "error");
        addCase("optObject from a text", "optObject", R"({"field":"{}"})", "error");
        addCase("strList from a text", "strList", R"({"field":"a"})", "error");
        addCase("strList with a number item", "strList", R"({"field":["a",1]})", "error");
        addCase("numList with a text item", "numList", R"({"field":["1"]})", "error");
        // Null as a list item is not the same as a null member. Skipping it or reading it as 0
        // would shift or falsify the numbers without notice.
        addCase("numList with a null item", "numList", R"({"field":[1,null]})", "error");
        addCase("numList from a number", "numList", R"({"field":1})", "error");
        addCase("intList with a null item", "intList", R"({"field":[1,null]})", "error");
        addCase("list from an object", "list", R"({"field":{"id":"a"}})", "error");
        // Dropping bad entries applies to the items. A member that is no list at all is still an
        // error.
        addCase("listDropBad from an object", "listDropBad", R"({"field":{"id":"a","qty":1}})", "error");
        addCase("enumOf from a number", "enumOf", R"({"field":1})", "error");
        // The document itself is a list here, so there is no member to look up; the error must
        // name the field all the same for read to answer "error".
        addCase("reading from a list in place of an object", "str", R"([{"field":"a"}])", "error");
    }
    void wrongTypeRaisesAReadError() { check(); }

    void listsOfObjects_data() {
        addColumns();
        addCase("list reads every item", "list", R"({"field":[{"id":"a","qty":1},{"id":"b","qty":2.7}]})",
                "[a:1,b:2]");
        addCase("list fails on a non-object item", "list", R"({"field":[{"id":"a","qty":1},5]})", "error");
        addCase("list fails on a null item", "list", R"({"field":[null]})", "error");
        // The inner error passes through unchanged and names qty, the member that the second
        // reader wanted.
        addCase("list lets an item's own read error through", "list", R"({"field":[{"id":"a"}]})", "error in an item");
        // Of the six items, 5 and null are no objects, "b" has no qty and "c" has a text for it.
        // What is left is "a" and "d", in their old order.
        addCase("listDropBad drops non-objects and failed reads", "listDropBad",
                R"({"field":[{"id":"a","qty":1},5,{"id":"b"},{"id":"c","qty":"x"},null,{"id":"d","qty":4}]})",
                "[a:1,d:4]");
        // A missing list and an empty one are different things to a strict reader: the first is an
        // error, the second a valid answer, as the next row shows.
        addCase("strict list fails when missing", "strict list", "{}", "error");
        addCase("strict list reads an empty list", "strict list", R"({"field":[]})", "[]");
    }
    void listsOfObjects() { check(); }

    void enumOfFallsBack_data() {
        addColumns();
        addCase("known name", "enumOf", R"({"field":"sell"})", "sell");
        // A word the table does not know gives the fallback and no error, so a new word does not
        // make the whole record unreadable.
        addCase("unknown name", "enumOf", R"({"field":"hold"})", "none");
        addCase("names are case sensitive", "enumOf", R"({"field":"BUY"})", "none");
        addCase("empty text", "enumOf", R"({"field":""})", "none");
        addCase("known name from a table", "enumOf table", R"({"field":"buy"})", "buy");
        addCase("unknown name from a table", "enumOf table", R"({"field":"short"})", "none");
        // An unknown word is forgiven, a value that is no text is not. The lenient reader below
        // gives the fallback for both.
        addCase("table read of a number is a wrong type", "enumOf table", R"({"field":2})", "error");
        addCase("lenient known name", "lenientEnumOf", R"({"field":"sell"})", "sell");
        addCase("lenient unknown name", "lenientEnumOf", R"({"field":"hold"})", "none");
        addCase("lenient number", "lenientEnumOf", R"({"field":1})", "none");
        // The object has a member called "buy", but only a text counts as a word.
        addCase("lenient object", "lenientEnumOf", R"({"field":{"buy":1}})", "none");
    }
    void enumOfFallsBack() { check(); }

    void wordOfGivesBackTheServerWord() {
        QCOMPARE(jr::wordOf(Side::Sell, kSideWords), QStringLiteral("sell"));
        // None is not in the table, so its word is empty.
        QCOMPARE(jr::wordOf(Side::None, kSideWords), QString());
        // Goes from value to word and back for each entry. None as the fallback would show a word
        // that was not found again.
        for (const auto& entry : kSideWords)
            QCOMPARE(jr::enumFromWord(jr::wordOf(entry.value, kSideWords), kSideWords, Side::None), entry.value);
    }

    void strictReadersNameTheField_data() {
        addColumns();
        // The strict readers without a range; those with one have their missing or null rows in
        // the table for ranges.
        const char* strict[] = {"strict str",     "strict num",    "strict int64", "strict integer", "strict count",
                                "strict quantity", "strict boolean", "strict object", "strict list"};
        for (const char* reader : strict) {
            QTest::newRow(qPrintable(QString(reader) + " missing")) << QString(reader) << QByteArray("{}") << "error";
            QTest::newRow(qPrintable(QString(reader) + " null"))
                << QString(reader) << QByteArray(R"({"field":null})") << "error";
        }
        // Strict asks for a member that is present and of the right type, so an empty text passes,
        // as does false below.
        addCase("strict str present", "strict str", R"({"field":""})", R"("")");
        addCase("strict str wrong type", "strict str", R"({"field":1})", "error");
        addCase("strict boolean present", "strict boolean", R"({"field":false})", "false");
        // The members stay in the order they were written, b before a, and 2.0 is not shortened to
        // 2.
        addCase("strict object present", "strict object", R"({"field":{"b":1,"a":2.0}})", R"({"b":1,"a":2.0})");
    }
    void strictReadersNameTheField() { check(); }

    void requireObjectNamesWhatItReads() {
        // An empty object is still an object, so it passes and is given back with no members.
        QCOMPARE(jstrict::requireObject(vl::parseJson("{}"), "钱包").size(), size_t(0));
        // Uses a plain try because the message has to be read as well: it must contain the name
        // that the caller gave.
        try {
            jstrict::requireObject(vl::parseJson("[1]"), "钱包");
            QFAIL("a list passed for an object");
        } catch (const JsonReadError& e) {
            QVERIFY(QString::fromUtf8(e.what()).contains("钱包"));
        }
    }

    void parseAndDumpKeepOrderAndNumberKind_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QByteArray>("dumped");
        QTest::newRow("member order and 2.0") << QByteArray(R"({ "b": 1, "a": 2.0 })") << QByteArray(R"({"b":1,"a":2.0})");
        // The escape is read as a character and written back as plain UTF-8, not as an escape.
        QTest::newRow("unicode text") << QByteArray(R"(["样例","\u00e9"])") << QByteArray("[\"样例\",\"é\"]");
        QTest::newRow("malformed") << QByteArray(R"({"a":)") << QByteArray("error");
        QTest::newRow("empty") << QByteArray() << QByteArray("error");
        QTest::newRow("html error page") << QByteArray("<html>502</html>") << QByteArray("error");
        // The deepest nesting that is taken is 128 levels; the next row, with one more, is
        // refused.
        QTest::newRow("128 deep") << nested(128) << nested(128);
        QTest::newRow("129 deep") << nested(129) << QByteArray("error");
        // So deep a text must end in an ordinary read error and not use up the call stack.
        QTest::newRow("100000 deep") << nested(100000) << QByteArray("error");
        // More than twice the depth limit, but placed inside a text, where brackets are characters
        // and must not be counted.
        const QByteArray brackets(300, '[');
        QTest::newRow("brackets in text") << "[\"" + brackets + "\"]" << "[\"" + brackets + "\"]";
        // The escaped quote does not end the text. A depth count that took it for the end would
        // see 300 open levels.
        QTest::newRow("escaped quote before brackets") << "[\"\\\"" + brackets + "\"]" << "[\"\\\"" + brackets + "\"]";
        // A count allowed to fall below zero would start the nested part at -4 and reach only 125,
        // under the limit.
        QTest::newRow("closers do not buy depth") << "]]]]" + nested(129) << QByteArray("error");
        // The length of 15 is given so that the array keeps the NUL and the seven bytes after it;
        // built from the bare C string it would end at the closing brace and parse well.
        QTest::newRow("NUL and garbage after the document") << QByteArray("{\"a\":1}\0garbage", 15) << QByteArray("error");
        // The same rule for a text that holds an escape, which goes to the full parser.
        QTest::newRow("NUL after an escaped document") << QByteArray("{\"\\u00e9\":1}\0{", 14) << QByteArray("error");
        QTest::newRow("NUL alone after the document") << QByteArray("[1]\0", 4) << QByteArray("error");
        // A raw NUL is refused inside a text, while the escaped form in the next row is accepted
        // and written back as an escape.
        QTest::newRow("NUL inside a text") << QByteArray("[\"a\0b\"]", 7) << QByteArray("error");
        QTest::newRow("escaped NUL inside a text") << QByteArray(R"(["a\u0000b"])") << QByteArray(R"(["a\u0000b"])");
        // The escaped second key sends the text to the full parser. "a" keeps first place but
        // takes the later value, 3.
        QTest::newRow("full parser: repeated key keeps its place, last value wins")
            << QByteArray(R"({"a":1,"\u00e9":2,"a":3})") << QByteArray("{\"a\":3,\"é\":2}");
    }
    // `depth` levels of arrays and objects, alternating, around a 1.
    static QByteArray nested(int depth) {
        // nested(2), for example, gives [{"a":1}]: the openers are appended and the closers put in
        // front, so they close in reverse order.
        QByteArray open, close;
        for (int i = 0; i < depth; ++i) {
            open += i % 2 ? "{\"a\":" : "[";
            close.prepend(i % 2 ? "}" : "]");
        }
        return open + "1" + close;
    }
    void parseAndDumpKeepOrderAndNumberKind() {
        QFETCH(QByteArray, document);
        QFETCH(QByteArray, dumped);
        try {
            // A row that expects "error" fails here if the document is read after all, since its
            // dump is another text.
            QCOMPARE(vl::dumpJson(vl::parseJson(document)), dumped);
        } catch (const JsonReadError&) {
            // Reached when the parse refused the document; a row that expected a dump then fails
            // with "error" beside it.
            QCOMPARE(QByteArray("error"), dumped);
        }
    }

    // Texts with an escape go to the full parser, which builds objects its own way: the same tree as
    // the library's own builder, repeated keys, member order and number kinds included.
    void fullParserBuildsTheLibrarysTree_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("kinds") << QByteArray(R"({"\u00e9":[1,-1,1.0,18446744073709551615,true,null,"x",{},[]]})");
        // The first "a" holds an object and the second a list, so the later value replaces one of
        // another type. The objects inside repeat their keys too, and the key "\n" supplies the
        // escape.
        QTest::newRow("nested repeats") << QByteArray(R"({"a":{"b":1,"b":{"c":2}},"\n":0,"a":[{"d":1,"d":2}]})");
        // The key "\t" is the escape that sends this long object to the full parser. After it come
        // 60 members under 40 names, of which k0 to k19 appear twice.
        QByteArray wide = R"({"\t":0)";
        for (int i = 0; i < 60; ++i) wide += ",\"k" + QByteArray::number(i % 40) + "\":" + QByteArray::number(i);
        QTest::newRow("many members, some repeated") << wide + '}';
        // A document may be a bare text with no object or list around it; the escape stands for
        // the letter A.
        QTest::newRow("bare escaped text") << QByteArray(R"("\u0041")");
    }
    void fullParserBuildsTheLibrarysTree() {
        QFETCH(QByteArray, document);
        // The library's own parser gives the reference. It gets both ends of the text, and the
        // documents in the table are all valid, so it is not expected to throw.
        const Json library = Json::parse(document.constData(), document.constData() + document.size());
        // The dumps are compared as text, which brings out member order and the difference between
        // 1 and 1.0.
        QCOMPARE(vl::dumpJson(vl::parseJson(document)), vl::dumpJson(library));
    }

    void toQStringRefusesANonText() {
        QCOMPARE(vl::toQString(Json("中")), QStringLiteral("中"));
        // A number is refused and not turned into the text "5".
        QVERIFY_THROWS_EXCEPTION(JsonReadError, vl::toQString(Json(5)));
    }
};

QTEST_GUILESS_MAIN(TestJsonReader)
#include "test_json_reader.moc"
