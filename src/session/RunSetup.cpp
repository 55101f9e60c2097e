// The run set-up the main window reads from the module's settings.
#include "session/RunSetup.h"

#include "plugin/DataBaseConnection.h"

// Gathers the stored settings into one RunSetup; baseFile, limitSet and regulatoryFolder stay
// empty, which makes AnalysisSession use its defaults for them.
RunSetup StoredRunSetup() {
  RunSetup setup;
  setup.base = ReadBaseSetting();
  const IdentificationSetting identification = ReadIdentificationSetting();
  setup.identification = identification.byIndex ? IdentificationMode::NamesThenIndex : IdentificationMode::Names;
  setup.indexWindow = identification.window;
  setup.markerAssay = identification.markerAssay;
  setup.markerFirstCarbon = identification.markerFirstCarbon;
  setup.minIdentified = ReadMinIdentifiedSetting();
  // A string cannot be assigned from null, so without a location `database` stays empty.
  if (const char16_t* location = DataBaseConnection::Instance().Location()) setup.database = location;
  return setup;
}
