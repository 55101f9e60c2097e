// The main window with the demo's gasolines on each of its six tabs, the component editor
// with pending changes and the analysis settings, as PNG files under <build>/screenshots for
// a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <vector>

#include "MainWindowTestSupport.h"
#include "components/CComponentLibrary.h"
#include "ui/CComponents.h"
#include "ui/CDlgMain.h"
#include "ui/CGridCtrl.h"
#include "ui/CGridCtrlEditCell.h"
#include "ui/CSettings.h"
#include "ui/ModuleObjects.h"

using namespace mwtest;

namespace {

QString Shot(const QString& name) {
  QDir().mkpath(QStringLiteral(ZELVAT_SCREENSHOT_DIR));
  return QStringLiteral(ZELVAT_SCREENSHOT_DIR "/%1.png").arg(name);
}

void Save(QWidget* widget, const QString& name) {
  QApplication::processEvents();
  EXPECT_TRUE(widget->grab().save(Shot(name))) << name.toStdString();
}

class MainWindowScreenshots : public MainWindowTest {
 protected:
  // The main window with two parallel runs of one gasoline and a single run of another,
  // saved on every tab as <prefix><tab>.png.
  void ShootMainWindow(const QString& prefix) {
    TheModuleObjects().session.Library() = CComponentLibrary();
    host.profile[u"plugins\\zelvat\\settings/num_device"] = 3;
    OpenMainWindow();
    Add({3, 4});
    SelectRows({0});
    auto* tabs = Control<QTabWidget>(Window(), CDlgMain::kIdTab);
    ASSERT_NE(tabs, nullptr);
    const char* names[] = {"0-comps-info", "1-conc", "2-groups", "3-octane", "4-more-calcs", "5-messages", "6-compliance"};
    ASSERT_EQ(tabs->count(), static_cast<int>(std::size(names)));
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      Save(Window(), prefix + QString::fromLatin1(names[i]));
    }
    tabs->setCurrentIndex(0);
  }
};

// A dialog's labels whole and clear of every other control: a label widened to its text must not
// run under the field beside it.
void ExpectLabelsClearOfEachOther(QDialog& d) {
  const QList<QWidget*> controls = d.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (QWidget* label : controls) {
    if (!qobject_cast<QLabel*>(label) || !label->isVisible()) continue;
    const std::string text = static_cast<QLabel*>(label)->text().toStdString();
    EXPECT_GE(label->width(), label->sizeHint().width()) << text;
    EXPECT_TRUE(d.rect().contains(label->geometry())) << text;
    for (QWidget* other : controls)
      if (other != label && other->isVisible()) {
        EXPECT_FALSE(label->geometry().intersects(other->geometry())) << text;
      }
  }
}

TEST_F(MainWindowScreenshots, MainWindowOnEveryTabAndItsDialogs) {
  ShootMainWindow(QStringLiteral("main-"));

  // The component editor with an edit, a deletion and an addition waiting for OK.
  AnswerModal([](QDialog& d) {
    d.show();
    auto* grid = Control<CGridCtrl>(&d, CComponents::kIdGrid);
    ASSERT_NE(grid, nullptr);
    const int last = grid->GetItemCount() - 1;
    CGridCtrlEditCell* cell = grid->EditSubItem(last - 2, 2);
    ASSERT_NE(cell, nullptr);
    cell->setText(QStringLiteral("MTBE (methyl tert-butyl ether)"));
    QTest::keyClick(cell, Qt::Key_Return);
    grid->clearSelection();
    grid->topLevelItem(last)->setSelected(true);
    Click(&d, CComponents::kIdDelete);
    Click(&d, CComponents::kIdAdd);
    Save(&d, QStringLiteral("components-editor"));
    Click(&d, platform::kIdCancel);
  });
  Click(Window(), CDlgMain::kIdComponents);

  AnswerModal([](QDialog& d) {
    d.show();
    ExpectLabelsClearOfEachOther(d);
    Save(&d, QStringLiteral("analysis-settings"));
    // Identification by index with the unnamed n-paraffin run of the database chosen, and the
    // list of calibration analyses open.
    Click(&d, CSettings::kIdByIndex);
    auto* list = Control<QComboBox>(&d, CSettings::kIdMarkerAssay);
    EXPECT_EQ(list->count(), 2) << "none, and the n-paraffin run";
    list->setCurrentIndex(list->findData(9));
    Control<QLineEdit>(&d, CSettings::kIdFirstCarbon)->setText(QStringLiteral("5"));
    EXPECT_LE(list->sizeHint().width(), list->width()) << "the whole line in sight";
    Save(&d, QStringLiteral("analysis-settings-markers"));
    list->showPopup();
    QApplication::processEvents();
    Save(list->view()->window(), QStringLiteral("analysis-settings-marker-list"));
    list->hidePopup();
    Click(&d, platform::kIdCancel);
  });
  Click(Window(), CDlgMain::kIdBaseChoice);

  AnswerModal([](QDialog& d) {
    d.show();
    Save(&d, QStringLiteral("about-box"));
    Click(&d, platform::kIdOk);
  });
  Click(Window(), CDlgMain::kIdAbout);
  EXPECT_TRUE(messageTexts.empty());
}

// The same runs identified by name, then by retention index: the peaks the demo left unnamed.
TEST_F(MainWindowScreenshots, IdentificationByRetentionIndex) {
  host.profile[u"plugins\\zelvat\\settings/IdentifyByIndex"] = 1;
  ShootMainWindow(QStringLiteral("index-"));
  // The information page wide, at its end: the peaks found by index, their index, how far off
  // the base and whether each was a reference.
  Add({5});  // the station sample, its unnamed peaks
  Window()->resize(1600, 1000);
  TheModuleObjects().compsInfo.m_cbAnalysis->setCurrentIndex(2);
  emit TheModuleObjects().compsInfo.m_cbAnalysis->activated(2);
  QApplication::processEvents();
  CGridCtrl& grid = *TheModuleObjects().compsInfo.m_grid;
  grid.scrollToItem(grid.topLevelItem(std::min(grid.topLevelItemCount() - 1, 40)), QAbstractItemView::PositionAtTop);
  QApplication::processEvents();
  Save(Window(), QStringLiteral("index-deviations"));
}

TEST_F(MainWindowScreenshots, MainWindowInEnglish) {
  Satellite english;
  ShootMainWindow(QStringLiteral("main-en-"));
  AnswerModal([](QDialog& d) {
    d.show();
    Save(&d, QStringLiteral("about-box-en"));
    Click(&d, platform::kIdOk);
  });
  Click(Window(), CDlgMain::kIdAbout);
  AnswerModal([](QDialog& d) {
    d.show();
    ExpectLabelsClearOfEachOther(d);
    Save(&d, QStringLiteral("analysis-settings-en"));
    Click(&d, platform::kIdCancel);
  });
  Click(Window(), CDlgMain::kIdBaseChoice);
  main.reset();  // made with the satellite's templates: gone before it is
  EXPECT_TRUE(messageTexts.empty());
}

// Controls of the main window as a person reaches them: each inside the window, the buttons
// of the row side by side and wide enough for their texts.
void ExpectEveryControlReachable(QWidget* window) {
  SCOPED_TRACE(QStringLiteral("%1 x %2").arg(window->width()).arg(window->height()).toStdString());
  const QRect inside = window->rect();
  const int ids[] = {CDlgMain::kIdAdd,        CDlgMain::kIdRemove,       CDlgMain::kIdRemoveAll, CDlgMain::kIdOpenInHost,
                     CDlgMain::kIdComponents, CDlgMain::kIdBaseChoice,   CDlgMain::kIdReportOptions,
                     CDlgMain::kIdSaveReport, CDlgMain::kIdOpenReport,   CDlgMain::kIdAbout,     CDlgMain::kIdDevice,
                     CDlgMain::kIdList,       CDlgMain::kIdTab};
  QRect previous;
  for (int id : ids) {
    QWidget* control = Control(window, id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_TRUE(control->isVisible()) << id;
    EXPECT_TRUE(inside.contains(control->geometry())) << id;
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      // The whole text inside the button, each line and every line.
      const QFontMetrics metrics(button->font());
      const QStringList lines = button->text().split(QLatin1Char('\n'));
      for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line) + platform::kButtonTextPadding, button->width()) << id;
      EXPECT_LE(lines.size() * metrics.lineSpacing(), button->height()) << id;
      if (!previous.isNull()) {
        EXPECT_GT(button->x(), previous.right()) << id;
      }
      previous = button->geometry();
    }
  }
}

TEST_F(MainWindowScreenshots, TheWindowAndItsPagesFollowItsSizeDownTo1024x600) {
  for (bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "Russian");
    std::unique_ptr<Satellite> satellite;
    if (english) satellite = std::make_unique<Satellite>();
    TheModuleObjects().session.Library() = CComponentLibrary();
    OpenMainWindow();
    Add({3, 4});
    QWidget* window = Window();
    auto* tabs = Control<QTabWidget>(window, CDlgMain::kIdTab);
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);  // the concentrations
    QWidget* grid = tabs->currentWidget()->findChild<QTreeWidget*>();
    ASSERT_NE(grid, nullptr);

    // A 1024 × 600 screen holds the smallest window with its title bar; the largest is 2000².
    EXPECT_EQ(window->minimumSize(), main->m_minTrackSize);
    EXPECT_LE(main->m_minTrackSize.width(), 1024);
    EXPECT_LE(main->m_minTrackSize.height(), 540);
    EXPECT_EQ(window->maximumSize(), QSize(2000, 2000));

    const QString prefix = english ? QStringLiteral("main-en-") : QStringLiteral("main-");
    struct Shown {
      QSize grid, list;
    };
    std::vector<Shown> shown;
    for (QSize size : {QSize(1024, 540), QSize(1024, 600), QSize(1600, 1000)}) {
      window->resize(size);
      QApplication::processEvents();
      ASSERT_EQ(window->size(), size);
      ExpectEveryControlReachable(window);
      // Every tab in sight; the page fills the tab control, the grid the page but for its margins.
      for (int i = 0; i < tabs->count(); ++i)
        EXPECT_LE(tabs->tabBar()->tabRect(i).right(), tabs->tabBar()->width()) << "tab " << i;
      QWidget* page = tabs->currentWidget();
      EXPECT_TRUE(page->rect().contains(grid->geometry()));
      EXPECT_GT(grid->width(), page->width() * 9 / 10);
      EXPECT_GT(grid->height(), page->height() * 8 / 10);
      shown.push_back({grid->size(), Control(window, CDlgMain::kIdList)->size()});
      Save(window, prefix + QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    }
    // Larger windows give the grid and the list more room, not grey margins.
    EXPECT_GT(shown[1].grid.height(), shown[0].grid.height());
    EXPECT_GT(shown[2].grid.width(), shown[1].grid.width() + 500);
    EXPECT_GT(shown[2].grid.height(), shown[1].grid.height() + 250);
    EXPECT_GT(shown[2].list.height(), shown[1].list.height());

    main.reset();  // made with this language's templates: gone before the satellite is
  }
}

// The line above the tabs after a switch to a base in which no peak name is found, at the
// smallest size.
TEST_F(MainWindowScreenshots, ABaseWithoutThePeakNames) {
  TheModuleObjects().session.Library() = CComponentLibrary();
  OpenMainWindow();
  Add({3, 4});
  DropAdditionalNames("GASOLINE-ASTM.csv");
  AnswerModal([](QDialog& d) {
    Click(&d, CSettings::kIdAstm);
    Click(&d, platform::kIdOk);
  });
  Click(Window(), CDlgMain::kIdBaseChoice);
  ASSERT_TRUE(TheModuleObjects().session.NothingIdentified());
  Window()->resize(main->m_minTrackSize);
  QApplication::processEvents();
  auto* line = Window()->findChild<QWidget*>(QStringLiteral("baseState"));
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->isVisible());
  EXPECT_LE(line->sizeHint().width(), line->width()) << "the whole line in sight";
  auto* tabs = Control<QTabWidget>(Window(), CDlgMain::kIdTab);
  tabs->setCurrentIndex(1);
  Save(Window(), QStringLiteral("main-nothing-identified"));
}

}  // namespace
