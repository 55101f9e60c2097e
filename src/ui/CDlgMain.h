#pragma once
// The module's main window (template 417): the list of loaded analyses above six tab pages
// of results. A modeless dialog owned by the host's window, made by the first menu command
// and shown again by every later one; closing it only hides it. Every change of the list, of
// the component library or of the base reruns the whole calculation and refreshes every page.
#include <QPointer>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

#include "data/AnalysisList.h"
#include "platform/ui/TemplateDialog.h"

class QTabWidget;
class QTreeWidget;
struct ModuleObjects;

namespace platform {
class FileError;
}

class CDlgMain : public platform::TemplateDialog {
 public:
  explicit CDlgMain(ModuleObjects& objects);
  ~CDlgMain() override;

  static constexpr int kTemplate = 417;
  static constexpr int kIdTab = 1009;
  static constexpr int kIdComponents = 1011;
  static constexpr int kIdBaseChoice = 1012;
  static constexpr int kIdDevice = 1014;
  static constexpr int kIdAdd = 1015;
  static constexpr int kIdList = 1016;
  static constexpr int kIdRemove = 1017;
  static constexpr int kIdRemoveAll = 1018;
  static constexpr int kIdOpenInHost = 1019;
  static constexpr int kIdReportOptions = 1020;
  static constexpr int kIdSaveReport = 1029;
  static constexpr int kIdOpenReport = 1030;
  static constexpr int kIdAbout = 1031;
  static constexpr int kIdAboutCommand = 16;  // system menu item "Сведения о плагине..."
  static constexpr int kMaxAnalysisIds = 256;
  static constexpr int kProgressDelayMs = 500;

  // Rebuilds the list view and reruns the calculation; after every change of m_analyses.
  void RefreshAll();
  // Reruns the calculation; the list view and the analyses' numbers stay as they are.
  void RefreshResults();

  // The handlers of the buttons, the list view and the system menu.
  void OnAddAnalyses();
  void OnRemoveSelected();
  void OnRemoveAll();
  void OnOpenInHost();
  void OnComponents();
  void OnBaseChoice();
  void OnReportOptions();
  void OnDeviceChanged();
  void OnAbout();
  void OnSysCommand(int id);
  // The report action: 1 saves under a chosen name, 0 makes a temporary report and opens it.
  void MakeReport(int mode);

  AnalysisList m_analyses;
  QPointer<QTreeWidget> m_listAnalyses;
  QPointer<QTabWidget> m_tab;
  std::vector<QPointer<QWidget>> m_pages;
  QSize m_minTrackSize;
  QSize m_maxTrackSize{2000, 2000};
  std::int32_t m_nDevice = 0;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(platform::DataExchange& dx) override;
  // Enter closes nothing; Escape and the close box hide the window.
  void OnOK() override {}
  void OnCancel() override;

 private:
  void FillListView();
  void CreatePages();
  // Steps of the recalculation after the message lists were cleared (and the list view
  // rebuilt): count message, engine, result pages, component information, groups, messages.
  void Recalculate();
  // Loads the base file of library.m_base. A file that cannot be read or is no base table
  // leaves the library as it was and gives false with `error` naming the file.
  bool LoadCurrentBase(QString& error);
  void ShowError(const QString& text);
  void ShowFileError(int messageId, const platform::FileError& error);
  std::vector<std::uint32_t> SelectedIds() const;
  void PostAnalysesChanged();

  ModuleObjects& m_objects;
  // The library holds the records of the file of library.m_base. False after that file could
  // not be read: the library then keeps earlier records, which must not be written there.
  bool m_baseLoaded = false;
  QString m_baseError;
};

// The menu command: makes the main window once, owned by `hostWindow`, and shows it.
int ShowMainWindow(void* hostWindow);
