#pragma once
// "Настройки отчета" (dialog template 1020): the report options as check boxes 1030 to
// 1041. OK stores them in the settings (a warning when the host does not: the report reads
// them from there); Cancel, Escape and the close box read them again and
// store nothing.
#include "platform/ui/TemplateDialog.h"
#include "report/ReportOptions.h"

class CDlgReportOptions : public platform::TemplateDialog, public ReportOptions {
 public:
  static constexpr int kTemplate = 1020;
  static constexpr int kIdFirstOption = 1030;  // check box 1030 + i for field i

  CDlgReportOptions() : TemplateDialog(kTemplate) {}

 protected:
  void DoDataExchange(platform::DataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
};
