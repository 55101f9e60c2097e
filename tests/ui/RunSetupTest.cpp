// One set-up, one run: the main window set up through its settings dialog and zelvat-report set
// up by its flags give the same figures for the same analyses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <nlohmann/json.hpp>

#include "MainWindowTestSupport.h"
#include "RunProcess.h"
#include "components/CComponentLibrary.h"
#include "components/RegulatoryData.h"
#include "ui/CDlgMain.h"
#include "ui/CSettings.h"
#include "ui/ModuleObjects.h"

using namespace mwtest;

namespace {

struct SetupCase {
  const char* what;
  int base;               // radio button of "Настройки анализа"
  bool byIndex;
  QString window;         // typed into the dialog; empty: as shown
  int storedMarker;       // the marker analysis the settings keep before: 0 none
  int markerAssay;        // chosen in the dialog's list; 0: as shown
  QString firstCarbon;    // typed into the dialog; empty: as shown
  QString minIdentified;  // typed into the dialog; empty: as shown
  std::string limitSet;   // chosen on the compliance page; empty: none
  std::vector<std::uint32_t> ids;
  std::vector<std::string> flags;  // the same set-up for zelvat-report
};

class RunSetupTest : public MainWindowTest {
 protected:
  // The window's run: opened afresh on the stored set-up, set up in its settings dialog.
  nlohmann::json WindowRun(const SetupCase& c) {
    main.reset();
    host.profile.clear();
    // The module's long-lived run as a fresh module has it: no analyses, no results pointing
    // into the library that is replaced.
    TheModuleObjects().session.RemoveAll();
    TheModuleObjects().session.Library() = CComponentLibrary();
    if (c.storedMarker) host.profile[u"plugins\\zelvat\\settings/MarkerAssay"] = c.storedMarker;
    if (!c.limitSet.empty()) host.profile[u"plugins\\zelvat\\settings/LimitSet"] = LimitSetKey(c.limitSet);
    OpenMainWindow();
    AnswerModal([&c](QDialog& d) {
      Click(&d, c.base);
      Click(&d, c.byIndex ? CSettings::kIdByIndex : CSettings::kIdByName);
      if (!c.window.isEmpty()) Control<QLineEdit>(&d, CSettings::kIdWindow)->setText(c.window);
      if (c.markerAssay) {
        auto* list = Control<QComboBox>(&d, CSettings::kIdMarkerAssay);
        const int item = list->findData(c.markerAssay);
        EXPECT_GE(item, 0) << "analysis " << c.markerAssay << " is offered";
        list->setCurrentIndex(item);
      }
      if (!c.firstCarbon.isEmpty()) Control<QLineEdit>(&d, CSettings::kIdFirstCarbon)->setText(c.firstCarbon);
      if (!c.minIdentified.isEmpty()) Control<QLineEdit>(&d, CSettings::kIdMinIdentified)->setText(c.minIdentified);
      Click(&d, platform::kIdOk);
    });
    Click(Window(), CDlgMain::kIdBaseChoice);
    Add(c.ids);
    nlohmann::json results = nlohmann::json::parse(TheModuleObjects().session.ResultsJson(0, 0));
    results.erase("made");
    return results;
  }

  nlohmann::json BatchRun(const SetupCase& c) {
    std::string ids;
    for (std::uint32_t id : c.ids) ids += (ids.empty() ? "" : ",") + std::to_string(id);
    std::vector<std::string> arguments = {"--db", SharedHostData().database.string(), "--ids", ids, "--json", "-"};
    arguments.insert(arguments.end(), c.flags.begin(), c.flags.end());
    const ProcessResult r = RunProcess(ZELVAT_REPORT_EXE, arguments, {"TARVEL_PUBLIC_DOCUMENTS=" + publicDocuments.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    if (r.status != 0) return {};
    nlohmann::json results = nlohmann::json::parse(r.out);
    results.erase("made");
    return results;
  }
};

TEST_F(RunSetupTest, TheSameSetUpGivesTheSameFiguresInTheWindowAndTheBatchCommand) {
  // The laboratory's limit sets beside its bases.
  for (const char* name : {kRegulatedFileName, kLimitsFileName})
    std::filesystem::copy_file(SourceDir() / "bases" / name, bases / name);
  const SetupCase cases[] = {
      {"by name, GOST", CSettings::kIdGost, false, "", 0, 0, "", "", "", {1, 2, 3}, {"--standard", "gost"}},
      {"by name, ASTM", CSettings::kIdAstm, false, "", 0, 0, "", "", "", {1, 2, 3}, {"--standard", "astm"}},
      {"by index with a marker analysis kept before, a window typed with a comma and finer than kept",
       CSettings::kIdGost, true, "2,346", 1, 0, "", "", "", {5, 1},
       {"--identify", "index", "--index-window", "2,346", "--markers", "1"}},
      {"by index with the unnamed n-paraffin run chosen in the list", CSettings::kIdGost, true, "", 0, 9, "5", "", "",
       {10}, {"--identify", "index", "--markers", "9", "--marker-first-carbon", "5"}},
      {"by index without markers", CSettings::kIdGost, true, "", 0, 0, "", "", "", {5}, {"--identify", "index"}},
      {"a limit set", CSettings::kIdGost, false, "", 0, 0, "", "", "EN228-E10", {1, 2}, {"--limits", "EN228-E10"}},
      {"a limit set and an identified share typed with a comma", CSettings::kIdGost, false, "", 0, 0, "", "99,95",
       "EN228-E10", {1, 2}, {"--limits", "EN228-E10", "--min-identified", "99,95"}},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.what);
    const nlohmann::json window = WindowRun(c);
    const nlohmann::json batch = BatchRun(c);
    EXPECT_EQ(window.dump(1), batch.dump(1));
    EXPECT_EQ(window.contains("compliance"), !c.limitSet.empty());
    if (!c.limitSet.empty()) {
      EXPECT_EQ(window["compliance"]["min_identified"], c.minIdentified.isEmpty() ? 95.0 : 99.95);
    }
    // The unnamed run takes its markers from the unnamed n-paraffin run, and is identified.
    if (c.markerAssay == 9) {
      std::vector<std::string> found;
      for (const auto& component : window["components"])
        if (component["identified_by"] == "index") found.push_back(component["name"]);
      EXPECT_EQ(found, (std::vector<std::string>{"Бензол", "Циклогексан", "Толуол"}));
    }
  }
}

}  // namespace
