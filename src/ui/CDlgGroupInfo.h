#pragma once
// The group page ("Концентрации групп компонентов"): the group composition by carbon number
// in mass, volume or mole per cent, chosen with three radio buttons.
#include <QPointer>
#include <cstdint>

#include "calc/GroupComposition.h"
#include "platform/ui/TemplateDialog.h"
#include "ui/CGridCtrl.h"

class CComponentLibrary;

class CDlgGroupInfo : public platform::TemplateDialog, public GridNotifyReceiver {
 public:
  ~CDlgGroupInfo() override;
  explicit CDlgGroupInfo(const CComponentLibrary& library);

  // Redraws the table from m_groups in the basis m_nBasis; empty while nothing is identified.
  void DrawTable();

  std::int32_t m_nBasis = 0;  // 0 mass, 1 volume, 2 mole per cent
  QPointer<CGridCtrl> m_grid;
  GroupComposition m_groups;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(platform::DataExchange& dx) override;
  void OnOK() override {}
  void OnCancel() override {}
  QWidget* CreateControl(const res::ControlTemplate& control, QWidget* parent) override;
  std::intptr_t OnGridNotify(const GridNotify&) override { return 0; }

 private:
  void OnBasisChanged();

  const CComponentLibrary& m_library;
};
