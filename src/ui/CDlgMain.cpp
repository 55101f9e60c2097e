#include "ui/CDlgMain.h"

#include <QAction>
#include <QApplication>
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

#include "calc/CalcResults.h"
#include "calc/JudgeRepeatability.h"
#include "components/BaseChoice.h"
#include "components/CComponentLibrary.h"
#include "data/Handle.h"
#include "data/OpenAnalysisFile.h"
#include "data/SqlException.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ModuleIcon.h"
#include "platform/ui/UiSeams.h"
#include "plugin/DataBaseConnection.h"
#include "plugin/HostServiceTable.h"
#include "plugin/SettingsStore.h"
#include "plugin/Shell.h"
#include "report/CDlgReportOptions.h"
#include "report/MakeReport.h"
#include "report/ReportDocument.h"
#include "res/ResourceModule.h"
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

QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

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

  m_nDevice = plugin::ProfileGetInt(u"settings", u"num_device", 0);
  UpdateData(false);

  CComponentLibrary& library = m_objects.library;
  library.m_base = ReadBaseSetting();
  m_baseLoaded = LoadCurrentBase(m_baseError);
  if (!m_baseLoaded) {
    // Said once the window is on the screen, over it.
    QTimer::singleShot(0, wnd, [this] { ShowError(m_baseError); });
  }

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
  m_minTrackSize = MainWindowLayout::Install(*this, kIdList, kIdTab, m_maxTrackSize)->MinimumSize();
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
                            {&o.moreCalcs, res::IDS_TAB_MORE},       {&o.messages, res::IDS_TAB_MESSAGES}};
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

void CDlgMain::FillListView() {
  if (m_listAnalyses) m_listAnalyses->clear();
  m_objects.compsInfo.ClearView();
  std::int32_t n = 0;
  for (Analysis& analysis : m_analyses) {
    analysis.number = ++n;
    if (!m_listAnalyses) continue;
    auto* item = new QTreeWidgetItem(m_listAnalyses.data());
    item->setText(0, FromU16(platform::Format(u"%d", n)));
    item->setData(0, Qt::TextAlignmentRole, AlignmentData(Qt::AlignHCenter));
    item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(analysis.id));
    item->setText(1, FromU16(analysis.sample));
    item->setText(2, FromU16(platform::FormatLocalTime(analysis.date, u"%d.%m.%y  %H:%M")));
  }
}

void CDlgMain::RefreshAll() {
  m_objects.messages.m_messages.Clear();
  FillListView();
  Recalculate();
  PostAnalysesChanged();
}

void CDlgMain::RefreshResults() {
  m_objects.messages.m_messages.Clear();
  Recalculate();
}

void CDlgMain::Recalculate() {
  ModuleObjects& o = m_objects;
  MessageLists& messages = o.messages.m_messages;
  AddAnalysisCountMessage(messages, m_analyses.size());
  o.results.Recalculate(m_analyses, o.library, messages);
  if (!m_analyses.empty()) {
    FillResultPages(o.conc, o.octane, o.moreCalcs, o.results, o.library.GroupNames());
  } else {
    // No analysis, no figures: rows of analyses no longer listed must not stay on the pages.
    for (CDlgOutTable* page : {&o.conc, &o.octane, &o.moreCalcs}) page->ShowRows({});
  }
  o.compsInfo.FillSelector(static_cast<int>(m_analyses.size()));
  o.groupInfo.m_groups.ComputeGroups(o.results);
  o.groupInfo.DrawTable();
  o.messages.BuildText();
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
  if (!plugin::HostHasService("Main/OpenAssayIdDlgEx")) return;
  std::vector<std::uint32_t> ids(kMaxAnalysisIds);
  AssayIdRequest request{ids.data(), kMaxAnalysisIds};
  const std::int32_t count =
      plugin::HostCallService("Main/OpenAssayIdDlgEx", reinterpret_cast<std::intptr_t>(&request),
                              reinterpret_cast<std::intptr_t>(static_cast<QWidget*>(Window())));
  if (count <= 0 || count > kMaxAnalysisIds) return;

  int loaded = 0;
  try {
    DataBase::Handle handle(DataBaseConnection::Instance().Location());
    // Hundreds of analyses take a while: the progress shows only when loading lasts.
    QProgressDialog progress(Text(res::IDS_LOADING_ANALYSES), Text(res::IDS_CANCEL), 0, count, Window());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    progress.setWindowTitle(Window()->windowTitle());
    for (std::int32_t i = 0; i < count; ++i) {
      progress.setValue(i);
      if (progress.wasCanceled()) break;
      if (m_analyses.LoadAnalysis(handle, ids[static_cast<std::size_t>(i)]) >= 0) ++loaded;
    }
    progress.setValue(count);
  } catch (const DataBase::SqlException& e) {
    // What loaded before the failure stays and is shown; the failure is said once.
    if (loaded > 0) RefreshAll();
    ShowError(FromU16(platform::Format(res::LoadString(res::IDS_DATABASE_ERROR), platform::FromUtf8(e.what()))));
    return;
  }
  if (loaded > 0) RefreshAll();
}

void CDlgMain::OnRemoveSelected() {
  for (std::uint32_t id : SelectedIds()) m_analyses.Remove(id);
  RefreshAll();
}

void CDlgMain::OnRemoveAll() {
  m_analyses.clear();
  m_objects.messages.m_messages.Clear();
  RefreshAll();
}

void CDlgMain::OnOpenInHost() {
  if (!plugin::HostHasService("Main/OpenAssayFile")) return;
  const std::vector<std::uint32_t> ids = SelectedIds();
  if (ids.empty()) return;
  try {
    DataBase::Handle handle(DataBaseConnection::Instance().Location());
    for (std::uint32_t id : ids) OpenAnalysisFile(handle, id);
  } catch (const DataBase::SqlException& e) {
    ShowError(FromU16(platform::Format(res::LoadString(res::IDS_DATABASE_ERROR), platform::FromUtf8(e.what()))));
  }
}

void CDlgMain::OnComponents() {
  CComponentLibrary& library = m_objects.library;
  CComponents editor(library);
  const bool ok = editor.DoModal(Window()) == platform::kIdOk;
  if (ok) {
    editor.ApplyPendingChanges();
    RefreshResults();
  }
  // Closing the editor writes the base back, after OK and after Cancel alike.
  library.m_base = ReadBaseSetting();
  const std::filesystem::path file = BaseFilePath(library.m_base);
  if (!m_baseLoaded) {
    // The records did not come from that file: writing them there would replace another
    // base. Changes the user made are kept in memory only, and said so.
    if (ok && !editor.m_pending.empty())
      ShowError(FromU16(platform::Format(res::LoadString(res::IDS_BASE_NOT_SAVED), platform::FromUtf8(file.string()))));
    return;
  }
  try {
    library.SaveBase(file);
  } catch (const platform::FileError& e) {
    ShowFileError(res::IDS_BASE_WRITE_ERROR, e);
  }
}

void CDlgMain::OnBaseChoice() {
  CSettings settings;
  if (settings.DoModal(Window()) != platform::kIdOk) return;
  CComponentLibrary& library = m_objects.library;
  const bool same = settings.m_nBase == library.m_base;
  // The same base again does nothing, unless its file could not be read: then it is read
  // again, so that a base mended meanwhile comes into use.
  if (same && m_baseLoaded) return;
  if (!same) {
    const int previous = library.m_base;
    library.m_base = settings.m_nBase;
    if (m_baseLoaded && library.HasBaseTable()) {
      try {
        library.SaveBase(BaseFilePath(previous));
      } catch (const platform::FileError& e) {
        ShowFileError(res::IDS_BASE_WRITE_ERROR, e);
      }
    }
  }
  m_baseLoaded = LoadCurrentBase(m_baseError);
  if (!m_baseLoaded) {
    ShowError(m_baseError);
    return;
  }
  RefreshResults();
}

bool CDlgMain::LoadCurrentBase(QString& error) {
  const std::filesystem::path file = BaseFilePath(m_objects.library.m_base);
  try {
    if (m_objects.library.LoadBase(file)) return true;
    error = FromU16(platform::Format(res::LoadString(res::IDS_BASE_NOT_A_BASE), platform::FromUtf8(file.string())));
  } catch (const platform::FileError& e) {
    error = FromU16(platform::Format(res::LoadString(res::IDS_BASE_READ_ERROR), platform::FromUtf8(file.string()),
                                     platform::FromUtf8(e.Reason())));
  }
  return false;
}

void CDlgMain::OnReportOptions() {
  CDlgReportOptions options;
  options.DoModal(Window());
}

void CDlgMain::OnDeviceChanged() {
  UpdateData(true);
  plugin::ProfileSetInt(u"settings", u"num_device", m_nDevice);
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
  ModuleObjects& o = m_objects;
  const TextTable conc = o.conc.RowTexts();
  const TextTable octane = o.octane.RowTexts();
  const TextTable moreCalcs = o.moreCalcs.RowTexts();
  const ReportSources sources{m_analyses.items(), m_nDevice, o.groupInfo.m_groups, conc, octane, moreCalcs,
                              o.messages.m_messages.m_errors};
  ReportSeams seams;
  seams.chooseSavePath = [this](const std::u16string& defaultName) -> std::optional<std::filesystem::path> {
    const QString chosen = platform::Seams().saveFileName(Window(), FromU16(defaultName), QStringLiteral("html (*.html)"),
                                                          QStringLiteral("html"));
    if (chosen.isEmpty()) return std::nullopt;
    return platform::ToPath(ToU16(chosen));
  };
  seams.showError = [this](const std::u16string& text, const std::u16string& caption) {
    platform::ShowMessageBox(Window(), FromU16(text), FromU16(caption), QMessageBox::Critical, QMessageBox::Ok);
  };
  seams.openInViewer = [](const std::filesystem::path& file) { platform::Seams().openInViewer(PathText(file)); };
  try {
    ::MakeReport(mode, sources, seams);
  } catch (const std::exception& e) {
    ShowError(FromU16(platform::Format(res::LoadString(res::IDS_REPORT_ERROR), platform::FromUtf8(e.what()))));
  }
}

void CDlgMain::ShowError(const QString& text) {
  platform::ShowMessageBox(Window(), text, Text(res::IDS_ERROR_CAPTION), QMessageBox::Critical, QMessageBox::Ok);
}

void CDlgMain::ShowFileError(int messageId, const platform::FileError& error) {
  ShowError(FromU16(platform::Format(res::LoadString(messageId), platform::FromUtf8(error.Path().string()),
                                     platform::FromUtf8(error.Reason()))));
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
