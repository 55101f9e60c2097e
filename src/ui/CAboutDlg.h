#pragma once
// The about box (template 103): who made the module and which version it is, from the
// version information of the current resource module.
#include "platform/ui/TemplateDialog.h"

class CAboutDlg : public platform::TemplateDialog {
 public:
  CAboutDlg();

  static constexpr int kTemplate = 103;
  static constexpr int kIdDescription = 1001;
  static constexpr int kIdVersion = 1002;
  static constexpr int kIdProduct = 1004;
  static constexpr int kIdCompany = 1005;
  static constexpr int kIdCopyright = 1006;
  static constexpr int kIdPicture = 1007;

 protected:
  void OnInitDialog() override;
};
