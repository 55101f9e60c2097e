#pragma once
// What the main window's tests share: the host's analyses written once by the host-side writer
// (the demo's gasolines and one analysis of a known date), the two component bases copied
// into a public-documents folder of the test's own, the stand-in host in the shell, and the
// UI seams answering message boxes and modal dialogs as a person would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HostDouble.h"
#include "ModuleLoader.h"
#include "platform/ui/UiSeams.h"

class CDlgMain;
class QTreeWidget;

namespace mwtest {

std::filesystem::path SourceDir();
inline QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// The host's database with the demo's analyses 1 to 7 (6 hidden, 7 deleted) and analysis 8
// made on 5 March 2021 at 09:07 UTC, and their chromatogram files. Written once per program.
struct HostData {
  std::filesystem::path database;
  std::filesystem::path folder;
  std::filesystem::path FileOf(int id) const;  // the chromatogram file of a demo analysis
};
const HostData& SharedHostData();

// The English satellite resource library as start-up loads it, current while this lives.
class Satellite {
 public:
  Satellite();
  ~Satellite();
  Satellite(const Satellite&) = delete;
  Satellite& operator=(const Satellite&) = delete;

 private:
  void* m_handle = nullptr;
};

// Control `id` of a dialog window, found as the window's child named by its id.
template <class T = QWidget>
T* Control(QWidget* window, int id) {
  return window ? window->findChild<T*>(QString::number(id)) : nullptr;
}
// Clicks push button, check box or radio button `id`; fails the test when there is none.
void Click(QWidget* window, int id);

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the main window, owned by hostWindow, and shows it.
  void OpenMainWindow();
  QWidget* Window() const;
  QTreeWidget* List() const;
  // Column `column` of every row of the list of analyses.
  std::vector<std::string> ListColumn(int column) const;
  std::vector<std::uint32_t> ListIds() const;
  void SelectRows(const std::vector<int>& rows);
  // "Добавить" with the host's selection dialog answering `ids` (empty: cancelled).
  void Add(const std::vector<std::uint32_t>& ids);
  // Runs `answer` on the next modal dialog, which it must end by a button, and records the
  // dialog's title.
  void AnswerModal(std::function<void(QDialog&)> answer);
  std::filesystem::path BaseFile(const char* name) const { return bases / name; }
  // Empties the column "Доп. имя" of the laboratory's copy of base `name`: a base in which the
  // demo's Russian peak names find nothing.
  void DropAdditionalNames(const char* name) const;

  TempDir dir;
  std::filesystem::path publicDocuments = dir / "public";
  std::filesystem::path bases = publicDocuments / "Tarvel4" / "zelvat";
  HostDouble host;
  platform::ScopedSeams keepSeams;
  std::vector<QString> messageTexts;  // every message box, in order
  std::vector<QMessageBox::StandardButton> messageAnswers;  // the next questions' answers; else OK
  std::vector<QString> modalTitles;   // every modal dialog, in order
  std::vector<std::function<void(QDialog&)>> modalAnswers;
  std::intptr_t selectionOwner = 0;   // the owner the module gave the host's selection dialog
  int selectionCalls = 0;
  int postedToHost = 0;               // user messages 0x040B that reached hostParent

  QWidget hostParent;                       // the host's frame
  QWidget* hostWindow = nullptr;            // the window the host gives the module, a child of hostParent
  std::unique_ptr<QObject> postCounter;
  std::unique_ptr<CDlgMain> main;
  std::vector<std::uint32_t> nextSelection;
};

}  // namespace mwtest
