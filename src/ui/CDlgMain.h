#pragma once
// The module's main window (template 417): the list of loaded analyses above seven tab pages
// of results. A modeless dialog owned by the host's window, made by the first menu command
// and shown again by every later one; closing it only hides it. It is a shell over the
// module's analysis session: every change of the list, of the component library or of the
// base goes to the session, which recalculates, and the window shows the session's state.
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TemplateDialog.h"


class AnalysisSession;
class QLabel;
class QTabWidget;
class QTreeWidget;
struct BaseRead;
struct BaseWrite;
struct ModuleObjects;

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

  // Shows the session's analyses in the list view and its results on the pages; after every
  // change of the list.
  void RefreshAll();
  // Shows the session's results on the pages; the list view stays as it is.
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
  AnalysisSession& Session() const;
  void FillListView();
  void CreatePages();
  // Offers the limit sets on the compliance page and lets it change the choice.
  void StartCompliance(const std::optional<std::string>& error);
  // The limit sets of the regulatory data in use, the one chosen, and why there are none.
  void ShowComplianceChoices(const std::optional<std::string>& error);
  // The line above the pages: the base in use, and that no peak name was found in it.
  void ShowBaseState();
  void ShowError(const QString& text);
  void ShowBaseReadError(const BaseRead& read);
  void ShowBaseWriteError(const BaseWrite& write);
  // Edits no file holds would be lost by loading the base: true when the user agrees.
  bool AskToDropEdits();
  // What the run says of a marker analysis that cannot serve, if anything.
  std::optional<QString> MarkerProblemText() const;
  std::vector<std::uint32_t> SelectedIds() const;
  void PostAnalysesChanged();

  ModuleObjects& m_objects;
  QPointer<QLabel> m_baseState;
  QStringList m_startProblems;  // said once the window is on the screen
};

// The menu command: makes the main window once, owned by `hostWindow`, and shows it.
int ShowMainWindow(void* hostWindow);
