// What the main window's tests share: the host's analyses, the bases, the stand-in host.
#include "MainWindowTestSupport.h"

#include "AdditionalNames.h"
#include "FileBytes.h"

#include <QApplication>
#include <QEvent>
#include <QTreeWidget>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <ctime>
#include <dlfcn.h>
#include <stdexcept>

#include "host/DemoData.h"
#include "host/writer/HostDatabaseWriter.h"
#include "plugin/DataBaseConnection.h"
#include "plugin/Shell.h"
#include "res/ResourceModule.h"
#include "platform/Text.h"
#include "platform/ui/TemplateDialog.h"
#include "sdk/HostServiceTable.h"
#include "ui/CDlgMain.h"
#include "ui/ModuleObjects.h"

namespace mwtest {
namespace {

// The per-user settings (where the report template lies) in a folder of the program's own,
// set before Qt first looks.
struct ConfigHome {
  // The member dir is initialised before this body runs, although it is declared below it, so its
  // path already exists here.
  ConfigHome() { setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1); }
  TempDir dir;
};
// Made for its constructor alone, which runs during static initialisation. No code names the
// object, hence maybe_unused.
[[maybe_unused]] const ConfigHome g_configHome;

// Counts the user messages 0x040B that reach the object it watches.
class PostCounter : public QObject {
 public:
  // The count belongs to the caller and is held by reference, so it must outlive this object.
  PostCounter(QObject* watched, int& count) : m_count(count) { watched->installEventFilter(this); }

 protected:
  // Runs before the watched object gets the event and returns false, so the event still reaches
  // it. A posted event is counted on delivery, not when it is posted.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == static_cast<QEvent::Type>(QEvent::User + TARVEL_MSG_ANALYSES_CHANGED)) ++m_count;
    return false;
  }

 private:
  int& m_count;
};

}  // namespace

std::filesystem::path SourceDir() { return ZELVAT_SOURCE_DIR; }

// The ids start at 1, so FileOf(3) gives AI95_0388_1.stg. Only 1 to 5 are valid; the analyses 8 to
// 10 added below have no entry here.
std::filesystem::path HostData::FileOf(int id) const {
  static const char* const kFiles[] = {"AI92_2417_1.stg", "AI92_2417_2.stg", "AI95_0388_1.stg", "AI95_0388_2.stg",
                                       "AZS14_arb_1.stg"};
  return folder / "chromatograms" / kFiles[id - 1];
}

// Builds the database once, on the first call, and hands the same one to every later caller. A
// test must not change it, or the tests after it would see the change. The folder is declared
// before the data because the initialiser writes into it.
const HostData& SharedHostData() {
  static TempDir dir;
  static HostData data = [] {
    HostData d;
    d.folder = dir / "host";
    d.database = WriteDemoData(SourceDir() / "bases" / "GASOLINE-GOST.csv", d.folder);
    HostDatabaseWriter writer(d.database);
    HostAnalysis known;
    known.id = 8;
    known.date = 1614935220;  // 2021-03-05 09:07:00 UTC
    known.sample = u"АИ-95-К5, контрольная проба";
    known.file = d.folder / "chromatograms" / "control_1.stg";
    known.durationMinutes = 1.0;
    known.peaks = {{u"Бензол", 0, 1, 0.40, 1000.0, 200.0, 0.0, 0.0}, {u"Толуол", 0, 1, 0.60, 3000.0, 400.0, 0.0, 0.0}};
    writer.AddAnalysis(known);
    // An n-paraffin standard exported without names: the laboratory's marker run.
    HostAnalysis markers;
    markers.id = 9;
    markers.date = 1614931200;  // 2021-03-05 08:00:00 UTC
    markers.sample = u"н-парафины C5–C12";
    markers.calibration = true;
    markers.file = d.folder / "chromatograms" / "paraffins.stg";
    // Index 1300 lies one carbon number past the last marker, C12 at 1200, so the run is longer
    // than its latest peak.
    markers.durationMinutes = DemoRetentionTime(1300.0);
    // An n-paraffin's retention index is 100 times its carbon number, so the eight peaks stand at
    // 500, 600 and so on up to 1200.
    for (int carbon = 5; carbon <= 12; ++carbon)
      markers.peaks.push_back({u"", 0, 1, DemoRetentionTime(100.0 * carbon), 2000.0 + 100.0 * carbon, 300.0, 0.0, 0.0});
    writer.AddAnalysis(markers);
    // A run no one named, without n-paraffins of its own: benzene, cyclohexane, toluene.
    HostAnalysis unnamed;
    unnamed.id = 10;
    unnamed.date = 1614938400;  // 2021-03-05 10:00:00 UTC
    unnamed.sample = u"Проба без имен пиков";
    unnamed.file = d.folder / "chromatograms" / "unnamed.stg";
    unnamed.durationMinutes = DemoRetentionTime(900.0);
    for (double index : {654.0, 661.0, 758.0})
      unnamed.peaks.push_back({u"", 0, 1, DemoRetentionTime(index), 3000.0, 400.0, 0.0, 0.0});
    writer.AddAnalysis(unnamed);
    return d;
  }();
  return data;
}

// Loads the English resource library and makes its tables current for as long as this object
// lives. Windows made from its templates must be destroyed before it.
Satellite::Satellite() {
  m_handle = dlopen((ModuleLoader::BuiltModuleDir() / "zelvatENU.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m_handle) throw std::runtime_error(dlerror());
  auto tables = reinterpret_cast<const res::ResourceTables* (*)()>(dlsym(m_handle, "ZelvatResourceTables"));
  if (!tables) throw std::runtime_error("no tables in the satellite");
  res::SetCurrent(tables());
}

Satellite::~Satellite() {
  // The tables come from the library, so they are put out of use before it is unloaded.
  res::SetCurrent(nullptr);
  dlclose(m_handle);
}

// The button's handler runs before this returns, so answers to dialogs it opens must be queued
// beforehand. Qt ignores click() on a disabled button. A failed ASSERT leaves only this function,
// not the test that called it.
void Click(QWidget* window, int id) {
  auto* button = Control<QAbstractButton>(window, id);
  ASSERT_NE(button, nullptr) << "no button " << id;
  button->click();
}

// Gives each test fresh copies of the bases, a new shell and scripted answers in place of message
// boxes and modal dialogs, so that no test waits for a person.
void MainWindowTest::SetUp() {
  const HostData& data = SharedHostData();
  setenv("TARVEL_PUBLIC_DOCUMENTS", publicDocuments.c_str(), 1);
  std::filesystem::create_directories(bases);
  for (const char* base : {"GASOLINE-GOST.csv", "GASOLINE-ASTM.csv"})
    std::filesystem::copy_file(SourceDir() / "bases" / base, bases / base);

  plugin::TheShell() = plugin::Shell{};
  plugin::TheShell().host = host.Table();
  plugin::TheShell().profileRoot = plugin::kProfileRoot;
  DataBaseConnection::Instance().SetLocation(platform::FromUtf8(data.database.string()).c_str());

  host.offered.insert(TARVEL_SERVICE_OPEN_ASSAY_FILE);
  host.handlers[TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX] = [this](std::intptr_t a, std::intptr_t b) -> std::int32_t {
    ++selectionCalls;
    selectionOwner = b;
    auto* request = reinterpret_cast<AssayIdRequest*>(a);
    const auto count = static_cast<std::int32_t>(nextSelection.size());
    // A selection larger than the buffer is reported by its size and nothing is written: three ids
    // for a capacity of two return 3 and leave ids untouched.
    if (count == 0 || count > request->capacity) return count;
    for (std::int32_t i = 0; i < count; ++i) request->ids[i] = nextSelection[static_cast<std::size_t>(i)];
    return count;
  };

  platform::Seams().messageBox = [this](QWidget*, const QString& text, const QString&, QMessageBox::Icon,
                                        QMessageBox::StandardButtons) {
    messageTexts.push_back(text);
    // Unlike a modal dialog, a message box needs no queued answer: it gets OK, and its text is
    // kept for the test to check.
    if (messageAnswers.empty()) return static_cast<int>(QMessageBox::Ok);
    const QMessageBox::StandardButton answer = messageAnswers.front();
    messageAnswers.erase(messageAnswers.begin());
    return static_cast<int>(answer);
  };
  platform::Seams().execModal = [this](QDialog& dialog) {
    modalTitles.push_back(dialog.windowTitle());
    if (modalAnswers.empty()) {
      ADD_FAILURE() << "unexpected modal dialog " << dialog.windowTitle().toStdString();
      return static_cast<int>(platform::kIdCancel);
    }
    auto answer = std::move(modalAnswers.front());
    // Removed before it is run, so that a dialog opened from within the answer takes the next one
    // in the queue.
    modalAnswers.erase(modalAnswers.begin());
    answer(dialog);
    return dialog.result();
  };

  hostWindow = new QWidget(&hostParent);  // owned by its parent
  postCounter = std::make_unique<PostCounter>(&hostParent, postedToHost);
}

void MainWindowTest::TearDown() {
  // The window goes first, while the shell and the database location it was opened with are still
  // set.
  main.reset();
  QApplication::processEvents();
  plugin::TheShell() = plugin::Shell{};
  DataBaseConnection::Instance().SetLocation(nullptr);
  unsetenv("TARVEL_PUBLIC_DOCUMENTS");
}

void MainWindowTest::OpenMainWindow() {
  main = std::make_unique<CDlgMain>(TheModuleObjects());
  ASSERT_TRUE(main->Create(hostWindow));
  main->Window()->show();
  QApplication::processEvents();
}

// Null before OpenMainWindow and again once a test has reset main.
QWidget* MainWindowTest::Window() const { return main ? main->Window() : nullptr; }

QTreeWidget* MainWindowTest::List() const { return Control<QTreeWidget>(Window(), CDlgMain::kIdList); }

// Gives an empty vector when the list isn't found, so a comparison with expected texts fails
// instead of crashing.
std::vector<std::string> MainWindowTest::ListColumn(int column) const {
  std::vector<std::string> texts;
  QTreeWidget* list = List();
  for (int r = 0; list && r < list->topLevelItemCount(); ++r) texts.push_back(list->topLevelItem(r)->text(column).toStdString());
  return texts;
}

// The analysis id is kept in the user data of column 0, apart from the visible text.
std::vector<std::uint32_t> MainWindowTest::ListIds() const {
  std::vector<std::uint32_t> ids;
  QTreeWidget* list = List();
  for (int r = 0; list && r < list->topLevelItemCount(); ++r)
    ids.push_back(static_cast<std::uint32_t>(list->topLevelItem(r)->data(0, Qt::UserRole).toULongLong()));
  return ids;
}

void MainWindowTest::SelectRows(const std::vector<int>& rows) {
  QTreeWidget* list = List();
  ASSERT_NE(list, nullptr);
  // Cleared first, so that exactly the given rows end up selected.
  list->clearSelection();
  for (int r : rows) list->topLevelItem(r)->setSelected(true);
}

void MainWindowTest::Add(const std::vector<std::uint32_t>& ids) {
  nextSelection = ids;
  Click(Window(), CDlgMain::kIdAdd);
}

// Answers are used in the order they were queued, one for each modal dialog.
void MainWindowTest::AnswerModal(std::function<void(QDialog&)> answer) { modalAnswers.push_back(std::move(answer)); }

void MainWindowTest::DropAdditionalNames(const char* name) const {
  // The file is read in full before it is opened for writing, as the arguments are evaluated
  // before the call.
  testfiles::WriteFile(BaseFile(name), testfiles::WithoutAdditionalNames(testfiles::ReadFile(BaseFile(name))));
}

}  // namespace mwtest
