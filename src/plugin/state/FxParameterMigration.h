#pragma once

#include "plugin/state/StateParams.h"

/** Rewrites the stored values of one effect unit from older parameter sets to the current
    one, so an old patch sounds as it did. Every rule first requires its new id to be absent,
    so a current or already migrated state is left untouched. [message] */
void migrateFxParameterNames (int effectType, const FxParamGetter& get, const FxParamSetter& set);
