#pragma once
// A result table page of the main window ("Conc", "Octane", "MoreCalcs"): one grid whose rows
// the recalculation fills and whose columns the user may hide, show and resize. The page
// remembers the width and visibility of each column in the host's profile, under
// TablesSettings\<name>, and writes them back when the object goes (at the module's release).
#include <QPointer>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/ResultTexts.h"
#include "platform/ui/TemplateDialog.h"
#include "ui/CGridCtrl.h"

class AnalysisSession;

struct ColumnSetting {
  std::int32_t id = 0;  // the column index it describes
  std::int32_t width = 0;
  bool visible = true;
};

inline constexpr int kIdColumnMenuFirst = 4024;  // 4024 + i toggles column i
inline constexpr int kIdColumnMenuLast = 4124;

class CDlgOutTable : public platform::TemplateDialog, public GridNotifyReceiver {
 public:
  explicit CDlgOutTable(std::u16string name);
  ~CDlgOutTable() override;

  // Adds list column `index`, with its remembered width (0 when hidden) or `defaultWidth`.
  void AddColumn(int index, const QString& title, int defaultWidth);
  void LoadColumnSettings();
  void SaveColumnSettings();
  // Commands of the column menu.
  void OnCommand(int id);
  // Replaces the rows by `rows` (nothing happens without a window).
  void ShowRows(const TextTable& rows);
  // The cell texts of every row, as shown.
  TextTable RowTexts() const;
  std::u16string Section() const { return m_strSection + u"\\" + m_strName; }

  const std::u16string m_strSection = u"TablesSettings";
  const std::u16string m_strName;
  std::vector<ColumnSetting> m_columns;
  bool m_bMenuEnabled = true;
  bool m_bDirty = false;
  QPointer<CGridCtrl> m_grid;

 protected:
  void OnInitDialog() override;
  // Enter and Escape on a page close nothing.
  void OnOK() override {}
  void OnCancel() override {}
  QWidget* CreateControl(const res::ControlTemplate& control, QWidget* parent) override;
  std::intptr_t OnGridNotify(const GridNotify& notify) override;

 private:
  std::vector<int> m_defaultWidths;  // by column index, as the main window gave them
};

// Shows the run's page texts on the three result pages, in the order concentration, octane,
// additional calculations; with no analysis loaded the pages are emptied.
void FillResultPages(CDlgOutTable& conc, CDlgOutTable& octane, CDlgOutTable& moreCalcs, const AnalysisSession& session);
