// The dialog "Настройки отчета": the report options as check boxes, stored on OK.
#include "report/CDlgReportOptions.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>

#include "platform/ui/DataExchange.h"
#include "platform/ui/ModuleIcon.h"
#include "platform/ui/UiSeams.h"
#include "res/ResourceModule.h"

void CDlgReportOptions::DoDataExchange(platform::DataExchange& dx) {
  int id = kIdFirstOption;
  for (std::int32_t* field : Fields()) dx.Check(id++, *field);
}

void CDlgReportOptions::OnInitDialog() {
  Window()->setWindowIcon(platform::ModuleIcon());
  // The template's widths were measured for the Windows dialog font; with a wider font the
  // texts would be cut. Each text gets the width it needs, as far as the window reaches.
  const int right = Window()->width() - Units().X(4);
  for (QWidget* control : Window()->findChildren<QWidget*>()) {
    int wanted = 0;
    if (auto* box = qobject_cast<QCheckBox*>(control)) wanted = box->sizeHint().width();
    else if (auto* label = qobject_cast<QLabel*>(control)) wanted = label->fontMetrics().horizontalAdvance(label->text()) + 2;
    else continue;
    int needed = std::min(wanted, right - control->x());
    if (needed > control->width()) control->resize(needed, control->height());
  }
  LoadOptions();
  UpdateData(false);
}

void CDlgReportOptions::OnOK() {
  if (!UpdateData(true)) return;
  if (!SaveOptions())
    platform::ShowMessageBox(Window(), platform::FromU16(res::LoadString(res::IDS_REPORT_OPTIONS_NOT_STORED)),
                             Window()->windowTitle(), QMessageBox::Warning, QMessageBox::Ok);
  EndDialog(platform::kIdOk);
}

void CDlgReportOptions::OnCancel() {
  // The boxes may have been changed: the fields go back to what is stored.
  LoadOptions();
  EndDialog(platform::kIdCancel);
}
