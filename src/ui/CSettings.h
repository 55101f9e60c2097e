#pragma once
// "Настройки анализа" (template 115): the choice of the component base, GOST 52714 or ASTM
// D6730, kept in the setting "SourceDateBase".
#include <cstdint>

#include "platform/ui/TemplateDialog.h"

class CSettings : public platform::TemplateDialog {
 public:
  CSettings();

  static constexpr int kTemplate = 115;
  static constexpr int kIdGost = 1022;  // first radio button of the group
  static constexpr int kIdAstm = 1023;

  std::int32_t m_nBase = 0;  // 0 GOST, 1 ASTM

 protected:
  void OnInitDialog() override;
  void DoDataExchange(platform::DataExchange& dx) override;
  void OnOK() override;
};
