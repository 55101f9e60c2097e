#pragma once
// Start-up on TARVEL_EVENT_MODULES_LOADED and the menu command.

namespace plugin {

int StartupCallback();
int CommandCallback(void* hostWindow);

// Start-up step 1: picks the resource module by the host's language.
void ChooseResourceModule();

}  // namespace plugin
