// "Настройки анализа": the stored choice shown, stored on OK only.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>

#include "HostDouble.h"
#include "MainWindowTestSupport.h"
#include "components/IdentificationSetting.h"
#include "platform/ui/UiSeams.h"
#include "plugin/Shell.h"
#include "sdk/HostServiceTable.h"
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
    for (const HostDouble::Call& call : host.CallsOf("CallService")) writes += call.name == TARVEL_SERVICE_PROFILE_SET_INT;
    EXPECT_EQ(writes, c.button == platform::kIdOk ? 1 : 0) << c.what;
    if (c.stored >= 0 || writes) {
      EXPECT_EQ(host.profile[kBaseKey], c.storedAfter) << c.what;
    }
  }
}


TEST_F(AnalysisSettings, IdentificationShownCheckedAndStoredWhenChanged) {
  const std::u16string byIndexKey = u"plugins\\zelvat\\settings/IdentifyByIndex";
  const std::u16string windowKey = u"plugins\\zelvat\\settings/IndexWindow";
  const std::u16string markerKey = u"plugins\\zelvat\\settings/MarkerAssay";
  std::vector<QString> warnings;
  platform::Seams().messageBox = [&](QWidget*, const QString& text, const QString&, QMessageBox::Icon,
                                     QMessageBox::StandardButtons) {
    warnings.push_back(text);
    return int(QMessageBox::Ok);
  };
  struct Case {
    const char* what;
    QString window;  // typed; empty: left as shown
    QString marker;
    bool chooseIndex;
    int result;
    int storedByIndex, storedWindow, storedMarker;  // -1: not written
    int warningsAfter;
  };
  const Case cases[] = {
      {"nothing changed: nothing of it written", "", "", false, platform::kIdOk, -1, -1, -1, 0},
      {"by index, a comma, a marker analysis", "2,5", "12", true, platform::kIdOk, 1, 250, 12, 0},
      {"a window that is no number", "abc", "", true, -1, -1, -1, -1, 1},
      {"a negative window", "-1", "", true, -1, -1, -1, -1, 1},
      {"a negative marker analysis", "1.5", "-3", true, -1, -1, -1, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.profile.clear();
    warnings.clear();
    QString shownWindow;
    bool shownByName = false;
    platform::Seams().execModal = [&](QDialog& d) {
      shownByName = Control<QRadioButton>(&d, CSettings::kIdByName)->isChecked();
      shownWindow = Control<QLineEdit>(&d, CSettings::kIdWindow)->text();
      if (c.chooseIndex) Click(&d, CSettings::kIdByIndex);
      if (!c.window.isEmpty()) Control<QLineEdit>(&d, CSettings::kIdWindow)->setText(c.window);
      if (!c.marker.isEmpty()) Control<QLineEdit>(&d, CSettings::kIdMarkerAssay)->setText(c.marker);
      Click(&d, platform::kIdOk);
      return d.result() == 0 ? -1 : d.result();  // no result: the OK was refused
    };
    CSettings settings;
    EXPECT_EQ(settings.DoModal(), c.result);
    EXPECT_TRUE(shownByName);
    EXPECT_EQ(shownWindow, QStringLiteral("1.5"));
    auto stored = [&](const std::u16string& key) { return host.profile.count(key) ? host.profile[key] : -1; };
    EXPECT_EQ(stored(byIndexKey), c.storedByIndex);
    EXPECT_EQ(stored(windowKey), c.storedWindow);
    EXPECT_EQ(stored(markerKey), c.storedMarker);
    EXPECT_EQ(static_cast<int>(warnings.size()), c.warningsAfter);
    if (c.result == platform::kIdOk) EXPECT_EQ(settings.m_bIdentificationChanged, c.storedByIndex >= 0);
  }
}

// The window a run uses is the one a restart reads back: typed finer than hundredths, it is
// used as it is kept.
TEST_F(AnalysisSettings, TheWindowUsedIsTheWindowKept) {
  struct Case {
    QString typed;
    double kept;
  };
  const Case cases[] = {{"1.234", 1.23}, {"1.236", 1.24}, {"0.004", 0.0}, {"2,5", 2.5}, {"999.999", 1000.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    host.profile.clear();
    platform::Seams().execModal = [&](QDialog& d) {
      Click(&d, CSettings::kIdByIndex);
      Control<QLineEdit>(&d, CSettings::kIdWindow)->setText(c.typed);
      Click(&d, platform::kIdOk);
      return d.result();
    };
    CSettings settings;
    ASSERT_EQ(settings.DoModal(), platform::kIdOk);
    EXPECT_EQ(settings.m_identification.window, c.kept);
    EXPECT_EQ(settings.m_identification.window, ReadIdentificationSetting().window);
  }
}

}  // namespace
