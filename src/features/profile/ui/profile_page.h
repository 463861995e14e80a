#pragma once
// The trainee profile at "/profile": the family filter, then the body over the whole profile or
// one family's (or the card that stands in for a family without one). The body stacks the section
// cards under a table of contents, folds the habit blocks on narrow windows and moves the ability
// panel and the block notes into a side column on wide ones.

#include "core/state/provider_container.h"
#include "features/profile/model/train_profile.h"
#include "features/profile/ui/profile_layout.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

namespace vl {

template <class T>
class AsyncValue;
class VlAsyncView;

// The scrolling body over one profile, keyed by "all" or a family id. A new key makes a new body.
class ProfileBody : public QWidget {
    Q_OBJECT
public:
    ProfileBody(const QString& key, TrainProfile profile, std::function<QCoro::Task<void>()> refresh, QWidget* parent = nullptr);
    const QString& key() const { return _key; }
    // New figures for the same key: the sections are built again, open flags and scroll kept.
    void setProfile(TrainProfile profile);
    // Scrolls until the top of the section of `anchor` ("net", "warn", "good", "unclear",
    // "habits") meets the top of the view; nothing when the section does not exist.
    void jump(const QString& anchor);
    QScrollArea* scrollArea() const { return _scroll; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow(ProfileFit fit);
    void rebuild();
    QWidget* toc();
    QList<QWidget*> sections();
    QWidget* resultSection();
    QWidget* habitsSection();

    QString _key;
    TrainProfile _profile;
    ProfileFit _fit;
    std::shared_ptr<ProfileMemory> _memory = std::make_shared<ProfileMemory>();
    QHash<QString, QPointer<QWidget>> _anchors;
    QVBoxLayout* _outer;
    QScrollArea* _scroll;
    QVBoxLayout* _content;
    QPointer<QWidget> _built;
    QPointer<QWidget> _pinnedToc;
    QVariantAnimation* _jump;
};

class ProfilePage : public QWidget {
    Q_OBJECT
public:
    explicit ProfilePage(const QString& family = QStringLiteral("all"), QWidget* parent = nullptr);
    const QString& family() const { return _family; }
    // What the family chips do.
    void selectFamily(const QString& id);

private:
    void render();
    void showFamilyBar();
    const TrainProfile* wholeData() const;
    QWidget* wholeView();
    QWidget* familyView(const ProfileFamily& family);
    static QWidget* bodyFor(QWidget* existing, const QString& key, const TrainProfile& profile, const QString& family);

    QString _family;
    std::shared_ptr<const AsyncValue<TrainProfile>> _whole;
    QVBoxLayout* _barSlot;
    QVBoxLayout* _contentSlot;
    QPointer<QWidget> _bar;
    QPointer<QWidget> _content;
    QString _contentMode;
    QPointer<VlAsyncView> _familyView;
    Subscription _wholeSub;
    Subscription _familySub;
};

// Pull to refresh: reads the whole profile again (and the family's, when one is chosen) and waits
// for the whole one's next answer.
QCoro::Task<void> refreshProfile(QString family);

}  // namespace vl
