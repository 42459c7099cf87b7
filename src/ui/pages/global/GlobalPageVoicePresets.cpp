#include "ui/pages/global/GlobalPage.h"

// The voice-control preset dialogs (factory list, user files) are not built yet: the two
// buttons show the settings' name and do nothing on a click.
void GlobalPage::saveVoicePreset() {}

void GlobalPage::showVoicePresetMenu() {}
