#include "ui/widgets/SnapSlider.h"

double SnapSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    if (snapFunction == nullptr)
        return attemptedValue;
    return snapFunction (attemptedValue, getValue(), dragMode != notDragging);
}
