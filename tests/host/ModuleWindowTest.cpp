// The real module in the host, end to end: its menu command opens its window with the host's
// window as owner, "Добавить" goes through the host's selection dialog and database, and
// "Открыть в ПО Тарвел" opens the host's chromatogram viewer.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <cstdlib>
#include <optional>

#include "HostTestSupport.h"
#include "host/AssayIdDialog.h"
#include "host/AssayListPanel.h"
#include "host/ChromatogramViewer.h"
#include "host/HostWindow.h"
#include "host/TarvelHost.h"

namespace {

// The module reads its component bases from <public documents>/Tarvel4/zelvat.
class PublicDocuments {
 public:
  // Copies both bases into the folder before pointing the variable at it. It has to be constructed
  // before the host, so that the module finds them however early it looks.
  explicit PublicDocuments(const std::filesystem::path& folder) {
    // Copied into a string because setenv may invalidate the pointer getenv returned. An empty
    // optional means the variable was not set, which is different from set but empty.
    if (const char* old = std::getenv("TARVEL_PUBLIC_DOCUMENTS")) m_old = old;
    std::filesystem::path bases = folder / "Tarvel4" / "zelvat";
    std::filesystem::create_directories(bases);
    for (const char* base : {"GASOLINE-GOST.csv", "GASOLINE-ASTM.csv"})
      std::filesystem::copy_file(std::filesystem::path(ZELVAT_BASES) / base, bases / base);
    setenv("TARVEL_PUBLIC_DOCUMENTS", folder.c_str(), 1);
  }
  ~PublicDocuments() {
    // A variable that was unset before is removed again, not left as an empty string, so later
    // tests in the process see the environment they started with.
    if (m_old)
      setenv("TARVEL_PUBLIC_DOCUMENTS", m_old->c_str(), 1);
    else
      unsetenv("TARVEL_PUBLIC_DOCUMENTS");
  }

 private:
  std::optional<std::string> m_old;
};

QList<QWidget*> OwnedWindows(QWidget* owner) {
  QList<QWidget*> windows;
  // findChildren searches the whole tree, so buttons and panels come back too. isWindow keeps
  // top-level windows, and the host's own viewers are left out so that the count covers the
  // module's windows.
  for (QWidget* child : owner->findChildren<QWidget*>())
    if (child->isWindow() && child->isVisible() && !qobject_cast<ChromatogramViewer*>(child)) windows << child;
  return windows;
}

QPushButton* ButtonTitled(QWidget* window, const QString& title) {
  // text() returns a copy, so stripping the mnemonic mark leaves the button as it is: "&Добавить"
  // matches "Добавить".
  for (QPushButton* button : window->findChildren<QPushButton*>())
    if (button->text().remove(QLatin1Char('&')).simplified() == title) return button;
  return nullptr;
}

// The first item view of the window whose first column shows `text`, and the row.
std::pair<QAbstractItemView*, QModelIndex> ViewShowing(QWidget* window, const QString& text) {
  for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
    QAbstractItemModel* model = view->model();
    if (!model) continue;
    // A match in any column counts, but the index returned is that row's column 0. Only top-level
    // rows are searched.
    for (int row = 0; row < model->rowCount(); ++row)
      for (int column = 0; column < model->columnCount(); ++column)
        if (model->index(row, column).data().toString().contains(text)) return {view, model->index(row, 0)};
  }
  return {nullptr, {}};
}

TEST(ModuleWindow, AddsAnalysesThroughTheHostAndOpensTheirChromatogramsInIt) {
  TempDir dir;
  // Destroyed in reverse order: the host goes first, then the environment is restored, then the
  // folder is deleted.
  PublicDocuments documents(dir / "Public" / "Documents");
  WriteDemo(dir);
  TarvelHost host(OptionsIn(dir, PluginFolderWithZelvat(dir)));
  // The folder holds two .so files, the module and its satellite, yet the expected result is 1.
  ASSERT_EQ(host.Start(), 1);
  HostWindow* hostWindow = host.Window();
  hostWindow->show();

  QAction* item = hostWindow->FindMenuItem(QStringLiteral("Данные/Расчёты/Детальный углеводородный анализ бензинов"));
  ASSERT_NE(item, nullptr);
  item->trigger();
  QList<QWidget*> windows = OwnedWindows(hostWindow);
  ASSERT_EQ(windows.size(), 1);  // the module's window, owned by the host's
  QWidget* module = windows.first();
  item->trigger();
  EXPECT_EQ(OwnedWindows(hostWindow).size(), 1);  // shown again, not made twice

  QPushButton* add = ButtonTitled(module, QStringLiteral("Добавить"));
  ASSERT_NE(add, nullptr);
  bool dialogShown = false;
  // Must be armed before the click: a modal dialog holds mouseClick in its own event loop, where
  // the timer then finds it and answers.
  WhenModal<AssayIdDialog>([&](AssayIdDialog* dialog) {
    dialogShown = true;
    dialog->List()->SelectIds({3, 4});
    QTest::mouseClick(dialog->Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_TRUE(dialogShown);

  auto [view, row] = ViewShowing(module, QStringLiteral("АИ-95-К5 с МТБЭ"));
  ASSERT_NE(view, nullptr) << "the module lists no analysis it was given";
  module->resize(1100, 680);
  // Lets the pending layout and paint events of the resize run before the picture is taken.
  QCoreApplication::processEvents();
  EXPECT_TRUE(module->grab().save(Q(ScreenshotFolder() / "tarvel-with-zelvat.png")));

  QPushButton* open = ButtonTitled(module, QStringLiteral("Открыть в ПО Тарвел"));
  ASSERT_NE(open, nullptr);
  // Replaces whatever was selected, and Rows widens the single index to its whole row.
  view->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QTest::mouseClick(open, Qt::LeftButton);
  QList<ChromatogramViewer*> viewers = hostWindow->findChildren<ChromatogramViewer*>();
  // Fatal on purpose, since first() below needs a non-empty list.
  ASSERT_EQ(viewers.size(), 1);
  EXPECT_TRUE(viewers.first()->IsRead()) << viewers.first()->Reason().toStdString();
  EXPECT_TRUE(viewers.first()->File().endsWith(QStringLiteral(".stg")));
}

}  // namespace
