#include "ui/CSettings.h"

#include "components/BaseChoice.h"
#include "platform/ui/DataExchange.h"
#include "platform/Text.h"
#include "platform/ui/ModuleIcon.h"
#include "platform/ui/UiSeams.h"
#include "res/ResourceModule.h"

CSettings::CSettings() : TemplateDialog(kTemplate) {}

void CSettings::DoDataExchange(platform::DataExchange& dx) { dx.Radio(kIdGost, m_nBase); }

void CSettings::OnInitDialog() {
  Window()->setWindowIcon(platform::ModuleIcon());
  // Any nonzero choice is the ASTM base, as the main window reads it, so that the dialog
  // shows the base in use.
  m_nBase = ReadBaseSetting();
  UpdateData(false);
}

void CSettings::OnOK() {
  if (!UpdateData(true)) return;
  if (m_nBase != kBaseGost && m_nBase != kBaseAstm) return;  // no button checked: nothing to store
  // A choice the host cannot keep is still used, but never passed off as stored.
  if (!WriteBaseSetting(m_nBase))
    platform::ShowMessageBox(Window(), platform::FromU16(res::LoadString(res::IDS_BASE_SETTING_NOT_STORED)),
                             Window()->windowTitle(), QMessageBox::Warning, QMessageBox::Ok);
  EndDialog(platform::kIdOk);
}
