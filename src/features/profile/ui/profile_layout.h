#pragma once
// The frame of the profile page's sections: the section card with its mark, the layout of a
// section's children (a side column on wide windows), the fold blocks of the habits section and the
// open flags that live as long as one body.

#include "features/profile/ui/profile_widgets.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>
#include <memory>

namespace vl {

// What the views of one body remember while it stands: new for each family, kept across window
// size changes.
struct ProfileMemory {
    QSet<QString> openFolds;
    QSet<QString> expandedHabits;
    bool opsExpanded = false;
    bool abilityItemsOpen = false;
};

enum class ProfileMark { strong, hatch, none };

// The 12 × 12 mark before a section title.
class ProfileMarkBox : public QWidget {
    Q_OBJECT
public:
    explicit ProfileMarkBox(ProfileMark mark, QWidget* parent = nullptr);
    ProfileMark mark() const { return _mark; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProfileMark _mark;
};

// One child of a section: a view, a vertical gap, or a view that asks for the side column.
struct ProfileChild {
    QWidget* widget = nullptr;
    int gap = 0;
    bool side = false;
    static ProfileChild view(QWidget* widget) { return {widget, 0, false}; }
    static ProfileChild sideView(QWidget* widget) { return {widget, 0, true}; }
    static ProfileChild space(int height) { return {nullptr, height, false}; }
};
using ProfileChildren = QList<ProfileChild>;

// The children split into the main column and the side column, one gap beside each side view
// dropped; what the section body shows on a wide window.
struct ProfileColumns {
    ProfileChildren main;
    QList<QWidget*> side;
};
ProfileColumns profileSplitColumns(const ProfileChildren& children);

// The children stacked, or on wide windows in a main column and a 560 px side column.
QWidget* profileSectionBody(const ProfileChildren& children, bool wide);

// A section card: the header row (keyed) with the mark and the title, then the children.
QWidget* profileSection(const QString& key, ProfileMark mark, QWidget* title, const ProfileChildren& children, bool wide);
// A section title in the medium title style.
QWidget* profileSectionTitle(const QString& text);

// A block of the habits section: folded behind a tappable header on narrow windows, open with a
// plain title elsewhere.
QWidget* profileFoldBlock(const QString& id, const QString& title, const QString& summary, const ProfileChildren& children,
                          ProfileFit fit, const std::shared_ptr<ProfileMemory>& memory);

}  // namespace vl
