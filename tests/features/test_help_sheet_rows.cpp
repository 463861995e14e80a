// The glossary and the key list lay out one row per entry with the same room above and below it:
// 4 px each side in the glossary, 3 px in the key list, the first and the last row included.

#include <QtTest>

#include "core/auth/auth_controller.h"
#include "design/controls/vl_text_label.h"
#include "features/training/ui/game/help_sheets.h"
#include "features/training/ui/game/training_keys.h"
#include "support/provider_fixture.h"
#include "support/scripted_client.h"
#include "support/task_probe.h"

using namespace vl;

namespace {

// The heads of the rows, top to bottom, and the texts beside them.
struct Rows {
    // The two lists run in parallel: index i is the same row in both. A label that isn't found
    // goes in as a null pointer, so later rows keep their index.
    QList<VlTextLabel*> heads, texts;
};

// The match is on the exact text, and hidden labels are passed over. With no match the result is
// null, which the test must check before measuring.
VlTextLabel* labelOf(QWidget* root, const QString& text) {
    for (VlTextLabel* label : root->findChildren<VlTextLabel*>())
        if (label->isVisible() && label->text() == text) return label;
    return nullptr;
}

}  // namespace

class HelpSheetRowsTest : public QObject, protected test::ProviderFixture {
    Q_OBJECT

    Rows rowsOf(QWidget* root, bool glossary) {
        Rows rows;
        if (glossary) {
            // The order of the terms is taken as the order on screen, top to bottom; the gap
            // checks compare row i with row i - 1 and would fail on another order.
            for (const VlTerm& term : glossaryTerms()) {
                rows.heads << labelOf(root, term.title);
                rows.texts << labelOf(root, term.text);
            }
        } else {
            for (VlHotkey key : allHotkeys()) {
                rows.heads << labelOf(root, hotkeyLabel(key));
                rows.texts << labelOf(root, hotkeyHelp(key));
            }
        }
        return rows;
    }

private slots:
    void init() {
        setUpProviders();
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<test::SignedInAuth>(); });
    }
    void cleanup() {
        settle();
        tearDownProviders();
    }

    void eachRowHasItsRoomAboveAndBelow_data() {
        QTest::addColumn<bool>("glossary");
        QTest::addColumn<int>("half");
        QTest::addColumn<int>("width");
        for (const int width : {1360, 700}) {
            QTest::addRow("glossary, %d wide", width) << true << 4 << width;
            QTest::addRow("keys, %d wide", width) << false << 3 << width;
        }
    }
    void eachRowHasItsRoomAboveAndBelow() {
        QFETCH(bool, glossary);
        QFETCH(int, half);
        QFETCH(int, width);
        QWidget window;
        window.resize(width, 2400);  // every row in view
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto shown = test::probe(glossary ? showGlossarySheet(&window) : showHotkeySheet(&window));
        settle();
        const Rows rows = rowsOf(&window, glossary);
        QVERIFY(!rows.heads.isEmpty());
        // Must come before the lambdas below, which dereference both labels of a row.
        for (qsizetype i = 0; i < rows.heads.size(); ++i) QVERIFY2(rows.heads[i] && rows.texts[i], qPrintable(QString::number(i)));
        // The common frame for all positions. mapTo() needs an ancestor, so every head and text
        // has to lie somewhere under this widget.
        QWidget* grid = rows.heads.first()->parentWidget();
        // A row reaches from the higher of its two labels to the lower one, because a wrapped text
        // can be taller than its head.
        const auto top = [&](qsizetype i) { return qMin(rows.heads[i]->mapTo(grid, QPoint()).y(), rows.texts[i]->mapTo(grid, QPoint()).y()); };
        const auto bottom = [&](qsizetype i) {
            // Mapping the point at y = height gives the first pixel below the label, so a plain
            // subtraction is the free space, with no off-by-one as with QRect::bottom().
            return qMax(rows.heads[i]->mapTo(grid, QPoint(0, rows.heads[i]->height())).y(),
                        rows.texts[i]->mapTo(grid, QPoint(0, rows.texts[i]->height())).y());
        };
        QCOMPARE(top(0), half);
        // Between neighbours lie the lower room of one row and the upper room of the next: 2 * 4 =
        // 8 px in the glossary, 2 * 3 = 6 px in the key list.
        for (qsizetype i = 1; i < rows.heads.size(); ++i) QCOMPARE(top(i) - bottom(i - 1), 2 * half);
        QCOMPARE(grid->height() - bottom(rows.heads.size() - 1), half);
    }
};

QTEST_MAIN(HelpSheetRowsTest)
#include "test_help_sheet_rows.moc"
