#pragma once
/// A slider that moves in equal steps, with its value written above the thumb.

#include "core/widget/action.h"
#include "core/widget/node.h"

namespace zz::ui {

struct SliderProps {
    /// What a screen reader says.
    QString name;
    double value = 0;
    double minimum = 0;
    double maximum = 1;
    int divisions = 10;
    QString valueText;
    Handler<double> onChanged;
};

Node slider(SliderProps props);

} // namespace zz::ui
