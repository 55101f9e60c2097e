#pragma once
// The messages page ("Системные сообщения"): the numbered text of the system messages of the
// last recalculation in a read-only edit.
#include "calc/MessageLists.h"
#include "platform/ui/TemplateDialog.h"

class CDlgMSG : public platform::TemplateDialog {
 public:
  // Shows `messages`, the run's message lists.
  explicit CDlgMSG(MessageLists& messages);
  ~CDlgMSG() override;

  // Rebuilds the text of the message lists and shows it.
  void BuildText();
  // Shows the text as the last recalculation built it.
  void ShowText();

  MessageLists& m_messages;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(platform::DataExchange& dx) override;
  void OnOK() override {}
  void OnCancel() override {}
};
