#pragma once
// "Настройки анализа" (template 115): the choice of the component base, GOST 52714 or ASTM
// D6730, kept in the setting "SourceDateBase"; and how peaks are identified (by name, or by
// name then by retention index, its window, the marker analysis chosen among the calibration
// analyses and the carbon number of its first n-paraffin), kept beside it; and the least
// identified share of the sample's mass for which the limits give verdicts.
#include <cstdint>
#include <optional>
#include <string>

#include <vector>

#include "components/IdentificationSetting.h"
#include "components/RegulatoryData.h"
#include "platform/ui/TemplateDialog.h"
#include "session/AnalysisSession.h"

class CSettings : public platform::TemplateDialog {
 public:
  CSettings();

  static constexpr int kTemplate = 115;
  static constexpr int kIdGost = 1022;  // first radio button of the group
  static constexpr int kIdAstm = 1023;
  static constexpr int kIdByName = 1040;  // first radio button of the identification group
  static constexpr int kIdByIndex = 1041;
  static constexpr int kIdWindow = 1042;
  static constexpr int kIdMarkerAssay = 1043;  // the list of calibration analyses
  static constexpr int kIdFirstCarbon = 1044;
  static constexpr int kIdMinIdentified = 1045;

  std::int32_t m_nBase = 0;        // 0 GOST, 1 ASTM
  std::int32_t m_nIdentify = 0;    // 0 by name, 1 by name then by index
  std::u16string m_strWindow;      // index units; "." or "," before the decimals
  std::int32_t m_nMarkerAssay = 0;  // 0: none
  std::int32_t m_firstCarbon = 0;   // 0: the marker analysis's n-paraffins by their names
  std::u16string m_minIdentifiedText;  // mass per cent; "." or "," before the decimals
  // The marker analyses to offer, the stored one among them (the main window reads them from
  // the database before the dialog opens).
  std::vector<MarkerChoice> m_markerChoices;
  // After OK: the identification chosen, and whether it differs from the one shown at first.
  IdentificationSetting m_identification;
  bool m_bIdentificationChanged = false;
  // After OK: the identified-share threshold chosen, per cent as kept.
  double m_minIdentified = kDefaultMinIdentified;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(platform::DataExchange& dx) override;
  void OnOK() override;

 private:
  void Warn(int stringId, int controlId);
  // The list of marker analyses, the stored one chosen.
  void FillMarkerChoices();

  IdentificationSetting m_shown;
  double m_shownMinIdentified = kDefaultMinIdentified;
};
