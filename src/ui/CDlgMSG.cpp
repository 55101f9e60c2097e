// The page "Системные сообщения": the numbered system messages of the last recalculation.
#include "ui/CDlgMSG.h"

#include "platform/ui/DataExchange.h"

namespace {
// Shows the text of the message lists in one edit control through the data exchange; the lists are
// held by reference.
constexpr int kTemplate = 120;
constexpr int kIdText = 1014;
}  // namespace

CDlgMSG::CDlgMSG(MessageLists& messages) : TemplateDialog(kTemplate), m_messages(messages) {}

CDlgMSG::~CDlgMSG() { DestroyWindow(); }

void CDlgMSG::DoDataExchange(platform::DataExchange& dx) { dx.Text(kIdText, m_messages.m_text); }

void CDlgMSG::OnInitDialog() {
  TemplateDialog::OnInitDialog();
  StretchWithWindow(kIdText);
  // Empties the run's own lists, not just the view, so a recalculation has to follow to fill them
  // again.
  m_messages.Clear();
  BuildText();
}

void CDlgMSG::BuildText() {
  m_messages.BuildText();
  ShowText();
}

void CDlgMSG::ShowText() {
  if (HasWindow()) UpdateData(false);
}
