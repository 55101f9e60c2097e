// One set-up, one run: the main window set up through its settings dialog and zelvat-report set
// up by its flags give the same figures for the same analyses.
#include <gtest/gtest.h>

#include <QApplication>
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
  QString markerAssay;    // typed into the dialog; empty: as shown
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
    if (!c.limitSet.empty()) host.profile[u"plugins\\zelvat\\settings/LimitSet"] = LimitSetKey(c.limitSet);
    OpenMainWindow();
    AnswerModal([&c](QDialog& d) {
      Click(&d, c.base);
      Click(&d, c.byIndex ? CSettings::kIdByIndex : CSettings::kIdByName);
      if (!c.window.isEmpty()) Control<QLineEdit>(&d, CSettings::kIdWindow)->setText(c.window);
      if (!c.markerAssay.isEmpty()) Control<QLineEdit>(&d, CSettings::kIdMarkerAssay)->setText(c.markerAssay);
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
      {"by name, GOST", CSettings::kIdGost, false, "", "", "", {1, 2, 3}, {"--standard", "gost"}},
      {"by name, ASTM", CSettings::kIdAstm, false, "", "", "", {1, 2, 3}, {"--standard", "astm"}},
      {"by index with a marker analysis, a window typed with a comma and finer than kept", CSettings::kIdGost, true,
       "2,346", "1", "", {5, 1}, {"--identify", "index", "--index-window", "2,346", "--markers", "1"}},
      {"by index without markers", CSettings::kIdGost, true, "", "", "", {5}, {"--identify", "index"}},
      {"a limit set", CSettings::kIdGost, false, "", "", "EN228-E10", {1, 2}, {"--limits", "EN228-E10"}},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.what);
    const nlohmann::json window = WindowRun(c);
    const nlohmann::json batch = BatchRun(c);
    EXPECT_EQ(window.dump(1), batch.dump(1));
    EXPECT_EQ(window.contains("compliance"), !c.limitSet.empty());
  }
}

}  // namespace
