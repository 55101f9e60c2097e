// The host's main window: the menus the modules extend, the list of analyses, the viewers.
#include "host/HostWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QItemSelectionModel>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "host/AiaImportDialog.h"
#include "host/AiaImportSummary.h"
#include "host/AssayListPanel.h"
#include "host/AssayTableModel.h"
#include "host/ChromatogramViewer.h"
#include "host/HostLog.h"
#include "host/HostServices.h"
#include "host/HostText.h"
#include "host/IntegrationMethodChoice.h"
#include "host/ModuleManager.h"
#include "host/PeakNameDialog.h"
#include "host/ReintegrateDialog.h"
#include "host/import/AiaImporter.h"
#include "host/writer/HostDatabaseWriter.h"
#include "platform/Paths.h"
#include "sdk/HostServiceTable.h"
#include "platform/Format.h"

#ifndef TARVEL_VERSION
// Builds the window around the list of analyses and routes menu, toolbar and module commands to
// the work they start. Import, integration and deletion are split in two: one method asks the
// user, another does the work on an explicit list and can be called without the questions. An
// import and a deletion that got as far as the rows read the list again; a new integration
// refreshes the open viewers instead. Viewers are not recorded anywhere: they are looked up among
// the window's children whenever they are needed. Module items can be added once the constructor
// has made the help menu, which marks where new top-level entries go.
#define TARVEL_VERSION "1.0"
#endif

namespace {

// Menu texts carry "&" as the keyboard mark. Without it "&Файл" equals the plain "Файл" that a
// module's path names.
QString PlainTitle(QString title) { return title.remove(QLatin1Char('&')); }

// Empty and blank levels drop out and the rest are trimmed: " Данные / /Отчёт/" gives "Данные" and
// "Отчёт". A path of slashes and spaces alone gives an empty list, which callers must test before
// taking the last level.
QStringList Levels(const QString& path) {
  QStringList levels;
  for (const QString& level : path.split(QLatin1Char('/')))
    if (!level.trimmed().isEmpty()) levels << level.trimmed();
  return levels;
}

}  // namespace

// The services, the modules and the log are kept as references, so they must outlive the window.
// The order inside matters: the three analysis actions exist before the lambda that enables them
// is connected or called, and the help menu exists before a module item can be placed in front of
// it.
HostWindow::HostWindow(HostServices& services, const ModuleManager& modules, const HostLog& log, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_modules(modules), m_log(log), m_analyses(new AssayListPanel(this)),
      m_databaseLabel(new QLabel(this)), m_modulesLabel(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Тарвел"));
  setWindowIcon(QIcon(QStringLiteral(":/tarvel/tarvel.png")));

  QMenu* file = menuBar()->addMenu(HostText("&Файл", "&File"));
  QAction* open = file->addAction(HostText("&Открыть хроматограмму…", "&Open chromatogram…"), this,
                                  &HostWindow::ChooseChromatogramFile);
  open->setShortcut(QKeySequence::Open);
  file->addAction(HostText("&Импорт AIA…", "&Import AIA…"), this, &HostWindow::ChooseAiaFiles);
  file->addSeparator();
  QAction* quit = file->addAction(HostText("В&ыход", "E&xit"), this, &QWidget::close);
  quit->setShortcut(QKeySequence::Quit);

  QMenu* data = menuBar()->addMenu(HostText("Данные", "Data"));
  // selectedRows() gives one index for a selected row, not one for each of its cells, so an
  // analysis opens a single viewer.
  m_show = data->addAction(HostText("Показать &хроматограмму", "Show the &chromatogram"), this, [this] {
    // Every selected analysis gets its viewer.
    for (const QModelIndex& row : m_analyses->View()->selectionModel()->selectedRows())
      OpenChromatogram(m_analyses->FileOf(row));
  });
  m_reintegrate = data->addAction(HostText("&Интегрировать заново…", "&Integrate again…"), this,
                                  &HostWindow::ReintegrateSelected);
  m_delete = data->addAction(HostText("&Удалить анализ…", "&Delete the analysis…"), this, &HostWindow::DeleteSelected);
  QAction* reload = data->addAction(HostText("&Обновить список анализов", "&Refresh the list of analyses"), this,
                                    &HostWindow::ReloadAnalyses);
  reload->setShortcut(QKeySequence::Refresh);
  data->addSeparator();
  QToolBar* tools = addToolBar(HostText("Анализы", "Analyses"));
  tools->setMovable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The toolbar holds the same action objects as the menu, so enabling or disabling one shows in
  // both places.
  tools->addAction(m_show);
  tools->addAction(reload);
  // These three actions work on selected analyses and are useless without one. Refreshing needs no
  // selection and stays enabled.
  auto enableAnalysisActions = [this] {
    const bool any = m_analyses->View()->selectionModel()->hasSelection();
    for (QAction* action : {m_show, m_reintegrate, m_delete}) action->setEnabled(any);
  };
  connect(m_analyses, &AssayListPanel::selectionChanged, this, enableAnalysisActions);
  connect(m_analyses->View(), &QWidget::customContextMenuRequested, this, &HostWindow::ShowAnalysisMenu);

  m_helpMenu = menuBar()->addMenu(HostText("&Справка", "&Help"));
  m_helpMenu->addAction(HostText("&Модули…", "&Modules…"), this, &HostWindow::ShowModules);
  m_helpMenu->addAction(HostText("&О программе", "&About"), this, &HostWindow::ShowAbout);

  setCentralWidget(m_analyses);
  connect(m_analyses, &AssayListPanel::rowActivated, this,
          [this](const QModelIndex& index) { OpenChromatogram(m_analyses->FileOf(index)); });

  m_databaseLabel->setText(HostText("База данных: %1", "Database: %1").arg(m_services.Database()));
  m_databaseLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusBar()->addWidget(m_databaseLabel, 1);
  statusBar()->addPermanentWidget(m_modulesLabel);
  ShowModuleCount(0);
  resize(980, 600);
  ReloadAnalyses();
  // Sets the first state by hand, after the list is filled, so the actions are right even if
  // filling it sent no selection signal.
  enableAnalysisActions();
}

void HostWindow::ShowModuleCount(int loaded) {
  m_modulesLabel->setText(HostText("Модулей загружено: %1", "Modules loaded: %1").arg(loaded));
}

void HostWindow::ReloadAnalyses() { m_analyses->Reload(m_services.Database()); }

// Searches one level only. Entries without a submenu are passed over, so an item with the same
// title is not mistaken for a menu. The comparison is exact, letter case included.
QMenu* HostWindow::FindMenu(const QList<QAction*>& actions, const QString& title) const {
  for (QAction* action : actions)
    if (action->menu() && PlainTitle(action->text()) == title) return action->menu();
  return nullptr;
}

// Walks the path from the menu bar down, reusing each menu that matches and creating those that
// don't; the last level becomes the item. "Отчёты/Сводка" first creates the menu "Отчёты" with the
// item "Сводка"; a later "Отчёты/Итог" finds that menu and adds only its item. A path with no
// usable level returns false before anything is created.
bool HostWindow::AddModuleMenuItem(const QString& path, const std::string& command) {
  QStringList levels = Levels(path);
  if (levels.isEmpty()) return false;
  QString itemTitle = levels.takeLast();
  QMenu* menu = nullptr;
  for (const QString& level : levels) {
    // A null menu means the walk is still at the menu bar, here and in the steps below.
    QList<QAction*> actions = menu ? menu->actions() : menuBar()->actions();
    QMenu* next = FindMenu(actions, level);
    if (!next) {
      if (menu) {
        next = menu->addMenu(level);
      } else {
        // insertMenu() does not take ownership, so the menu bar is made the parent here; addMenu()
        // in the other branch creates a menu that its parent already owns.
        next = new QMenu(level, menuBar());
        menuBar()->insertMenu(m_helpMenu->menuAction(), next);  // the help menu stays last
      }
    }
    menu = next;
  }
  QList<QAction*> siblings = menu ? menu->actions() : menuBar()->actions();
  QAction* item = nullptr;
  // Only entries without a submenu count, so an item and a menu with the same title can stand side
  // by side.
  for (QAction* action : siblings)
    if (!action->menu() && PlainTitle(action->text()) == itemTitle) item = action;
  if (!item) {
    item = new QAction(itemTitle, menu ? static_cast<QObject*>(menu) : menuBar());
    if (menu)
      menu->addAction(item);
    else
      menuBar()->insertAction(m_helpMenu->menuAction(), item);
    // Connected once, when the item is created. The command is read from the item's data at the
    // moment of the click, so a path added again only has to replace the data; a second connection
    // would run the command twice.
    connect(item, &QAction::triggered, this, [this, item] {
      m_services.RunCommand(item->data().toString().toStdString(), static_cast<QWidget*>(this));
    });
  }
  item->setData(QString::fromStdString(command));
  return true;
}

// Follows the path with the same matching as AddModuleMenuItem but creates nothing: the first menu
// that is absent ends the search with null. A path that ends at a menu, not an item, gives null
// too.
QAction* HostWindow::FindMenuItem(const QString& path) const {
  QStringList levels = Levels(path);
  if (levels.isEmpty()) return nullptr;
  QString itemTitle = levels.takeLast();
  QList<QAction*> actions = menuBar()->actions();
  for (const QString& level : levels) {
    QMenu* menu = FindMenu(actions, level);
    if (!menu) return nullptr;
    actions = menu->actions();
  }
  for (QAction* action : actions)
    if (!action->menu() && PlainTitle(action->text()) == itemTitle) return action;
  return nullptr;
}

// Makes a new viewer on each call, even for a file that is already open. The base file is passed
// as a function, so the viewer asks the profile when it needs the name and does not keep the value
// from the time of opening.
ChromatogramViewer* HostWindow::OpenChromatogram(const QString& file) {
  auto* viewer = new ChromatogramViewer(file, this, m_services.Database());
  viewer->SetBaseFileSource([this] { return PeakNameDialog::BaseFileInUse(m_services.Profile()); });
  // A name given in one viewer shows in every other viewer of the analysis.
  connect(viewer, &ChromatogramViewer::peakNamed, this, [this, viewer](std::int64_t assayId) {
    // The sender is left out; only other viewers with the same analysis id read their peaks again.
    for (ChromatogramViewer* other : Viewers())
      if (other != viewer && other->AssayId() == assayId) other->ReloadPeaks();
  });
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
  return viewer;
}

// A module's message arrives as a custom event whose type is QEvent::User plus the message number.
// Returning true ends its handling here; other events must reach QMainWindow, or the window stops
// working as one.
bool HostWindow::event(QEvent* event) {
  if (event->type() == static_cast<QEvent::Type>(QEvent::User + TARVEL_MSG_ANALYSES_CHANGED)) {
    // A module's list of analyses changed; the host keeps no state that depends on it.
    ++m_analysesChanged;
    event->accept();
    return true;
  }
  return QMainWindow::event(event);
}

void HostWindow::ChooseChromatogramFile() {
  QString file = QFileDialog::getOpenFileName(this, HostText("Открыть хроматограмму", "Open chromatogram"), QString(),
                                              HostText("Хроматограммы (*.stg);;Все файлы (*)",
                                                       "Chromatograms (*.stg);;All files (*)"));
  if (!file.isEmpty()) OpenChromatogram(file);
}

// Two dialogs in turn, first the files, then the settings. Cancelling either one leaves the
// database untouched.
void HostWindow::ChooseAiaFiles() {
  QFileDialog dialog(this, HostText("Импорт AIA", "AIA import"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters({HostText("Файлы AIA/ANDI (*.cdf *.CDF *.nc)", "AIA/ANDI files (*.cdf *.CDF *.nc)"),
                         HostText("Все файлы (*)", "All files (*)")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QStringList files = dialog.selectedFiles();
  AiaImportDialog choice(files, m_services.Database(), this);
  if (choice.exec() == QDialog::Accepted) ImportAiaFiles(files, choice.Settings());
}

// The defaults name no database of this host, so it has to be filled in before the import.
void HostWindow::ImportAiaFiles(const QStringList& files) {
  ImportSettings settings;
  settings.database = m_services.Database().toStdString();
  ImportAiaFiles(files, settings);
}

// Runs the import on the calling thread and then shows the summary, so the call returns only when
// the user has closed it. The list is read again before the summary opens and already shows the
// new analyses behind it.
void HostWindow::ImportAiaFiles(const QStringList& files, const ImportSettings& settings) {
  AiaImporter importer(settings);
  std::vector<std::filesystem::path> paths;
  for (const QString& file : files) paths.emplace_back(file.toStdString());
  std::unique_ptr<QProgressDialog> progress;
  if (files.size() > 1) {
    progress = std::make_unique<QProgressDialog>(HostText("Импорт файлов AIA…", "Importing AIA files…"),
                                                 HostText("Прервать", "Stop"), 0, static_cast<int>(files.size()), this);
    progress->setWindowModality(Qt::WindowModal);
    // Shows the progress window at once instead of after Qt's usual delay.
    progress->setMinimumDuration(0);
  }
  // The callback gets the index of a file and answers whether to go on. The index is used directly
  // in the list of files, so it must stay below its size.
  std::vector<ImportOutcome> outcomes = importer.ImportAll(paths, [&](std::size_t done) {
    if (!progress) return true;
    progress->setLabelText(HostText("Импорт файлов AIA: %1", "Importing AIA files: %1")
                               .arg(QFileInfo(files[static_cast<qsizetype>(done)]).fileName()));
    // For a modal progress window setValue() also processes pending events, so a click on the stop
    // button is seen by the wasCanceled() call that follows. The reverse order would notice it one
    // file later.
    progress->setValue(static_cast<int>(done));
    return !progress->wasCanceled();
  });
  // Files without an outcome were not reached: with 5 files and 2 outcomes, 3 are reported as not
  // tried.
  const int notTried = static_cast<int>(files.size() - static_cast<qsizetype>(outcomes.size()));
  // The progress window goes before the summary opens; otherwise two modal windows would be up
  // together.
  progress.reset();
  ReloadAnalyses();
  AiaImportSummary summary(outcomes, notTried, this);
  summary.exec();
}

// Looks them up afresh at each call, so there is no list to keep in step as viewers open and
// close. It finds only viewers that have this window among their parents.
QList<ChromatogramViewer*> HostWindow::Viewers() const { return findChildren<ChromatogramViewer*>(); }

// The menu borrows the actions of the main menu and does not own them, so they survive when it is
// destroyed on return. The point is relative to the view's viewport, not to the view with its
// headers, hence the mapping through viewport().
void HostWindow::ShowAnalysisMenu(const QPoint& at) {
  if (!m_analyses->View()->selectionModel()->hasSelection()) return;
  QMenu menu(this);
  menu.addAction(m_show);
  menu.addAction(m_reintegrate);
  menu.addSeparator();
  menu.addAction(m_delete);
  menu.exec(m_analyses->View()->viewport()->mapToGlobal(at));
}

namespace {

// The analyses as a question names them: a dozen at most, then how many more.
QStringList AnalysisLines(const std::vector<AssayRow>& rows) {
  constexpr std::size_t kShown = 12;
  QStringList lines;
  for (std::size_t i = 0; i < rows.size() && i < kShown; ++i) {
    const AssayRow& row = rows[i];
    // The sample and the date go in through one arg() call. In separate calls a sample name
    // containing "%3" would itself be taken for a placeholder.
    lines << HostText("Анализ № %1: %2, %3", "Analysis %1: %2, %3")
                 .arg(row.id)
                 .arg(row.sample.isEmpty() ? HostText("проба без названия", "unnamed sample") : row.sample,
                      AssayTableModel::DateText(row.date));
  }
  // With 15 analyses there are 12 lines and then "…and 3 more".
  if (rows.size() > kShown)
    lines << HostText("…и ещё %1", "…and %1 more").arg(static_cast<qulonglong>(rows.size() - kShown));
  return lines;
}

}  // namespace

void HostWindow::ReintegrateSelected() {
  const std::vector<AssayRow> rows = m_analyses->SelectedRows();
  if (rows.empty()) return;
  ReintegrateDialog dialog(AnalysisLines(rows), m_services.Database(), this);
  // An accepted dialog can still hold no method, for example when its file could not be read, so
  // the method is tested before it is dereferenced.
  if (dialog.exec() != QDialog::Accepted || !dialog.Method()->Method()) return;
  Reintegrate(rows, *dialog.Method()->Method());
}

// Gives one outcome for each analysis, in the order given. A failed one is reported and the loop
// goes on, so one bad analysis does not hold back the rest. The result message is modal: the
// outcomes are returned after the user closes it.
std::vector<ReintegrationOutcome> HostWindow::Reintegrate(const std::vector<AssayRow>& analyses,
                                                          const IntegrationMethod& method) {
  std::vector<ReintegrationOutcome> outcomes;
  QStringList report;
  bool failed = false;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const AssayRow& row : analyses) {
      // The leading "::" reaches the free function; without it the name would mean this method.
      outcomes.push_back(::Reintegrate(m_services.Database().toStdString(), row.id, method));
      // The reference is good only until the next push_back, which may move the outcomes, so it is
      // used within this pass alone.
      const ReintegrationOutcome& o = outcomes.back();
      if (!o.done) {
        failed = true;
        report << HostText("Анализ № %1 не интегрирован заново: %2", "Analysis %1 was not integrated again: %2")
                      .arg(row.id)
                      .arg(OutsideText(o.reasonRussian, o.reason));
        continue;
      }
      QString line = HostText("Анализ № %1: пиков %2 (было %3), названий перенесено: %4.",
                              "Analysis %1: %2 peaks (%3 before), names carried: %4.")
                         .arg(row.id)
                         .arg(static_cast<qulonglong>(o.peaks))
                         .arg(static_cast<qulonglong>(o.peaksBefore))
                         .arg(static_cast<qulonglong>(o.namesCarried));
      if (!o.baselineCodes.empty())
        line += QLatin1Char(' ') + HostText("Базовые линии: %1.", "Baselines: %1.").arg(CodeCounts(o.baselineCodes));
      // Lost names are appended to the same entry after line breaks. An analysis thus stays one
      // entry of the report, and the size of the report is the number of analyses.
      for (const ReintegrationOutcome::LostName& lost : o.namesLost)
        line += QLatin1Char('\n') + HostText("  «%1» (%2 мин): у вершины нет нового пика, название снято.",
                                             "  “%1” (%2 min): no new peak at its apex, the name is gone.")
                                        .arg(OutsideText(QString::fromStdU16String(lost.name)),
                                             QString::fromStdU16String(platform::Format(u"%.3f", lost.time)));
      report << line;
    }
    QApplication::restoreOverrideCursor();
  }
  // Runs after the last analysis is stored and before the message opens, so the viewers show the
  // new peaks while the user reads the result.
  for (ChromatogramViewer* viewer : Viewers()) viewer->ReloadPeaks();
  const QString title = HostText("Интегрировать заново", "Integrate again");
  const QString methodLine = method.name.empty()
                                 ? HostText("Метод: параметры по умолчанию.", "Method: the defaults.")
                                 : HostText("Метод «%1».", "Method “%1”.").arg(QString::fromStdU16String(method.name));
  // A single failure is enough to turn the message into a warning.
  QMessageBox box(failed ? QMessageBox::Warning : QMessageBox::Information, title, methodLine, QMessageBox::Ok, this);
  // Many analyses: how many, with each one's account in the details.
  constexpr qsizetype kShown = 12;
  // Up to 12 analyses are listed in the message itself. With 13, of which 1 failed, the text says
  // 12 of 13 and the lines move to the details, which keeps the window from outgrowing the screen.
  if (report.size() <= kShown) {
    box.setText(methodLine + QStringLiteral("\n\n") + report.join(QLatin1Char('\n')));
  } else {
    const auto done = std::count_if(outcomes.begin(), outcomes.end(), [](const ReintegrationOutcome& o) { return o.done; });
    box.setText(methodLine + QStringLiteral("\n\n") +
                HostText("Интегрировано заново анализов: %1 из %2.", "Analyses integrated again: %1 of %2.")
                    .arg(static_cast<qlonglong>(done))
                    .arg(static_cast<qulonglong>(outcomes.size())));
    box.setDetailedText(report.join(QLatin1Char('\n')));
  }
  box.exec();
  return outcomes;
}

// The rows are copied from the selection before the question, so the analyses deleted are the ones
// it named.
void HostWindow::DeleteSelected() {
  const std::vector<AssayRow> rows = m_analyses->SelectedRows();
  if (rows.empty()) return;
  const QStringList lines = AnalysisLines(rows);
  // The list of lines is the last arg(), so a percent sign in a sample name is not searched for
  // placeholders again.
  QMessageBox ask(QMessageBox::Question, HostText("Удалить анализ", "Delete the analysis"),
                  HostText("Удалить из базы данных анализов: %1?\n\n%2\n\nЕго строки и пики будут удалены из базы, "
                           "файл хроматограммы — с диска. Отменить это нельзя.",
                           "Delete from the analysis database: %1?\n\n%2\n\nIts rows and peaks are removed from the "
                           "database, its chromatogram file from the disk. This cannot be undone.")
                      .arg(rows.size())
                      .arg(lines.join(QLatin1Char('\n'))),
                  QMessageBox::Yes | QMessageBox::No, this);
  ask.setDefaultButton(QMessageBox::No);
  // Only the label changes. The button keeps its standard role, so exec() still answers Yes.
  ask.button(QMessageBox::Yes)->setText(HostText("Удалить", "Delete"));
  ask.button(QMessageBox::No)->setText(HostText("Отмена", "Cancel"));
  if (ask.exec() != QMessageBox::Yes) return;
  const QStringList problems = DeleteAnalyses(rows);
  if (!problems.isEmpty())
    QMessageBox::warning(this, HostText("Удалить анализ", "Delete the analysis"), problems.join(QLatin1Char('\n')));
}

// Asks nothing; the question belongs to DeleteSelected. Analyses are removed one by one, so a
// failure leaves those before it deleted and the rest still get their turn. An empty result means
// there was nothing to report.
QStringList HostWindow::DeleteAnalyses(const std::vector<AssayRow>& analyses) {
  QStringList problems;
  const std::filesystem::path database = m_services.Database().toStdString();
  std::unique_ptr<HostDatabaseWriter> writer;
  // Opening the database and checking its schema come before the first removal, so a failure here
  // can truthfully say that nothing was deleted. The writer is declared outside the block because
  // the loop below needs it.
  try {
    writer = std::make_unique<HostDatabaseWriter>(database, HostDatabaseWriter::Open::Existing);
    writer->CheckSchema();
  } catch (const std::exception& e) {
    const AiaError why = DatabaseFailure(database, e.what());
    return {HostText("Ничего не удалено: %1", "Nothing was deleted: %1").arg(OutsideText(why.Russian(), why.what()))};
  }
  for (const AssayRow& row : analyses) {
    std::optional<HostDatabaseWriter::Removed> removed;
    try {
      removed = writer->RemoveAnalysis(row.id);
    } catch (const std::exception& e) {
      const AiaError why = DatabaseFailure(database, e.what());
      problems << HostText("Анализ № %1 не удалён: %2", "Analysis %1 was not deleted: %2")
                      .arg(row.id)
                      .arg(OutsideText(why.Russian(), why.what()));
      continue;
    }
    if (!removed) continue;  // gone already
    const QString file = QString::fromStdU16String(removed->file);
    // A viewer is matched by its analysis id or by its file. The test for an empty name keeps an
    // analysis without a file from closing viewers that have no file either.
    for (ChromatogramViewer* viewer : Viewers())
      if (viewer->AssayId() == row.id || (!file.isEmpty() && viewer->File() == file)) viewer->close();
    // The file goes last: the rows no longer name it, so no analysis is left without its file.
    if (file.isEmpty() || removed->fileShared) continue;
    std::error_code ec;
    // remove() returns false without an error when the file was already absent, and that counts as
    // done. A refusal, such as a denied permission, is reported, but the analysis stays deleted
    // from the database.
    if (!std::filesystem::remove(platform::ToPath(removed->file), ec) && ec && ec != std::errc::no_such_file_or_directory)
      problems << HostText("Анализ № %1 удалён из базы, но его файл %2 не удалён: %3",
                           "Analysis %1 was deleted from the database, but its file %2 was not removed: %3")
                      .arg(row.id)
                      .arg(file, QString::fromStdString(ec.message()));
  }
  // Also runs after partial failures, so the list shows what is really left.
  ReloadAnalyses();
  return problems;
}

// The dialog lives on the stack and is the parent of its widgets, so they all go when it closes.
void HostWindow::ShowModules() {
  QDialog dialog(this);
  dialog.setWindowTitle(HostText("Модули", "Modules"));
  // The rows are created up front because setItem() needs the row to exist; the table then owns
  // the items.
  auto* table = new QTableWidget(static_cast<int>(m_modules.Modules().size()), 3, &dialog);
  table->setHorizontalHeaderLabels({HostText("Модуль", "Module"), HostText("Разработчик", "Maker"), HostText("Файл", "File")});
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setStretchLastSection(true);
  int row = 0;
  for (const LoadedModule& module : m_modules.Modules()) {
    table->setItem(row, 0, new QTableWidgetItem(module.name));
    table->setItem(row, 1, new QTableWidgetItem(module.company));
    table->setItem(row, 2, new QTableWidgetItem(module.file));
    ++row;
  }
  table->resizeColumnsToContents();
  // The text is a copy of the log at this moment; lines added while the dialog is open do not
  // appear.
  auto* log = new QPlainTextEdit(m_log.Lines().join(QLatin1Char('\n')), &dialog);
  log->setReadOnly(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  // The Close button has the reject role, so it emits rejected() and not accepted().
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(table);
  layout->addWidget(new QLabel(HostText("Журнал:", "Log:"), &dialog));
  layout->addWidget(log);
  layout->addWidget(buttons);
  dialog.resize(760, 420);
  dialog.exec();
}

// The tags make Qt show the text as rich text. The version comes from the build when it defines
// TARVEL_VERSION, otherwise from the fallback at the top.
void HostWindow::ShowAbout() {
  QMessageBox::about(this, HostText("О программе", "About"),
                     HostText("<b>Тарвел</b> %1<br>Система обработки хроматографических данных: база анализов, "
                              "просмотр хроматограмм и расчётные модули.",
                              "<b>Tarvel</b> %1<br>Chromatography data system: the analysis database, chromatogram "
                              "viewer and calculation modules.")
                         .arg(QStringLiteral(TARVEL_VERSION)));
}
