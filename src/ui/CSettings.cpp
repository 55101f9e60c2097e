// The dialog "Настройки анализа": the component base and how peaks are identified.
#include "ui/CSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <optional>

#include "components/BaseChoice.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ModuleIcon.h"
#include "platform/ui/UiSeams.h"
#include "res/ResourceModule.h"

// Lets the user view and change the component base, the way peaks are identified and the least
// identified share, all kept as settings. OnInitDialog reads the stored values into members,
// remembers what it showed, and passes them to the controls through DoDataExchange; the marker
// list is filled separately. OnOK goes the other way: it reads the controls, checks every input
// before the first write, stores the values and closes. The remembered values decide whether the
// identification settings and the minimum are written at all.
CSettings::CSettings() : TemplateDialog(kTemplate) {}

void CSettings::DoDataExchange(platform::DataExchange& dx) {
  dx.Radio(kIdGost, m_nBase);
  dx.Radio(kIdByName, m_nIdentify);
  // Window and minimum travel as text, so that OnOK parses them and gives its own warnings. The
  // marker list is not exchanged here: FillMarkerChoices sets it and OnOK reads it.
  dx.Text(kIdWindow, m_strWindow);
  dx.Text(kIdFirstCarbon, m_firstCarbon);
  dx.Text(kIdMinIdentified, m_minIdentifiedText);
}

void CSettings::FillMarkerChoices() {
  auto* list = Item<QComboBox>(kIdMarkerAssay);
  if (!list) return;
  list->clear();
  list->addItem(platform::FromU16(res::LoadString(res::IDS_NO_MARKER_ANALYSIS)), 0);
  // Id 0 stands for no marker analysis and already has its entry above, so it never counts as
  // missing.
  bool listed = m_nMarkerAssay == 0;
  for (const MarkerChoice& c : m_markerChoices) {
    const auto id = static_cast<std::int32_t>(c.id);
    const std::u16string date = platform::FormatLocalTime(c.date, u"%d.%m.%y %H:%M");
    // Both times are turned into text with two decimals first, so 3.14159 enters the message as
    // 3.14.
    const std::u16string text =
        c.paraffins > 0 ? platform::Format(res::LoadString(res::IDS_MARKER_CHOICE), id, date, c.sample, c.paraffins,
                                           platform::Format(u"%.2f", c.firstTime), platform::Format(u"%.2f", c.lastTime))
                        : platform::Format(res::LoadString(res::IDS_MARKER_CHOICE_NONE), id, date, c.sample);
    // The id goes along as item data; OnOK reads the choice from there and not from the text.
    list->addItem(platform::FromU16(text), id);
    listed = listed || id == m_nMarkerAssay;
  }
  // A stored analysis the database no longer shows is still what the setting says.
  if (!listed)
    list->addItem(platform::FromU16(platform::Format(res::LoadString(res::IDS_MARKER_CHOICE_MISSING), m_nMarkerAssay)),
                  m_nMarkerAssay);
  // findData answers -1 when nothing matches; the first entry is chosen then.
  list->setCurrentIndex(std::max(0, list->findData(m_nMarkerAssay)));
}

void CSettings::OnInitDialog() {
  Window()->setWindowIcon(platform::ModuleIcon());
  // Any nonzero choice is the ASTM base, as the main window reads it, so that the dialog
  // shows the base in use.
  m_nBase = ReadBaseSetting();
  // Kept unchanged while the dialog is open, as OnOK compares the new values with it.
  m_shown = ReadIdentificationSetting();
  m_nIdentify = m_shown.byIndex ? 1 : 0;
  m_strWindow = platform::Format(u"%g", m_shown.window);
  m_nMarkerAssay = static_cast<std::int32_t>(m_shown.markerAssay);
  m_firstCarbon = m_shown.markerFirstCarbon;
  m_shownMinIdentified = ReadMinIdentifiedSetting();
  m_minIdentifiedText = platform::Format(u"%g", m_shownMinIdentified);
  // The members must be set before this call, which copies them to the controls. FillMarkerChoices
  // likewise needs the stored marker id.
  UpdateData(false);
  FillMarkerChoices();
}

void CSettings::Warn(int stringId, int controlId) {
  platform::ShowMessageBox(Window(), platform::FromU16(res::LoadString(stringId)), Window()->windowTitle(),
                           QMessageBox::Warning, QMessageBox::Ok);
  // Done after the message box, which takes the focus while it is open. Selecting the text lets
  // the user type over the rejected value.
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(controlId))) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
  }
}

void CSettings::OnOK() {
  // When the exchange fails the dialog stays open and nothing is stored.
  if (!UpdateData(true)) return;
  if (m_nBase != kBaseGost && m_nBase != kBaseAstm) return;  // no button checked: nothing to store
  const std::optional<double> window = ParseIndexWindow(m_strWindow);
  if (!window) return Warn(res::IDS_ENTER_INDEX_WINDOW, kIdWindow);
  // Both ends are allowed: 0 and kLargestFirstCarbon pass.
  if (m_firstCarbon < 0 || m_firstCarbon > kLargestFirstCarbon) return Warn(res::IDS_ENTER_FIRST_CARBON, kIdFirstCarbon);
  // Read as zelvat-report reads --min-identified.
  const std::optional<double> minIdentified = ParseHundredths(m_minIdentifiedText, 100.0);
  if (!minIdentified) return Warn(res::IDS_ENTER_MIN_IDENTIFIED, kIdMinIdentified);
  // Without the list the id read at the start is kept.
  if (auto* list = Item<QComboBox>(kIdMarkerAssay)) m_nMarkerAssay = list->currentData().toInt();
  // A choice the host cannot keep is still used, but never passed off as stored.
  if (!WriteBaseSetting(m_nBase))
    platform::ShowMessageBox(Window(), platform::FromU16(res::LoadString(res::IDS_BASE_SETTING_NOT_STORED)),
                             Window()->windowTitle(), QMessageBox::Warning, QMessageBox::Ok);
  m_identification =
      IdentificationSetting{m_nIdentify == 1, *window, static_cast<std::uint32_t>(m_nMarkerAssay), m_firstCarbon};
  // One differing field is enough, and all four are then written together.
  m_bIdentificationChanged = m_identification.byIndex != m_shown.byIndex ||
                             m_identification.window != m_shown.window ||
                             m_identification.markerAssay != m_shown.markerAssay ||
                             m_identification.markerFirstCarbon != m_shown.markerFirstCarbon;
  // Written only when changed, so that an OK that changes nothing writes what it always did.
  if (m_bIdentificationChanged && !WriteIdentificationSetting(m_identification))
    platform::ShowMessageBox(Window(), platform::FromU16(res::LoadString(res::IDS_IDENTIFICATION_NOT_STORED)),
                             Window()->windowTitle(), QMessageBox::Warning, QMessageBox::Ok);
  // Set even if storing fails below, so the member holds the value the user confirmed. If 80 was
  // shown, entering 80 writes nothing and 85 is written.
  m_minIdentified = *minIdentified;
  if (m_minIdentified != m_shownMinIdentified && !WriteMinIdentifiedSetting(m_minIdentified))
    platform::ShowMessageBox(Window(), platform::FromU16(res::LoadString(res::IDS_MIN_IDENTIFIED_NOT_STORED)),
                             Window()->windowTitle(), QMessageBox::Warning, QMessageBox::Ok);
  // Reached after a failed write too: the user has been warned, and the dialog still closes as
  // confirmed.
  EndDialog(platform::kIdOk);
}
