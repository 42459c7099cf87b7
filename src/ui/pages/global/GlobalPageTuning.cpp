#include "ui/pages/global/GlobalPage.h"

// The tuning button's menu (tuning files and MTS-ESP) is not built yet: a click only
// brings the page up to date, as every result of that menu will.
void GlobalPage::showTuningMenu()
{
    changeListenerCallback (nullptr);
}
