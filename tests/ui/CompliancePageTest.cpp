// The compliance page on a realistic gasoline: the limit sets offered, the verdicts, the rows
// that fail drawn red, the user's choice passed on; and a screenshot for a person to look at.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include "HostDouble.h"
#include "UiTestSupport.h"
#include "calc/ComplianceSummary.h"
#include "components/RegulatoryData.h"
#include "platform/Text.h"
#include "platform/ui/DialogUnits.h"
#include "plugin/Shell.h"
#include "res/ResourceModule.h"
#include "ui/CDlgCompliance.h"

namespace {

std::vector<CDlgCompliance::Choice> Choices(const RegulatoryData& data) {
  std::vector<CDlgCompliance::Choice> choices;
  for (const LimitSet& set : data.limitSets) choices.push_back({set.name, platform::FromUtf8(set.title)});
  return choices;
}

TEST(CompliancePage, ShowsTheVerdictsAndPassesTheChoiceOn) {
  HostDouble host;
  plugin::TheShell() = plugin::Shell{};
  plugin::TheShell().host = host.Table();
  plugin::TheShell().profileRoot = plugin::kProfileRoot;

  uitest::GasolineCase gasoline(2);
  const RegulatoryData data = LoadRegulatoryData(uitest::SourceDir() + "/bases");
  // A tight benzene limit so that one row fails.
  LimitSet strict = *data.FindLimitSet("EN228-E10");
  strict.limits[Regulated::kBenzene].max = 0.01;
  const ComplianceSummary summary = ComputeCompliance(gasoline.results, gasoline.groups, 0, data, &strict);

  const res::DialogTemplate* main = res::FindDialog(417);
  ASSERT_NE(main, nullptr);
  platform::DialogUnits units = platform::DialogUnits::ForFont(platform::DialogFont(*main));
  QTabWidget tabs;
  tabs.setFont(platform::DialogFont(*main));
  tabs.resize(units.X(751), units.Y(238));
  CDlgCompliance page;
  ASSERT_TRUE(page.Create(&tabs));
  tabs.addTab(page.Window(), platform::FromU16(res::LoadString(res::IDS_TAB_COMPLIANCE)));
  std::vector<std::string> chosen;
  page.m_onChoice = [&](const std::string& name) { chosen.push_back(name); };
  page.SetChoices(Choices(data), "EN228-E10");
  page.Show(&summary);
  tabs.show();
  QApplication::processEvents();

  auto* combo = page.Item<QComboBox>(CDlgCompliance::kIdLimits);
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 4);
  EXPECT_EQ(combo->itemText(0), "(без норм)");
  EXPECT_EQ(combo->currentText(), "EN 228 E10");
  ASSERT_EQ(page.m_grid->GetItemCount(), static_cast<int>(kRegulatedCount));
  EXPECT_EQ(page.m_grid->GetItemText(0, 0), "Бензол, % об.");
  EXPECT_EQ(page.m_grid->GetItemText(0, 3), "не соответствует");
  ASSERT_NE(page.m_grid->GetRowColors(0), nullptr);
  EXPECT_TRUE(page.m_grid->GetRowColors(0)->text.isValid());
  EXPECT_EQ(page.m_grid->GetItemText(2, 3), "соответствует");  // olefins
  EXPECT_FALSE(page.m_grid->GetRowColors(2)->text.isValid());
  EXPECT_FALSE(page.Item<QLabel>(CDlgCompliance::kIdNote)->text().isEmpty());

  // The page grows with the tab control.
  const int width = page.m_grid->width();
  tabs.resize(tabs.width() + 200, tabs.height() + 100);
  QApplication::processEvents();
  EXPECT_GT(page.m_grid->width(), width);
  tabs.resize(units.X(751), units.Y(238));
  QApplication::processEvents();

  QDir().mkpath(ZELVAT_SCREENSHOT_DIR);
  EXPECT_TRUE(tabs.grab().save(QStringLiteral(ZELVAT_SCREENSHOT_DIR "/6-compliance.png")));

  // Choosing as a user does: the owner of the run hears of it once per change.
  combo->activated(3);
  combo->activated(3);
  combo->activated(0);
  EXPECT_EQ(chosen, (std::vector<std::string>{"TRCU013-K5", ""}));
  page.Show(nullptr);
  EXPECT_EQ(page.m_grid->GetItemCount(), 0);
}

}  // namespace
