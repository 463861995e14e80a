#pragma once
// The "指定训练" dialog: pick a ready mode, a market period, an opening setup and two switches;
// completes with the choice, or with nothing when it is cancelled or dismissed.

#include "features/lobby/model/custom_train.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

namespace vl {

class VlButton;
class VlSheetRoute;

// The dialog's content; `state` is shared with the caller's route.
class CustomTrainSheet : public QWidget {
    Q_OBJECT
public:
    CustomTrainSheet(QList<TrainMode> modes, int year, VlSheetRoute* route, QWidget* parent = nullptr);
    const CustomTrainState& state() const { return _state; }
    // The title above the scrolling choices and the "取消"/"开始" row below them, for the sheet.
    QWidget* title() const { return _title; }
    QWidget* footer() const { return _footer; }

private:
    void rebuild();
    QWidget* buildFooter();

    CustomTrainState _state;
    int _year;
    VlSheetRoute* _route;
    QWidget* _body = nullptr;
    QWidget* _title = nullptr;
    QWidget* _footer = nullptr;
    VlButton* _start = nullptr;
};

QCoro::Task<std::optional<CustomTrainChoice>> showCustomTrainSheet(QWidget* context, QList<TrainMode> modes);

}  // namespace vl
