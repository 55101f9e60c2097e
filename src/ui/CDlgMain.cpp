// The module's main window: the loaded analyses, the result pages, the buttons that drive the run.
#include "ui/CDlgMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressDialog>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <exception>
#include <memory>
#include <optional>

#include "components/BaseChoice.h"
#include "components/IdentificationSetting.h"
#include "components/RegulatoryData.h"
#include "data/Handle.h"
#include "data/AnalysisFileName.h"
#include "data/SqlException.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ModuleIcon.h"
#include "platform/ui/UiSeams.h"
#include "plugin/DataBaseConnection.h"
#include "sdk/HostServiceTable.h"
#include "settings/SettingsStore.h"
#include "plugin/Shell.h"
#include "report/CDlgReportOptions.h"
#include "report/MakeReport.h"
#include "report/ReportDocument.h"
#include "res/ResourceModule.h"
#include "session/AnalysisSession.h"
#include "ui/CAboutDlg.h"
#include "ui/CComponents.h"
#include "ui/CSettings.h"
#include "ui/MainWindowLayout.h"
#include "ui/ModuleObjects.h"
#include "ui/VersionInfo.h"

using platform::FromU16;
using platform::ToU16;

namespace {

QString Text(int id) { return FromU16(res::LoadString(id)); }

// Outside text (a file name, what a file or the database said) as a message quotes it.
std::u16string Quoted(const std::string& utf8) { return platform::FromUtf8(platform::EscapeControls(utf8)); }

QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Message 280 or 281 for a base file that could not be read.
QString BaseReadText(const BaseRead& read) {
  const std::u16string file = Quoted(read.file.string());
  if (read.outcome == BaseRead::kNotABase)
    return FromU16(platform::Format(res::LoadString(res::IDS_BASE_NOT_A_BASE), file));
  return FromU16(platform::Format(res::LoadString(res::IDS_BASE_READ_ERROR), file, Quoted(read.reason)));
}

QString BaseName(int base) { return Text(base == kBaseAstm ? res::IDS_BASE_NAME_ASTM : res::IDS_BASE_NAME_GOST); }

// The wait cursor while a report chosen in the save dialog is written (a PDF takes seconds to
// print); off again before any message and at the end.
class WaitCursor {
 public:
  WaitCursor() = default;
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  ~WaitCursor() { Off(); }
  void On() {
    if (!m_on) QApplication::setOverrideCursor(Qt::WaitCursor);
    m_on = true;
  }
  void Off() {
    if (m_on) QApplication::restoreOverrideCursor();
    m_on = false;
  }

 private:
  bool m_on = false;
};

// A cell's alignment as a plain integer, as the views also read it. A Qt::Alignment in a
// QVariant would register that type with Qt from inside this module, and Qt would keep
// pointing into the module after the host released it.
QVariant AlignmentData(Qt::Alignment horizontal) { return static_cast<int>(horizontal | Qt::AlignVCenter); }

// The list view draws the lines between its cells, as a list view with grid lines does.
class GridLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    QColor line = option.palette.color(QPalette::Mid);
    line.setAlpha(110);
    painter->setPen(line);
    const QRect r = option.rect;
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
  }
};

struct ListColumn {
  int title;
  Qt::Alignment alignment;
  int width;
};
const ListColumn kListColumns[] = {
    {res::IDS_COL_ANALYSIS_NO, Qt::AlignHCenter, 120},
    {res::IDS_COL_SAMPLE, Qt::AlignLeft, 200},
    {res::IDS_COL_ANALYSIS_TIME, Qt::AlignLeft, 200},
};

struct ResultColumn {
  int title;
  int width;
};
const ResultColumn kConcColumns[] = {{res::IDS_COL_NO, 45},          {res::IDS_COL_COMPONENT, 200},
                                     {res::IDS_COL_MOL, 70},         {res::IDS_COL_VOL, 70},
                                     {res::IDS_COL_MASS, 80},        {res::IDS_COL_DISCREPANCY, 120},
                                     {res::IDS_COL_TOLERANCE, 130},  {res::IDS_COL_CONFORMS, 100}};
const ResultColumn kOctaneColumns[] = {{res::IDS_COL_COMPONENT, 200}, {res::IDS_COL_RESEARCH, 150}, {res::IDS_COL_MOTOR, 150}};
const ResultColumn kMoreCalcsColumns[] = {{res::IDS_COL_PARAMETER, 230}, {res::IDS_COL_VALUE, 110}};

template <std::size_t N>
void AddColumns(CDlgOutTable& page, const ResultColumn (&columns)[N]) {
  for (std::size_t i = 0; i < N; ++i) page.AddColumn(static_cast<int>(i), Text(columns[i].title), columns[i].width);
}

// The one main window of the module. A window destroyed by its owner leaves its object
// behind for a moment (its destruction is still running); the object goes on the next turn
// of the event loop, at the next command, or when the module is released.
struct MainWindowSlot {
  std::unique_ptr<CDlgMain> dialog;
  std::unique_ptr<QObject> janitor;

  ~MainWindowSlot() {
    dialog.reset();
    janitor.reset();
  }
  void ReleaseOrphan() {
    if (dialog && !dialog->HasWindow()) dialog.reset();
  }
};

// Made by the first command, after the module's long-lived objects, so it goes before them.
MainWindowSlot& Slot() {
  static MainWindowSlot slot;
  return slot;
}

}  // namespace

CDlgMain::CDlgMain(ModuleObjects& objects) : TemplateDialog(kTemplate), m_objects(objects) {}

CDlgMain::~CDlgMain() = default;

AnalysisSession& CDlgMain::Session() const { return m_objects.session; }

void CDlgMain::DoDataExchange(platform::DataExchange& dx) { dx.Text(kIdDevice, m_nDevice); }

void CDlgMain::OnInitDialog() {
  TemplateDialog::OnInitDialog();
  QDialog* wnd = Window();

  // The system menu's item "Сведения о плагине...": the window manager's menu is not ours
  // to extend, so it is the window's own context menu.
  const QString aboutItem = Text(res::IDS_ABOUT_MENU);
  if (!aboutItem.isEmpty()) {
    wnd->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(wnd, &QWidget::customContextMenuRequested, wnd, [this, aboutItem](const QPoint& pos) {
      QMenu menu(Window());
      menu.addAction(aboutItem)->setData(kIdAboutCommand);
      QAction* chosen = platform::Seams().popupMenu(menu, Window()->mapToGlobal(pos));
      if (chosen) OnSysCommand(chosen->data().toInt());
    });
  }

  wnd->setWindowIcon(platform::ModuleIcon());
  {
    VersionInfo version;
    wnd->setWindowTitle(wnd->windowTitle() + QLatin1Char(' ') + FromU16(version.Get(VersionInfo::ProductVersion)));
  }

  m_nDevice = settings::ProfileGetInt(u"settings", u"num_device", 0);
  UpdateData(false);

  // A new window is a new run: no analyses, the stored set-up. What went wrong with it is said
  // once the window is on the screen, over it.
  const SetupOutcome outcome = Session().Start(StoredRunSetup());
  m_startProblems.clear();
  if (!outcome.base.read.Ok()) m_startProblems.push_back(BaseReadText(outcome.base.read));
  if (const std::optional<QString> markers = MarkerProblemText()) m_startProblems.push_back(*markers);
  if (!m_startProblems.isEmpty())
    QTimer::singleShot(0, wnd, [this] {
      for (const QString& text : m_startProblems) ShowError(text);
    });

  m_listAnalyses = Item<QTreeWidget>(kIdList);
  if (m_listAnalyses) {
    m_listAnalyses->setColumnCount(static_cast<int>(std::size(kListColumns)));
    QTreeWidgetItem* header = m_listAnalyses->headerItem();
    for (int k = 0; k < static_cast<int>(std::size(kListColumns)); ++k) {
      header->setText(k, Text(kListColumns[k].title));
      header->setData(k, Qt::TextAlignmentRole, AlignmentData(kListColumns[k].alignment));
      m_listAnalyses->setColumnWidth(k, kListColumns[k].width);
    }
    m_listAnalyses->setItemDelegate(new GridLineDelegate(m_listAnalyses));
    m_listAnalyses->setContextMenuPolicy(Qt::PreventContextMenu);
    QObject::connect(m_listAnalyses.data(), &QTreeWidget::itemDoubleClicked, wnd,
                     [this](QTreeWidgetItem*, int) { OnOpenInHost(); });
  }

  CreatePages();
  StartCompliance(outcome.regulatoryError);
  // Right above the tabs, so that it is in sight whichever page is shown.
  m_baseState = new QLabel(wnd);
  m_baseState->setObjectName(QStringLiteral("baseState"));
  m_baseState->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ShowBaseState();
  m_minTrackSize = MainWindowLayout::Install(*this, kIdList, kIdTab, m_maxTrackSize, m_baseState)->MinimumSize();
  // The messages page empties the lists when it is made: the run's messages come again.
  Session().Recalculate();
  RefreshResults();

  OnClicked(kIdAdd, [this] { OnAddAnalyses(); });
  OnClicked(kIdRemove, [this] { OnRemoveSelected(); });
  OnClicked(kIdRemoveAll, [this] { OnRemoveAll(); });
  OnClicked(kIdOpenInHost, [this] { OnOpenInHost(); });
  OnClicked(kIdComponents, [this] { OnComponents(); });
  OnClicked(kIdBaseChoice, [this] { OnBaseChoice(); });
  OnClicked(kIdReportOptions, [this] { OnReportOptions(); });
  OnClicked(kIdSaveReport, [this] { MakeReport(kReportSave); });
  OnClicked(kIdOpenReport, [this] { MakeReport(kReportOpen); });
  OnClicked(kIdAbout, [this] { OnAbout(); });
  if (auto* device = Item<QLineEdit>(kIdDevice))
    QObject::connect(device, &QLineEdit::textEdited, wnd, [this](const QString&) { OnDeviceChanged(); });

  UpdateData(false);
  if (QWidget* first = GetDlgItem(kIdAdd)) first->setFocus(Qt::OtherFocusReason);
}

void CDlgMain::CreatePages() {
  m_tab = Item<QTabWidget>(kIdTab);
  if (!m_tab) return;
  m_pages.clear();
  struct PageSpec {
    platform::TemplateDialog* page;
    int label;
  };
  ModuleObjects& o = m_objects;
  const PageSpec pages[] = {{&o.compsInfo, res::IDS_TAB_COMPS_INFO}, {&o.conc, res::IDS_TAB_CONC},
                            {&o.groupInfo, res::IDS_TAB_GROUPS},     {&o.octane, res::IDS_TAB_OCTANE},
                            {&o.moreCalcs, res::IDS_TAB_MORE},       {&o.messages, res::IDS_TAB_MESSAGES},
                            {&o.compliance, res::IDS_TAB_COMPLIANCE}};
  for (const PageSpec& spec : pages) {
    if (!spec.page->Create(m_tab) || !spec.page->Window()) continue;
    QWidget* page = spec.page->Window();
    // The tab control shows the page of the chosen tab and hides the others, in its page
    // area inside the tab frame.
    m_tab->addTab(page, Text(spec.label));
    m_pages.emplace_back(page);
    if (spec.page == &o.conc) AddColumns(o.conc, kConcColumns);
    if (spec.page == &o.octane) AddColumns(o.octane, kOctaneColumns);
    if (spec.page == &o.moreCalcs) AddColumns(o.moreCalcs, kMoreCalcsColumns);
  }
  m_tab->setCurrentIndex(0);
}

void CDlgMain::ShowBaseState() {
  if (!m_baseState) return;
  const AnalysisSession& session = Session();
  const QString base = BaseName(session.Base());
  if (session.NothingIdentified()) {
    // Peaks without names want another identification, not another base.
    const bool byName = session.Identification().mode == IdentificationMode::Names;
    m_baseState->setText(byName && session.NoPeakNamed() ? Text(res::IDS_NOTHING_NAMED)
                                               : FromU16(platform::Format(res::LoadString(res::IDS_NOTHING_IDENTIFIED),
                                                                          ToU16(base))));
    m_baseState->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
  } else {
    const int id = session.BaseLoaded() ? res::IDS_BASE_IN_USE : res::IDS_BASE_IN_USE_NOT_READ;
    m_baseState->setText(FromU16(platform::Format(res::LoadString(id), ToU16(base))));
    m_baseState->setStyleSheet(session.BaseLoaded() ? QString() : QStringLiteral("QLabel { color: #b00000; }"));
  }
}

void CDlgMain::FillListView() {
  if (m_listAnalyses) m_listAnalyses->clear();
  m_objects.compsInfo.ClearView();
  if (!m_listAnalyses) return;
  for (const Analysis& analysis : Session().Analyses()) {
    auto* item = new QTreeWidgetItem(m_listAnalyses.data());
    item->setText(0, FromU16(platform::Format(u"%d", analysis.number)));
    item->setData(0, Qt::TextAlignmentRole, AlignmentData(Qt::AlignHCenter));
    item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(analysis.id));
    item->setText(1, FromU16(analysis.sample));
    item->setText(2, FromU16(platform::FormatLocalTime(analysis.date, u"%d.%m.%y  %H:%M")));
  }
}

void CDlgMain::RefreshAll() {
  FillListView();
  RefreshResults();
  PostAnalysesChanged();
}

void CDlgMain::RefreshResults() {
  ModuleObjects& o = m_objects;
  FillResultPages(o.conc, o.octane, o.moreCalcs, o.session);
  o.compsInfo.FillSelector(static_cast<int>(o.session.Analyses().size()));
  o.groupInfo.DrawTable();
  o.messages.ShowText();
  o.compliance.Show(o.session.ComplianceFigures());
  ShowBaseState();
}

void CDlgMain::StartCompliance(const std::optional<std::string>& error) {
  ShowComplianceChoices(error);
  m_objects.compliance.m_onChoice = [this](const std::string& name) {
    Session().ChooseLimitSet(name);
    if (!WriteLimitSetSetting(name))
      ShowError(Text(res::IDS_LIMIT_SET_NOT_STORED));
    m_objects.compliance.Show(Session().ComplianceFigures());
    m_objects.messages.ShowText();  // whether the figures suffice for a verdict
  };
}

void CDlgMain::ShowComplianceChoices(const std::optional<std::string>& error) {
  const AnalysisSession& session = Session();
  CDlgCompliance& page = m_objects.compliance;
  std::vector<CDlgCompliance::Choice> choices;
  for (const LimitSet& set : session.Regulatory().limitSets) choices.push_back({set.name, platform::FromUtf8(set.title)});
  page.SetChoices(choices, session.LimitSetName());
  // A laboratory keeps its limit sets beside its bases; without them the page says why
  // instead of a message box at every start.
  page.ShowProblem(error ? platform::Format(res::LoadString(res::IDS_LIMITS_ERROR), Quoted(*error))
                         : std::u16string());
}

void CDlgMain::PostAnalysesChanged() {
  QWidget* owner = Window() ? Window()->parentWidget() : nullptr;
  QWidget* target = owner ? owner->parentWidget() : nullptr;
  if (!target) return;
  QCoreApplication::postEvent(target, new QEvent(static_cast<QEvent::Type>(QEvent::User + TARVEL_MSG_ANALYSES_CHANGED)));
}

std::vector<std::uint32_t> CDlgMain::SelectedIds() const {
  std::vector<std::uint32_t> ids;
  if (!m_listAnalyses) return ids;
  for (int row = 0; row < m_listAnalyses->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = m_listAnalyses->topLevelItem(row);
    if (item->isSelected()) ids.push_back(static_cast<std::uint32_t>(item->data(0, Qt::UserRole).toULongLong()));
  }
  return ids;
}

void CDlgMain::OnAddAnalyses() {
  if (!plugin::HostHasService(TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX)) return;
  std::vector<std::uint32_t> ids(kMaxAnalysisIds);
  AssayIdRequest request{ids.data(), kMaxAnalysisIds};
  const std::int32_t count =
      plugin::HostCallService(TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX, reinterpret_cast<std::intptr_t>(&request),
                              reinterpret_cast<std::intptr_t>(static_cast<QWidget*>(Window())));
  if (count <= 0 || count > kMaxAnalysisIds) return;

  AnalysisSession::Added added;
  try {
    DataBase::Handle handle(DataBaseConnection::Instance().Location());
    // Hundreds of analyses take a while: the progress shows only when loading lasts.
    QProgressDialog progress(Text(res::IDS_LOADING_ANALYSES), Text(res::IDS_CANCEL), 0, count, Window());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    progress.setWindowTitle(Window()->windowTitle());
    added = Session().AddAnalyses(handle, std::span(ids.data(), static_cast<std::size_t>(count)),
                                  [&progress](std::size_t done) {
                                    progress.setValue(static_cast<int>(done));
                                    return !progress.wasCanceled();
                                  });
    progress.setValue(count);
  } catch (const DataBase::SqlException& e) {
    added.databaseError = e.what();
  }
  // What loaded before a failure stays and is shown; the failure is said once.
  if (added.loaded > 0) RefreshAll();
  // The focus goes back where the user started: once it has left "Добавить", the focus, and
  // with it the button that Enter presses, lands on the next button, "Удалить", and a stray
  // key removes an analysis.
  if (QWidget* add = GetDlgItem(kIdAdd)) add->setFocus(Qt::OtherFocusReason);
  if (added.databaseError)
    ShowError(FromU16(platform::Format(res::LoadString(res::IDS_DATABASE_ERROR), Quoted(*added.databaseError))));
}

void CDlgMain::OnRemoveSelected() {
  Session().Remove(SelectedIds());
  RefreshAll();
}

void CDlgMain::OnRemoveAll() {
  Session().RemoveAll();
  RefreshAll();
}

void CDlgMain::OnOpenInHost() {
  if (!plugin::HostHasService(TARVEL_SERVICE_OPEN_ASSAY_FILE)) return;
  const std::vector<std::uint32_t> ids = SelectedIds();
  if (ids.empty()) return;
  try {
    DataBase::Handle handle(DataBaseConnection::Instance().Location());
    for (std::uint32_t id : ids) {
      // The host opens the file of a hidden analysis too; an analysis gone from the database
      // is skipped.
      const std::optional<std::u16string> fileName = AnalysisFileName(handle, id);
      if (fileName)
        plugin::HostCallService(TARVEL_SERVICE_OPEN_ASSAY_FILE, 0, reinterpret_cast<std::intptr_t>(fileName->c_str()));
    }
  } catch (const DataBase::SqlException& e) {
    ShowError(FromU16(platform::Format(res::LoadString(res::IDS_DATABASE_ERROR), Quoted(e.what()))));
  }
}

void CDlgMain::OnComponents() {
  AnalysisSession& session = Session();
  CComponents editor(session.Library());
  const bool ok = editor.DoModal(Window()) == platform::kIdOk;
  const bool changed = ok && !editor.m_pending.empty();
  if (ok) {
    editor.ApplyPendingChanges();
    session.ComponentsEdited(changed);
    RefreshResults();
  }
  // Closing the editor writes the base back, after OK and after Cancel alike.
  const BaseWrite write = session.WriteBaseBack();
  if (write.outcome == BaseWrite::kFailed) {
    ShowBaseWriteError(write);
  } else if (write.outcome == BaseWrite::kNoFile && changed) {
    // No base file was read, so there is none the records could go into: the changes are
    // kept in memory only, and said so.
    ShowError(FromU16(platform::Format(res::LoadString(res::IDS_BASE_NOT_SAVED),
                                       platform::FromUtf8(BaseFilePath(session.Base()).string()))));
  }
}

void CDlgMain::OnBaseChoice() {
  AnalysisSession& session = Session();
  CSettings settings;
  // The calibration analyses to choose the marker analysis from; a database that cannot be read
  // offers none but the one stored.
  try {
    settings.m_markerChoices = session.MarkerChoices(StoredRunSetup().database, ReadIdentificationSetting().markerAssay);
  } catch (const DataBase::SqlException&) {
  }
  if (settings.DoModal(Window()) != platform::kIdOk) return;
  // What the dialog chose, even where the host could not keep it; the limit set stays the
  // one the compliance page shows.
  RunSetup setup = StoredRunSetup();
  setup.base = settings.m_nBase;
  const IdentificationSetting& identification = settings.m_identification;
  setup.identification = identification.byIndex ? IdentificationMode::NamesThenIndex : IdentificationMode::Names;
  setup.indexWindow = identification.window;
  setup.markerAssay = identification.markerAssay;
  setup.markerFirstCarbon = identification.markerFirstCarbon;
  setup.minIdentified = settings.m_minIdentified;
  setup.limitSet = session.LimitSetName();
  SetupOutcome outcome = session.Apply(setup, false);
  if (outcome.base.editsAtRisk && AskToDropEdits()) outcome = session.Apply(setup, true);
  ShowComplianceChoices(outcome.regulatoryError);
  RefreshResults();
  if (outcome.base.save.outcome == BaseWrite::kFailed) ShowBaseWriteError(outcome.base.save);
  if (!outcome.base.read.Ok()) ShowBaseReadError(outcome.base.read);
  if (const std::optional<QString> markers = MarkerProblemText()) ShowError(*markers);
}

std::optional<QString> CDlgMain::MarkerProblemText() const {
  // The same sentence the system messages carry while the marker analysis cannot serve.
  const std::optional<std::u16string> problem = Session().MarkerProblem();
  return problem ? std::optional<QString>(FromU16(*problem)) : std::nullopt;
}

bool CDlgMain::AskToDropEdits() {
  const QString text = FromU16(platform::Format(res::LoadString(res::IDS_UNSAVED_EDITS_QUESTION),
                                                platform::FromUtf8(BaseFilePath(Session().Base()).string())));
  return platform::ShowMessageBox(Window(), text, Window()->windowTitle(), QMessageBox::Question,
                                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void CDlgMain::OnReportOptions() {
  CDlgReportOptions options;
  options.DoModal(Window());
}

void CDlgMain::OnDeviceChanged() {
  UpdateData(true);
  settings::ProfileSetInt(u"settings", u"num_device", m_nDevice);
}

void CDlgMain::OnAbout() {
  CAboutDlg about;
  about.DoModal(Window());
}

void CDlgMain::OnSysCommand(int id) {
  if ((id & 0xFFF0) == kIdAboutCommand) OnAbout();
}

void CDlgMain::OnCancel() {
  if (Window()) Window()->hide();
}

void CDlgMain::MakeReport(int mode) {
  UpdateData(true);
  const ReportSources sources = Session().Report(m_nDevice);
  WaitCursor wait;
  ReportSeams seams;
  seams.chooseSavePath = [this, &wait](const std::u16string& defaultName) -> std::optional<std::filesystem::path> {
    const QString chosen = platform::Seams().saveFileName(Window(), FromU16(defaultName),
                                                          QStringLiteral("html (*.html);;pdf (*.pdf)"),
                                                          QStringLiteral("html"));
    if (chosen.isEmpty()) return std::nullopt;
    wait.On();
    return platform::ToPath(ToU16(chosen));
  };
  seams.showError = [this, &wait](const std::u16string& text, const std::u16string& caption) {
    wait.Off();
    platform::ShowMessageBox(Window(), FromU16(text), FromU16(caption), QMessageBox::Critical, QMessageBox::Ok);
  };
  seams.openInViewer = [](const std::filesystem::path& file) { return platform::Seams().openInViewer(PathText(file)); };
  try {
    ::MakeReport(mode, sources, seams);
  } catch (const std::exception& e) {
    wait.Off();
    ShowError(FromU16(platform::Format(res::LoadString(res::IDS_REPORT_ERROR), Quoted(e.what()))));
  }
}

void CDlgMain::ShowError(const QString& text) {
  platform::ShowMessageBox(Window(), text, Text(res::IDS_ERROR_CAPTION), QMessageBox::Critical, QMessageBox::Ok);
}

void CDlgMain::ShowBaseReadError(const BaseRead& read) { ShowError(BaseReadText(read)); }

void CDlgMain::ShowBaseWriteError(const BaseWrite& write) {
  ShowError(FromU16(platform::Format(res::LoadString(res::IDS_BASE_WRITE_ERROR), Quoted(write.file.string()),
                                     Quoted(write.reason))));
}

int ShowMainWindow(void* hostWindow) {
  if (!QApplication::instance()) return 0;  // a host without Qt has nowhere to show it
  MainWindowSlot& slot = Slot();
  slot.ReleaseOrphan();
  if (!slot.janitor) slot.janitor = std::make_unique<QObject>();
  try {
    if (!slot.dialog) {
      auto dialog = std::make_unique<CDlgMain>(TheModuleObjects());
      if (!dialog->Create(static_cast<QWidget*>(hostWindow))) return 0;
      // The owner may destroy the window; the object then goes, and the next command makes
      // a new one.
      QObject* janitor = slot.janitor.get();
      QObject::connect(dialog->Window(), &QObject::destroyed, janitor, [janitor] {
        QMetaObject::invokeMethod(janitor, [] { Slot().ReleaseOrphan(); }, Qt::QueuedConnection);
      });
      slot.dialog = std::move(dialog);
    }
    QDialog* wnd = slot.dialog->Window();
    wnd->showNormal();
    wnd->raise();
    wnd->activateWindow();
  } catch (const std::exception& e) {
    // Nothing may escape into the host's call.
    platform::ShowMessageBox(static_cast<QWidget*>(hostWindow), QString::fromLocal8Bit(e.what()), Text(res::IDS_ERROR_CAPTION),
                             QMessageBox::Critical, QMessageBox::Ok);
  }
  return 0;
}
