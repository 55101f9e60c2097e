#pragma once
// The component information page ("Инфо. по комп."): the peaks of one chosen analysis with
// their identification; peaks without a component are drawn on red.
#include <QComboBox>
#include <QPointer>

#include "platform/ui/TemplateDialog.h"
#include "ui/CGridCtrl.h"

class CalcResults;

class CDlgCompsInfo : public platform::TemplateDialog, public GridNotifyReceiver {
 public:
  ~CDlgCompsInfo() override;
  explicit CDlgCompsInfo(const CalcResults& results);

  // Empties the selector, the table and the sample name.
  void ClearView();
  // Offers the analyses 1 … count in the selector and shows the first.
  void FillSelector(int count);
  // Shows the analysis chosen in the selector.
  void ShowSelected();

  QPointer<CGridCtrl> m_grid;
  QPointer<QComboBox> m_cbAnalysis;

  static inline const QColor kUnidentified{250, 107, 107};

 protected:
  void OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  QWidget* CreateControl(const res::ControlTemplate& control, QWidget* parent) override;
  std::intptr_t OnGridNotify(const GridNotify&) override { return 0; }

 private:
  const CalcResults& m_results;
};
