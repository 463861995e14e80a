// Every page and every sheet is one the program's tables know, so that every sweep reaches it: a
// page class the page factory never builds is a page no route shows, and a sheet or dialog opened
// past the sheet registry is one no sweep opens. The compiler holds the factory, the registry's
// openers and the sweeps to the tables' names; this reads the sources for what it cannot see.

#include <QtTest>

#include "core/router/route_table.h"
#include "design/sheets/vl_sheet_id.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

using namespace vl;

namespace {

QString sourceRoot() { return QFINDTESTDATA("../../src"); }

// Each source file under src/ by its path from there, with its text.
QHash<QString, QString> sources() {
    QHash<QString, QString> files;
    const QString root = sourceRoot();
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly)) files.insert(it.filePath().mid(root.size() + 1), QString::fromUtf8(file.readAll()));
    }
    return files;
}

// The files outside `allowed` (path prefixes) whose text matches `pattern`.
QStringList filesUsing(const QHash<QString, QString>& files, const QRegularExpression& pattern, const QStringList& allowed) {
    QStringList found;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        const bool mayUse = std::any_of(allowed.begin(), allowed.end(), [&](const QString& prefix) { return it.key().startsWith(prefix); });
        if (!mayUse && pattern.match(it.value()).hasMatch()) found << it.key();
    }
    found.sort();
    return found;
}

}  // namespace

class RegisteredTablesTest : public QObject {
    Q_OBJECT

private slots:
    void theSourcesAreFound() {
        QVERIFY2(!sourceRoot().isEmpty(), "src/ not found beside the tests");
        QVERIFY(sources().contains(QStringLiteral("app/page_factory.cpp")));
    }

    // Each name of a table has one row, and rows are told apart by what a test and a path see.
    void eachNameHasOneRow() {
        QCOMPARE(qsizetype(kVlRouteCount), vlRoutes().size());
        QSet<QString> patterns;
        for (qsizetype i = 0; i < vlRoutes().size(); ++i) {
            QCOMPARE(int(vlRoutes().at(i).id), int(i));
            QVERIFY2(!patterns.contains(vlRoutes().at(i).pattern), qPrintable(vlRoutes().at(i).pattern));
            patterns.insert(vlRoutes().at(i).pattern);
            const QString path = QString(vlRoutes().at(i).pattern).replace(QRegularExpression(QStringLiteral(":[a-z]+")), QStringLiteral("x"));
            QCOMPARE(int(vlMatchRoute(path)->id), int(i));
        }
        QCOMPARE(qsizetype(kVlSheetCount), vlSheetIds().size());
        QSet<QString> names;
        for (qsizetype i = 0; i < vlSheetIds().size(); ++i) {
            QCOMPARE(int(vlSheetIds().at(i)), int(i));
            const QString name = vlSheetName(vlSheetIds().at(i));
            QVERIFY2(!name.isEmpty() && !names.contains(name), qPrintable(name));
            names.insert(name);
        }
    }

    // A page class the factory does not build is shown by no route, and swept by nothing.
    void everyPageIsBuiltForARoute() {
        const QHash<QString, QString> files = sources();
        const QString factory = files.value(QStringLiteral("app/page_factory.cpp"));
        static const QRegularExpression pageClass(QStringLiteral(R"(^class (\w+Page) : public)"), QRegularExpression::MultilineOption);
        QStringList unrouted;
        int pages = 0;
        for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
            if (!it.key().startsWith(QStringLiteral("features/"))) continue;
            for (auto m = pageClass.globalMatch(it.value()); m.hasNext();) {
                const QString name = m.next().captured(1);
                ++pages;
                if (!factory.contains(QStringLiteral("new ") + name)) unrouted << name + QStringLiteral(" in ") + it.key();
            }
        }
        QVERIFY(pages > 0);
        QVERIFY2(unrouted.isEmpty(), qPrintable(unrouted.join(u'\n')));
    }

    // A sheet opens through the registry; the bare frame, a dialog of one's own that holds the
    // keyboard, or the sign-in dialog built elsewhere would open past it.
    void everySheetOpensThroughTheRegistry_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("allowed");
        QTest::newRow("the bare sheet frame") << QStringLiteral(R"(VlSheetRoute::open\s*\()") << QStringList{QStringLiteral("design/sheets/")};
        QTest::newRow("an overlay that holds the keyboard")
            << QStringLiteral(R"(new\s+VlSheetFocusGuard\b)")
            << QStringList{QStringLiteral("design/sheets/"), QStringLiteral("features/auth/ui/login_dialog.cpp")};
        QTest::newRow("the sign-in dialog") << QStringLiteral(R"(new\s+LoginDialog\b)")
                                            << QStringList{QStringLiteral("features/auth/ui/login_dialog.cpp")};
        QTest::newRow("a window of its own") << QStringLiteral(R"(\bQ(Dialog|MessageBox|InputDialog|FileDialog)\b)") << QStringList{};
    }
    void everySheetOpensThroughTheRegistry() {
        QFETCH(QString, pattern);
        QFETCH(QStringList, allowed);
        const QStringList found = filesUsing(sources(), QRegularExpression(pattern), allowed);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_MAIN(RegisteredTablesTest)
#include "test_registered_tables.moc"
