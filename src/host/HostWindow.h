#pragma once
// The host's main window "Тарвел": the menu bar the modules add their items to, the list of
// the database's analyses, and the chromatogram viewers.
#include <QMainWindow>
#include <string>
#include <vector>

#include "host/AssayCatalog.h"
#include "host/import/ImportSettings.h"
#include "host/import/Reintegration.h"

class AssayListPanel;
class ChromatogramViewer;
class HostLog;
class HostServices;
class ModuleManager;
class QLabel;
class QMenu;

class HostWindow : public QMainWindow {
  Q_OBJECT
 public:
  HostWindow(HostServices& services, const ModuleManager& modules, const HostLog& log, QWidget* parent = nullptr);

  // TARVEL_SERVICE_CREATE_NEW_MENU: the levels of `path` ("/" between them) as menus of the menu
  // bar, the last level an item that runs `command` with this window as owner. A path that
  // exists already keeps its item and takes the new command.
  bool AddModuleMenuItem(const QString& path, const std::string& command);
  // The item at `path`, or null.
  QAction* FindMenuItem(const QString& path) const;

  // TARVEL_SERVICE_OPEN_ASSAY_FILE: a new viewer window for the file.
  ChromatogramViewer* OpenChromatogram(const QString& file);

  void ReloadAnalyses();
  // Файл → Импорт AIA…, once the files and the method are chosen: imports the files into the
  // host's database (a progress window for more than one), shows what became of each, and
  // refreshes the list. Without settings: the defaults.
  void ImportAiaFiles(const QStringList& files);
  void ImportAiaFiles(const QStringList& files, const ImportSettings& settings);
  // Данные → Интегрировать заново…: the selected analyses, with the method the dialog chooses.
  void ReintegrateSelected();
  // The analyses integrated again with `method`, each on its own; what became of each is
  // shown in a message, and their open viewers show the new peaks.
  std::vector<ReintegrationOutcome> Reintegrate(const std::vector<AssayRow>& analyses, const IntegrationMethod& method);
  // Данные → Удалить анализ…: asks, then removes the selected analyses.
  void DeleteSelected();
  // Removes each analysis: its rows in one transaction first, then its chromatogram file
  // (kept when another analysis names it). What could not be done, one line each; the list is
  // read again and the viewers of removed analyses close.
  QStringList DeleteAnalyses(const std::vector<AssayRow>& analyses);
  AssayListPanel* Analyses() const { return m_analyses; }
  // How many "analyses changed" messages modules have posted (they need no answer).
  int AnalysesChangedMessages() const { return m_analysesChanged; }
  void ShowModuleCount(int loaded);

 protected:
  bool event(QEvent* event) override;

 private:
  QMenu* FindMenu(const QList<QAction*>& actions, const QString& title) const;
  void ChooseChromatogramFile();
  void ChooseAiaFiles();
  void ShowAnalysisMenu(const QPoint& at);
  QList<ChromatogramViewer*> Viewers() const;
  void ShowModules();
  void ShowAbout();

  HostServices& m_services;
  const ModuleManager& m_modules;
  const HostLog& m_log;
  AssayListPanel* m_analyses;
  QMenu* m_helpMenu = nullptr;
  QAction* m_show = nullptr;
  QAction* m_reintegrate = nullptr;
  QAction* m_delete = nullptr;
  QLabel* m_databaseLabel;
  QLabel* m_modulesLabel;
  int m_analysesChanged = 0;
};
