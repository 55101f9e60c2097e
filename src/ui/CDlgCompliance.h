#pragma once
// The compliance page ("Соответствие нормам"): the limit set chosen for the run, the regulatory
// summary as a table with a verdict per quantity, and the sentence that says what the verdict
// covers. The page only shows; the choice goes to whoever owns the run, through m_onChoice.
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "calc/ResultTexts.h"
#include "platform/ui/TemplateDialog.h"
#include "ui/CGridCtrl.h"

struct ComplianceSummary;

class CDlgCompliance : public platform::TemplateDialog {
 public:
  static constexpr int kTemplate = 121;
  static constexpr int kIdLimits = 1040;
  static constexpr int kIdGrid = 1019;
  static constexpr int kIdNote = 1041;

  CDlgCompliance();
  ~CDlgCompliance() override;

  struct Choice {
    std::string name;   // "" for no limit set
    std::u16string title;
  };
  // The sets to choose from, "(без норм)" first, and the one chosen now.
  void SetChoices(const std::vector<Choice>& sets, const std::string& chosen);
  // Shows the summary of the last recalculation (no rows without analyses).
  void Show(const ComplianceSummary* summary);
  // Says, in place of the note, why there is no summary (the data files cannot be read).
  void ShowProblem(const std::u16string& text);

  // Called with the name of the set the user chose ("" for none).
  std::function<void(const std::string&)> m_onChoice;

  std::vector<Choice> m_choices;
  std::string m_chosen;
  TextTable m_rows;
  std::u16string m_problem;
  std::u16string m_noVerdict;  // why the figures shown have no verdicts; "" when they have
  std::vector<int> m_failing;  // rows whose quantity does not comply, drawn red
  QPointer<CGridCtrl> m_grid;

 protected:
  void OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  QWidget* CreateControl(const res::ControlTemplate& control, QWidget* parent) override;

 private:
  void FillChoices();
  void ShowNote();
  void FillGrid();
};
