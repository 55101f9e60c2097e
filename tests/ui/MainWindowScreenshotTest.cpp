// The main window with the demo's gasolines on each of its six tabs, the component editor
// with pending changes and the analysis settings, as PNG files under <build>/screenshots for
// a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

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
    TheModuleObjects().library = CComponentLibrary();
    host.profile[u"plugins\\zelvat\\settings/num_device"] = 3;
    OpenMainWindow();
    Add({3, 4});
    SelectRows({0});
    auto* tabs = Control<QTabWidget>(Window(), CDlgMain::kIdTab);
    ASSERT_NE(tabs, nullptr);
    const char* names[] = {"0-comps-info", "1-conc", "2-groups", "3-octane", "4-more-calcs", "5-messages"};
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      Save(Window(), prefix + QString::fromLatin1(names[i]));
    }
    tabs->setCurrentIndex(0);
  }
};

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
    Save(&d, QStringLiteral("analysis-settings"));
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

TEST_F(MainWindowScreenshots, MainWindowInEnglish) {
  Satellite english;
  ShootMainWindow(QStringLiteral("main-en-"));
  AnswerModal([](QDialog& d) {
    d.show();
    Save(&d, QStringLiteral("about-box-en"));
    Click(&d, platform::kIdOk);
  });
  Click(Window(), CDlgMain::kIdAbout);
  main.reset();  // made with the satellite's templates: gone before it is
  EXPECT_TRUE(messageTexts.empty());
}

}  // namespace
