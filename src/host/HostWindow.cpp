#include "host/HostWindow.h"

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
#include <memory>

#include "host/AiaImportSummary.h"
#include "host/AssayListPanel.h"
#include "host/ChromatogramViewer.h"
#include "host/HostLog.h"
#include "host/HostServices.h"
#include "host/HostText.h"
#include "host/ModuleManager.h"
#include "host/import/AiaImporter.h"
#include "sdk/HostServiceTable.h"

#ifndef TARVEL_VERSION
#define TARVEL_VERSION "1.0"
#endif

namespace {

QString PlainTitle(QString title) { return title.remove(QLatin1Char('&')); }

QStringList Levels(const QString& path) {
  QStringList levels;
  for (const QString& level : path.split(QLatin1Char('/')))
    if (!level.trimmed().isEmpty()) levels << level.trimmed();
  return levels;
}

}  // namespace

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
  QAction* show = data->addAction(HostText("Показать &хроматограмму", "Show the &chromatogram"), this, [this] {
    // Every selected analysis gets its viewer.
    for (const QModelIndex& row : m_analyses->View()->selectionModel()->selectedRows())
      OpenChromatogram(m_analyses->FileOf(row));
  });
  QAction* reload = data->addAction(HostText("&Обновить список анализов", "&Refresh the list of analyses"), this,
                                    &HostWindow::ReloadAnalyses);
  reload->setShortcut(QKeySequence::Refresh);
  data->addSeparator();
  QToolBar* tools = addToolBar(HostText("Анализы", "Analyses"));
  tools->setMovable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tools->addAction(show);
  tools->addAction(reload);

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
}

void HostWindow::ShowModuleCount(int loaded) {
  m_modulesLabel->setText(HostText("Модулей загружено: %1", "Modules loaded: %1").arg(loaded));
}

void HostWindow::ReloadAnalyses() { m_analyses->Reload(m_services.Database()); }

QMenu* HostWindow::FindMenu(const QList<QAction*>& actions, const QString& title) const {
  for (QAction* action : actions)
    if (action->menu() && PlainTitle(action->text()) == title) return action->menu();
  return nullptr;
}

bool HostWindow::AddModuleMenuItem(const QString& path, const std::string& command) {
  QStringList levels = Levels(path);
  if (levels.isEmpty()) return false;
  QString itemTitle = levels.takeLast();
  QMenu* menu = nullptr;
  for (const QString& level : levels) {
    QList<QAction*> actions = menu ? menu->actions() : menuBar()->actions();
    QMenu* next = FindMenu(actions, level);
    if (!next) {
      if (menu) {
        next = menu->addMenu(level);
      } else {
        next = new QMenu(level, menuBar());
        menuBar()->insertMenu(m_helpMenu->menuAction(), next);  // the help menu stays last
      }
    }
    menu = next;
  }
  QList<QAction*> siblings = menu ? menu->actions() : menuBar()->actions();
  QAction* item = nullptr;
  for (QAction* action : siblings)
    if (!action->menu() && PlainTitle(action->text()) == itemTitle) item = action;
  if (!item) {
    item = new QAction(itemTitle, menu ? static_cast<QObject*>(menu) : menuBar());
    if (menu)
      menu->addAction(item);
    else
      menuBar()->insertAction(m_helpMenu->menuAction(), item);
    connect(item, &QAction::triggered, this, [this, item] {
      m_services.RunCommand(item->data().toString().toStdString(), static_cast<QWidget*>(this));
    });
  }
  item->setData(QString::fromStdString(command));
  return true;
}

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

ChromatogramViewer* HostWindow::OpenChromatogram(const QString& file) {
  auto* viewer = new ChromatogramViewer(file, this);
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
  return viewer;
}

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

void HostWindow::ChooseAiaFiles() {
  QFileDialog dialog(this, HostText("Импорт AIA", "AIA import"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters({HostText("Файлы AIA/ANDI (*.cdf *.CDF *.nc)", "AIA/ANDI files (*.cdf *.CDF *.nc)"),
                         HostText("Все файлы (*)", "All files (*)")});
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) ImportAiaFiles(dialog.selectedFiles());
}

void HostWindow::ImportAiaFiles(const QStringList& files) {
  ImportSettings settings;
  settings.database = m_services.Database().toStdString();
  AiaImporter importer(settings);
  std::vector<std::filesystem::path> paths;
  for (const QString& file : files) paths.emplace_back(file.toStdString());
  std::unique_ptr<QProgressDialog> progress;
  if (files.size() > 1) {
    progress = std::make_unique<QProgressDialog>(HostText("Импорт файлов AIA…", "Importing AIA files…"),
                                                 HostText("Прервать", "Stop"), 0, static_cast<int>(files.size()), this);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
  }
  std::vector<ImportOutcome> outcomes = importer.ImportAll(paths, [&](std::size_t done) {
    if (!progress) return true;
    progress->setLabelText(HostText("Импорт файлов AIA: %1", "Importing AIA files: %1")
                               .arg(QFileInfo(files[static_cast<qsizetype>(done)]).fileName()));
    progress->setValue(static_cast<int>(done));
    return !progress->wasCanceled();
  });
  const int notTried = static_cast<int>(files.size() - static_cast<qsizetype>(outcomes.size()));
  progress.reset();
  ReloadAnalyses();
  AiaImportSummary summary(outcomes, notTried, this);
  summary.exec();
}

void HostWindow::ShowModules() {
  QDialog dialog(this);
  dialog.setWindowTitle(HostText("Модули", "Modules"));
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
  auto* log = new QPlainTextEdit(m_log.Lines().join(QLatin1Char('\n')), &dialog);
  log->setReadOnly(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(table);
  layout->addWidget(new QLabel(HostText("Журнал:", "Log:"), &dialog));
  layout->addWidget(log);
  layout->addWidget(buttons);
  dialog.resize(760, 420);
  dialog.exec();
}

void HostWindow::ShowAbout() {
  QMessageBox::about(this, HostText("О программе", "About"),
                     HostText("<b>Тарвел</b> %1<br>Система обработки хроматографических данных: база анализов, "
                              "просмотр хроматограмм и расчётные модули.",
                              "<b>Tarvel</b> %1<br>Chromatography data system: the analysis database, chromatogram "
                              "viewer and calculation modules.")
                         .arg(QStringLiteral(TARVEL_VERSION)));
}
