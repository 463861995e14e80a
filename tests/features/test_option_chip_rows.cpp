// Option chips as the editors and forms show them, at both window widths and text scales: one chip
// height everywhere (the height a chip has in a window of that width), and every chip row clear
// of whatever is drawn above it.

#include <QtTest>

#include "app/feature_wiring.h"
#include "core/auth/auth_controller.h"
#include "core/state/provider_container.h"
#include "design/controls/vl_option_chip.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/vl_theme.h"
#include "features/backtest/ui/backtest_form.h"
#include "features/lobby/ui/views/custom_train_sheet.h"
#include "features/strategy/model/strategy_hooks.h"
#include "features/strategy/state/strategy_providers.h"
#include "features/strategy/ui/rule_controls.h"
#include "features/strategy/ui/strategy_rules_sheet.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/chart_settings_sheet.h"
#include "features/training/ui/game/training_prep.h"
#include "support/fake_transport.h"
#include "support/provider_fixture.h"
#include "support/scripted_client.h"
#include "support/stub_server.h"
#include "support/task_probe.h"

#include <QMap>
#include <QVBoxLayout>

using namespace vl;

namespace {

enum class Surface { strategyEditor, backtestForm, customTrainSheet, chartSettingsSheet, trainingPrep };

Json fixture(const char* name) { return test::stubFixture(QStringLiteral("train/") + QLatin1String(name)); }

QList<TrainMode> fixtureModes() {
    const Json document = fixture("modes.json");
    QList<TrainMode> modes;
    for (const Json& m : document["modes"]) modes << TrainMode::fromJson(m);
    return modes;
}

QList<TrainPattern> fixturePatterns() {
    const Json document = fixture("patterns.json");
    QList<TrainPattern> patterns;
    for (const Json& p : document["items"]) patterns << TrainPattern::fromJson(p);
    return patterns;
}

QWidget* shownChild(QWidget* root, const QString& key) {
    for (QWidget* w : root->findChildren<QWidget*>(key))
        if (w->isVisible()) return w;
    return nullptr;
}

QList<VlOptionChip*> shownChips(QWidget* window) {
    QList<VlOptionChip*> chips;
    for (VlOptionChip* chip : window->findChildren<VlOptionChip*>())
        if (chip->isVisible()) chips << chip;
    return chips;
}

QRect boxIn(const QWidget* widget, const QWidget* window) { return QRect(widget->mapTo(window, QPoint()), widget->size()); }

// Rows of pixels between the top of a row's first run of chips and the nearest thing drawn above
// them; the background is read between two chips of the run, or just right of a lone chip.
int clearanceAbove(const QImage& picture, const QList<QRect>& run) {
    const int top = run.first().top();
    const int left = run.first().left();
    const int right = run.last().right();
    const QPoint between = run.size() > 1 ? QPoint((run[0].right() + run[1].left()) / 2, run[0].center().y())
                                          : QPoint(run[0].right() + 2, run[0].center().y());
    const QRgb background = picture.pixel(between);
    for (int y = top - 1; y >= 0; --y)
        for (int x = left; x <= right; ++x)
            if (picture.pixel(x, y) != background) return top - 1 - y;
    return top;
}

}  // namespace

class OptionChipRowsTest : public QObject, protected test::ProviderFixture {
    Q_OBJECT

    std::shared_ptr<test::FakeTransport> _transport;

    // Shows `surface` in `window` the way the app shows it: sheets over the window, the form in it.
    void showSurface(Surface surface, QWidget& window) {
        switch (surface) {
            case Surface::strategyEditor:
                test::probe(showStrategySpecSheet(&window, std::nullopt, std::nullopt));
                settle();
                // A block with presets and an exit rule with presets: two more rows of chips.
                for (const char* key : {"st-ind-boll_break_upper", "st-exit-donchian_low_break"}) {
                    QWidget* option = shownChild(&window, QLatin1String(key));
                    QVERIFY2(option, key);
                    window.findChild<VlSheet*>()->scrollArea()->ensureWidgetVisible(option);
                    QTest::mouseClick(option, Qt::LeftButton);
                    settle();
                }
                break;
            case Surface::backtestForm: {
                auto* column = new QVBoxLayout(&window);
                column->addWidget(new BacktestForm(fixturePatterns(), fixtureModes(), false, [](Json) {}, std::nullopt, std::nullopt));
                column->addStretch();
                break;
            }
            case Surface::customTrainSheet: test::probe(showCustomTrainSheet(&window, fixtureModes())); break;
            case Surface::chartSettingsSheet: test::probe(showChartSettingsSheet(&window, ChartSettingsInputs{})); break;
            case Surface::trainingPrep: {
                // With a strategy the page offers blind practice as a pair of chips.
                const Json book = fixture("strategies.json");
                PrepInputs inputs;
                inputs.mode = QStringLiteral("blind_a");
                inputs.strategy = TrainStrategy::fromJson(book["items"][0]);
                inputs.onPickNoHint = [](bool) {};
                auto* column = new QVBoxLayout(&window);
                column->addWidget(new PrepView(inputs));
                break;
            }
        }
        settle();
    }

private slots:
    void init() {
        setUpProviders();
        _settleTurns = 8;
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<test::SignedInAuth>(); });
        _transport = std::make_shared<test::FakeTransport>();
        _transport->on("GET", "/api/train/modes", test::FakeAnswer::data(fixture("modes.json")));
        _transport->on("GET", "/api/train/patterns", test::FakeAnswer::data(fixture("patterns.json")));
        _transport->on("GET", "/api/train/strategy-blocks", test::FakeAnswer::data(fixture("strategy_blocks.json")));
        _container->overrideWithValue(trainRepositoryProvider, std::make_shared<TrainRepository>(test::testApiClient(_transport)));
        wireStrategyCatalogue(*_container);
        _container->overrideWithValue(ruleFormControlsProvider, ruleFormControls());
    }
    void cleanup() {
        settle();
        tearDownProviders();
        VlThemeController::instance().setTextScale(1);
    }

    void chipsKeepOneHeightAndStandClear_data() {
        QTest::addColumn<int>("surface");
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("rows");  // chip rows the surface shows
        const QList<std::tuple<const char*, Surface, int>> surfaces{{"strategy editor", Surface::strategyEditor, 4},
                                                                    {"backtest form", Surface::backtestForm, 3},
                                                                    {"custom training sheet", Surface::customTrainSheet, 3},
                                                                    {"chart settings sheet", Surface::chartSettingsSheet, 5},
                                                                    {"training preparation", Surface::trainingPrep, 1}};
        for (const auto& [name, surface, rows] : surfaces)
            for (const int width : {1360, 700})
                for (const qreal scale : {1.0, 1.3})
                    QTest::addRow("%s, %d wide, text x%.1f", name, width, scale) << int(surface) << width << scale << rows;
    }
    // The strategy editor and the custom training sheet are built away from the window: their chips
    // kept the height of a narrow window (52 px in a 1360 px window whose other chips are 32).
    void chipsKeepOneHeightAndStandClear() {
        QFETCH(int, surface);
        QFETCH(int, width);
        QFETCH(qreal, scale);
        QFETCH(int, rows);
        VlThemeController::instance().setTextScale(scale);

        QWidget reference;
        reference.resize(width, 860);
        auto* lone = new VlOptionChip(QStringLiteral("全部"), false, [] {}, &reference);
        reference.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reference));
        const int height = lone->height();

        QWidget window;
        window.resize(width, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        showSurface(static_cast<Surface>(surface), window);
        if (QTest::currentTestFailed()) return;

        // The whole body, also what a sheet's scroll area keeps out of view.
        auto* sheet = window.findChild<VlSheet*>();
        QWidget* canvas = sheet ? sheet->scrollArea()->widget() : &window;
        const QList<VlOptionChip*> chips = shownChips(canvas);
        QVERIFY(!chips.isEmpty());
        QMap<QWidget*, QList<QRect>> firstRuns;  // each row's topmost chips
        for (VlOptionChip* chip : chips) {
            QVERIFY2(chip->height() == height, qPrintable(QStringLiteral("%1 (%2): %3 px, %4 elsewhere")
                                                              .arg(chip->objectName(), chip->text())
                                                              .arg(chip->height())
                                                              .arg(height)));
            QList<QRect>& run = firstRuns[chip->parentWidget()];
            const QRect box = boxIn(chip, canvas);
            if (!run.isEmpty() && box.top() > run.first().top()) continue;
            if (!run.isEmpty() && box.top() < run.first().top()) run.clear();
            run << box;
        }
        QStringList rowNames;
        for (QWidget* row : firstRuns.keys()) rowNames << row->findChild<VlOptionChip*>()->objectName();
        QVERIFY2(firstRuns.size() == rows, qPrintable(rowNames.join(u' ')));

        const QImage picture = canvas->grab().toImage();
        for (auto it = firstRuns.begin(); it != firstRuns.end(); ++it) {
            QList<QRect> run = it.value();
            std::sort(run.begin(), run.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
            QVERIFY(picture.rect().contains(run.last()));
            const int clear = clearanceAbove(picture, run);
            const QString first = it.key()->findChild<VlOptionChip*>()->objectName();
            // The exit's presets stand right under the rule's explanation, with no gap between: the
            // explanation's own leading is all the room above them.
            const int least = first.startsWith(QLatin1String("st-exit-preset-")) ? 1 : 4;
            QVERIFY2(clear >= least, qPrintable(QStringLiteral("row of %1: %2 px clear above, %3 wanted")
                                                    .arg(first)
                                                    .arg(clear)
                                                    .arg(least)));
        }
        for (VlSheetRoute* route : window.findChildren<VlSheetRoute*>()) route->dismiss();
    }
};

QTEST_MAIN(OptionChipRowsTest)
#include "test_option_chip_rows.moc"
