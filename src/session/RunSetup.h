#pragma once
// What a run is set up with: the component base, how peaks are identified and against which
// markers, the regulatory data and the limit set. The main window builds it from its settings,
// zelvat-report from its flags; AnalysisSession::Apply applies it in one place, so that one
// set-up gives one run whichever shell asked for it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "calc/IdentificationOptions.h"
#include "components/BaseChoice.h"
#include "components/IdentificationSetting.h"
#include "components/RegulatoryData.h"

struct RunSetup {
  int base = kBaseGost;                           // 0 GOST 52714, 1 ASTM D6730
  std::optional<std::filesystem::path> baseFile;  // none: the base's file in the public documents
  IdentificationMode identification = IdentificationMode::Names;
  double indexWindow = kDefaultIndexWindow;       // as kept (KeptWindow)
  std::uint32_t markerAssay = 0;                  // 0: no marker analysis
  std::int32_t markerFirstCarbon = 0;             // 0: numbered by the peak names
  // The host's analysis database the marker analysis is read from (null: none).
  std::optional<std::u16string> database;
  // The limit set by name ("" for none); none: the choice kept in the settings.
  std::optional<std::string> limitSet;
  // The least identified share of the sample's mass, per cent, for the regulatory verdicts.
  double minIdentified = kDefaultMinIdentified;
  // The folder of the regulatory data; none: beside the base file, else the product's copy.
  std::optional<std::filesystem::path> regulatoryFolder;

  bool operator==(const RunSetup&) const = default;
};

// The set-up the settings keep (the base choice, the identification, the limit set chosen),
// reading marker analyses from the host's database.
RunSetup StoredRunSetup();
