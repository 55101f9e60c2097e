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
  // Shows `groups` (the run's group composition) with the group names of `library`.
  CDlgGroupInfo(const CComponentLibrary& library, const GroupComposition& groups);

  // Redraws the table from m_groups in the basis m_nBasis; empty while nothing is identified.
  // The columns follow the library's group names as they are now.
  void DrawTable();

  std::int32_t m_nBasis = 0;  // 0 mass, 1 volume, 2 mole per cent
  QPointer<CGridCtrl> m_grid;
  const GroupComposition& m_groups;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(platform::DataExchange& dx) override;
  void OnOK() override {}
  void OnCancel() override {}
  QWidget* CreateControl(const res::ControlTemplate& control, QWidget* parent) override;
  std::intptr_t OnGridNotify(const GridNotify&) override { return 0; }

 private:
  void OnBasisChanged();
  // Column 0 "Cn\ Группы", one column per group of the library (as the module's language shows
  // it), then "Сумма"; made again only when the names differ from the columns shown (a base read
  // after start-up).
  void SetColumns();

  const CComponentLibrary& m_library;
};
