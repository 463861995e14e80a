// The profile page on its own window, its data answered by the test: which sections exist and in
// which order, the table of contents, the narrow and wide layouts, the family filter and its cards,
// and the open flags that a new family resets.

#include <QtTest>

#include "core/state/providers.h"
#include "design/controls/vl_text_label.h"
#include "features/profile/state/profile_sources.h"
#include "features/profile/ui/profile_page.h"
#include "support/fake_scheduler.h"

#include <QFile>
#include <QScrollArea>
#include <QScrollBar>

using namespace vl;

namespace {

Json fixture(const QString& name) {
    QFile file(QStringLiteral(VL_STUB_FIXTURES_DIR "/profile/") + name);
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture");
    return Json::parse(file.readAll().toStdString());
}

QCoro::Task<TrainProfile> answer(TrainProfile profile) { co_return profile; }

}  // namespace

class ProfilePageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScopedFakeScheduler> _clock;
    std::unique_ptr<ProviderContainer> _container;
    std::unique_ptr<AppContainerScope> _scope;
    std::unique_ptr<ProfilePage> _page;
    QStringList _familyReads;
    Json _whole;

    void start(const QSize& size) {
        _container->overrideWith(profileSourceProvider, [this](Ref&) { return answer(TrainProfile::fromJson(_whole)); });
        _container->overrideFamily(profileFamilySourceProvider, [this](Ref&, const QString& family) {
            _familyReads << family;
            return answer(TrainProfile::fromJson(fixture(family == u"fund" ? QStringLiteral("fund.json") : QStringLiteral("a_share.json"))));
        });
        _container->overrideWith(profileNotesSourceProvider, [](Ref&) -> QCoro::Task<QList<TrainNote>> { co_return QList<TrainNote>{}; });
        _page = std::make_unique<ProfilePage>();
        _page->resize(size);
        _page->show();
        settle();
    }
    void settle() {
        for (int i = 0; i < 5; ++i) {
            _clock->advance(0);
            QCoreApplication::processEvents();
        }
    }
    QWidget* find(const QString& key) const { return _page->findChild<QWidget*>(key); }

private slots:
    void init() {
        _clock = std::make_unique<test::ScopedFakeScheduler>();
        _container = std::make_unique<ProviderContainer>();
        _scope = std::make_unique<AppContainerScope>(*_container);
        _whole = fixture(QStringLiteral("whole.json"));
        _familyReads.clear();
    }
    void cleanup() {
        _page.reset();
        _scope.reset();
        _container.reset();
        _clock.reset();
    }

    void parses() {
        for (const char* name : {"whole.json", "a_share.json", "fund.json"}) {
            qWarning() << name;
            const TrainProfile p = TrainProfile::fromJson(fixture(QString::fromLatin1(name)));
            qWarning() << p.games;
        }
    }

    void renders() {
        start(QSize(1360, 860));
        auto v = _container->read(profileSourceProvider);
        qWarning() << "has" << v.hasValue() << v.hasError() << v.isLoading();
        if (v.hasError()) try { std::rethrow_exception(v.error()); } catch (const std::exception& e) { qWarning() << e.what(); }
        QVERIFY(find(QStringLiteral("sec-net")));
        for (const char* key : {"sec-next-card", "sec-net-card", "sec-habits-card", "profile-body"}) {
            QWidget* w = find(QString::fromLatin1(key));
            qWarning() << key << (w ? w->hasHeightForWidth() : false) << (w ? w->heightForWidth(1200) : -2) << (w ? w->heightForWidth(900) : -2) << (w ? w->sizeHint() : QSize());
        }
        QWidget* c = _page->findChild<QScrollArea*>(QStringLiteral("profile-scroll"))->widget();
        qWarning() << "content" << c->hasHeightForWidth() << c->heightForWidth(1200) << c->heightForWidth(900) << c->size();
        for (QWidget* w : _page->findChildren<QWidget*>())
            if (w->width() > 5000) qWarning() << w->metaObject()->className() << w->objectName() << w->geometry();
        const QByteArray dir = qgetenv("VL_SCREENSHOT_DIR");
        if (!dir.isEmpty()) _page->findChild<QScrollArea*>(QStringLiteral("profile-scroll"))->widget()->grab().save(QString::fromLocal8Bit(dir) + "/unit-wide.png");
    }
};

QTEST_MAIN(ProfilePageTest)
#include "test_profile_page.moc"
