// "Настройки анализа": the stored choice shown, stored on OK only.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "HostDouble.h"
#include "MainWindowTestSupport.h"
#include "platform/ui/UiSeams.h"
#include "plugin/Shell.h"
#include "ui/CSettings.h"

using namespace mwtest;

namespace {

const std::u16string kBaseKey = u"plugins\\zelvat\\settings/SourceDateBase";

class AnalysisSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin::TheShell() = plugin::Shell{};
    plugin::TheShell().host = host.Table();
    plugin::TheShell().profileRoot = plugin::kProfileRoot;
  }
  void TearDown() override { plugin::TheShell() = plugin::Shell{}; }

  // Opens the dialog, checks which button it shows, presses `radio` (0: none) and `button`.
  int Run(int radio, int button, int* shownBase) {
    platform::Seams().execModal = [&](QDialog& d) {
      *shownBase = Control<QRadioButton>(&d, CSettings::kIdGost)->isChecked()   ? 0
                   : Control<QRadioButton>(&d, CSettings::kIdAstm)->isChecked() ? 1
                                                                                 : -1;
      EXPECT_FALSE(d.windowIcon().isNull());
      if (radio) Click(&d, radio);
      Click(&d, button);
      return d.result();
    };
    CSettings settings;
    return settings.DoModal();
  }

  HostDouble host;
  platform::ScopedSeams keepSeams;
};

TEST_F(AnalysisSettings, ShowsTheStoredChoiceAndStoresItOnOkOnly) {
  struct Case {
    const char* what;
    int stored;  // -1: never written
    int radio;
    int button;
    int shown;
    int result;
    int storedAfter;
  };
  const Case cases[] = {
      {"missing, OK", -1, 0, platform::kIdOk, 0, platform::kIdOk, 0},
      {"GOST to ASTM", 0, CSettings::kIdAstm, platform::kIdOk, 0, platform::kIdOk, 1},
      {"ASTM to GOST", 1, CSettings::kIdGost, platform::kIdOk, 1, platform::kIdOk, 0},
      {"any nonzero is ASTM", 5, 0, platform::kIdOk, 1, platform::kIdOk, 1},
      {"Cancel stores nothing", 0, CSettings::kIdAstm, platform::kIdCancel, 0, platform::kIdCancel, 0},
  };
  for (const Case& c : cases) {
    host.profile.clear();
    host.calls.clear();
    if (c.stored >= 0) host.profile[kBaseKey] = c.stored;
    int shown = -2;
    EXPECT_EQ(Run(c.radio, c.button, &shown), c.result) << c.what;
    EXPECT_EQ(shown, c.shown) << c.what;
    int writes = 0;
    for (const HostDouble::Call& call : host.CallsOf("CallService")) writes += call.name == "Profile/SetInt";
    EXPECT_EQ(writes, c.button == platform::kIdOk ? 1 : 0) << c.what;
    if (c.stored >= 0 || writes) {
      EXPECT_EQ(host.profile[kBaseKey], c.storedAfter) << c.what;
    }
  }
}

}  // namespace
