// Renders the six tab pages with a realistic gasoline case into PNG files under
// <build>/screenshots, laid out as the main window lays them out, for a person to look at.
// scripts/screenshots runs only these.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include "HostDouble.h"
#include "UiTestSupport.h"
#include "platform/ui/DialogUnits.h"
#include "plugin/Shell.h"
#include "res/ResourceModule.h"
#include "ui/ModuleObjects.h"

namespace {

struct ColumnDef {
  int title;
  int width;
};

// Needs the page's window to exist, so it is called after Create; the list index becomes the
// column id.
void AddColumns(CDlgOutTable& page, const std::vector<ColumnDef>& columns) {
  for (std::size_t i = 0; i < columns.size(); ++i)
    page.AddColumn(static_cast<int>(i), platform::FromU16(res::LoadString(columns[i].title)), columns[i].width);
}

void RenderPages(const QString& prefix) {
  HostDouble host;
  plugin::TheShell() = plugin::Shell{};
  plugin::TheShell().host = host.Table();
  plugin::TheShell().profileRoot = plugin::kProfileRoot;

  uitest::GasolineCase gasoline(3);
  CDlgCompsInfo compsInfo(gasoline.results);
  CDlgOutTable conc(u"Conc"), octane(u"Octane"), more(u"MoreCalcs");
  CDlgGroupInfo groupInfo(gasoline.library, gasoline.groups);
  // The message page is given this list while it is still empty and reads it in BuildText, so it
  // must be filled before that call.
  MessageLists lists;
  CDlgMSG messages(lists);
  {
    // The tab control of the main window, at its template size (751 × 238 dialog units).
    const res::DialogTemplate* main = res::FindDialog(417);
    ASSERT_NE(main, nullptr);
    platform::DialogUnits units = platform::DialogUnits::ForFont(platform::DialogFont(*main));
    QTabWidget tabs;
    tabs.setFont(platform::DialogFont(*main));
    tabs.resize(units.X(751), units.Y(238));
    struct Page {
      platform::TemplateDialog* page;
      int label;
      const char* file;
    };
    // Tabs are added in this order, and the saving loop takes the file name for tab i from
    // pages[i]; the two must stay in step.
    const Page pages[] = {{&compsInfo, res::IDS_TAB_COMPS_INFO, "0-comps-info"}, {&conc, res::IDS_TAB_CONC, "1-conc"},
                          {&groupInfo, res::IDS_TAB_GROUPS, "2-groups"},        {&octane, res::IDS_TAB_OCTANE, "3-octane"},
                          {&more, res::IDS_TAB_MORE, "4-more-calcs"},           {&messages, res::IDS_TAB_MESSAGES, "5-messages"}};
    for (const Page& p : pages) {
      ASSERT_TRUE(p.page->Create(&tabs));
      tabs.addTab(p.page->Window(), platform::FromU16(res::LoadString(p.label)));
    }
    AddColumns(conc, {{204, 45}, {205, 200}, {206, 70}, {207, 70}, {208, 80}, {209, 120}, {210, 130}, {211, 100}});
    AddColumns(octane, {{205, 200}, {212, 150}, {213, 150}});
    AddColumns(more, {{243, 230}, {244, 110}});

    // Data goes in once the windows and columns exist.
    lists = gasoline.messages;
    gasoline.ShowOn(conc, octane, more);
    compsInfo.FillSelector(static_cast<int>(gasoline.analyses.size()));
    groupInfo.DrawTable();
    messages.BuildText();
    tabs.show();

    QDir().mkpath(QStringLiteral(ZELVAT_SCREENSHOT_DIR));
    for (int i = 0; i < tabs.count(); ++i) {
      tabs.setCurrentIndex(i);
      // Lets the newly chosen tab lay itself out and paint before it is grabbed.
      QApplication::processEvents();
      QString file = QStringLiteral(ZELVAT_SCREENSHOT_DIR "/%1%2.png").arg(prefix, QString::fromLatin1(pages[i].file));
      EXPECT_TRUE(tabs.grab().save(file)) << file.toStdString();
    }
  }
  plugin::TheShell() = plugin::Shell{};
}

}  // namespace

TEST(Screenshots, PagesInRussian) { RenderPages(QStringLiteral("page-")); }

TEST(Screenshots, PagesInEnglish) {
  // Has to live through the whole rendering, since labels and titles are loaded along the way.
  uitest::EnglishResources english;
  RenderPages(QStringLiteral("page-en-"));
}
