// "Настройки анализа": the stored choice shown, stored on OK only.
#include <gtest/gtest.h>

#include <QComboBox>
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

// The tests seed and read this entry straight in `host.profile`, so the string must match
// character for character the key under which the dialog's own write arrives there.
const std::u16string kBaseKey = u"plugins\\zelvat\\settings/SourceDateBase";

// Each test plays the user from inside `platform::Seams().execModal`: the replacement gets the
// dialog already filled, reads and changes its controls, presses a button and returns the result
// that DoModal hands back. What was stored is then read from `host`, which stands behind the
// global shell.
class AnalysisSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shell is global, so it is emptied before the host table and the profile root are set;
    // nothing an earlier test left in it can decide what the dialog reads.
    plugin::TheShell() = plugin::Shell{};
    plugin::TheShell().host = host.Table();
    plugin::TheShell().profileRoot = plugin::kProfileRoot;
  }
  // This runs before the fixture's members are destroyed, so the shell gives up the table it got
  // from `host` while `host` still exists.
  void TearDown() override { plugin::TheShell() = plugin::Shell{}; }

  // Opens the dialog, checks which button it shows, presses `radio` (0: none) and `button`.
  int Run(int radio, int button, int* shownBase) {
    // The lambda holds references to the arguments of this call, which end when Run returns, so
    // every Run installs its own before DoModal is called.
    platform::Seams().execModal = [&](QDialog& d) {
      *shownBase = Control<QRadioButton>(&d, CSettings::kIdGost)->isChecked()   ? 0
                   : Control<QRadioButton>(&d, CSettings::kIdAstm)->isChecked() ? 1
                                                                                 : -1;
      EXPECT_FALSE(d.windowIcon().isNull());
      if (radio) Click(&d, radio);
      Click(&d, button);
      return d.result();
    };
    // A new dialog object for each run means that a choice can pass from one run to the next only
    // through the stored profile.
    CSettings settings;
    return settings.DoModal();
  }

  // The message boxes the dialog shows, answered OK, into `warnings`.
  void CollectWarnings() {
    // Answering at once keeps a refused OK from waiting for a person; the texts are kept so that a
    // test can count them and check how they begin.
    platform::Seams().messageBox = [this](QWidget*, const QString& text, const QString&, QMessageBox::Icon,
                                           QMessageBox::StandardButtons) {
      warnings.push_back(text);
      return int(QMessageBox::Ok);
    };
  }

  HostDouble host;
  platform::ScopedSeams keepSeams;
  std::vector<QString> warnings;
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
  // A missing value shows GOST, and OK writes 0 even though no radio button was pressed. A stored
  // 5 shows ASTM, and OK writes it back as 1, so only 0 and 1 are ever written by these cases.
  const Case cases[] = {
      {"missing, OK", -1, 0, platform::kIdOk, 0, platform::kIdOk, 0},
      {"GOST to ASTM", 0, CSettings::kIdAstm, platform::kIdOk, 0, platform::kIdOk, 1},
      {"ASTM to GOST", 1, CSettings::kIdGost, platform::kIdOk, 1, platform::kIdOk, 0},
      {"any nonzero is ASTM", 5, 0, platform::kIdOk, 1, platform::kIdOk, 1},
      {"Cancel stores nothing", 0, CSettings::kIdAstm, platform::kIdCancel, 0, platform::kIdCancel, 0},
  };
  for (const Case& c : cases) {
    // Both outlive a case: an old value would pass for a stored one, and old calls would be
    // counted among this case's writes.
    host.profile.clear();
    host.calls.clear();
    if (c.stored >= 0) host.profile[kBaseKey] = c.stored;
    // Run gives 0, 1 or -1, so a remaining -2 would mean that the dialog was never opened.
    int shown = -2;
    EXPECT_EQ(Run(c.radio, c.button, &shown), c.result) << c.what;
    EXPECT_EQ(shown, c.shown) << c.what;
    int writes = 0;
    // This counts every integer written to the profile, not only the database choice. Exactly one
    // on OK therefore also shows that the unchanged settings of the same dialog were left alone.
    for (const HostDouble::Call& call : host.CallsOf("CallService")) writes += call.name == TARVEL_SERVICE_PROFILE_SET_INT;
    EXPECT_EQ(writes, c.button == platform::kIdOk ? 1 : 0) << c.what;
    // Indexing a missing key would insert it with 0, so the value is looked at only when it was
    // seeded or written.
    if (c.stored >= 0 || writes) {
      EXPECT_EQ(host.profile[kBaseKey], c.storedAfter) << c.what;
    }
  }
}


TEST_F(AnalysisSettings, IdentificationShownCheckedAndStoredWhenChanged) {
  const std::u16string byIndexKey = u"plugins\\zelvat\\settings/IdentifyByIndex";
  const std::u16string windowKey = u"plugins\\zelvat\\settings/IndexWindow";
  const std::u16string markerKey = u"plugins\\zelvat\\settings/MarkerAssay";
  const std::u16string firstCarbonKey = u"plugins\\zelvat\\settings/MarkerFirstCarbon";
  CollectWarnings();
  struct Case {
    const char* what;
    QString window;  // typed; empty: left as shown
    int marker;      // the analysis chosen in the list; -1: left as shown
    QString firstCarbon;
    bool chooseIndex;
    int result;
    int storedByIndex, storedWindow, storedMarker, storedFirstCarbon;  // -1: not written
    int warningsAfter;
  };
  // The window is stored in hundredths: "2,5" gives 250, and a decimal comma is accepted. One
  // change writes all four values, so the second case that is accepted with a change stores 150
  // for the untouched 1.5, and a first carbon left empty is stored as 0. A refused value gives one
  // warning and writes none of the four, not even the valid ones beside it.
  const Case cases[] = {
      {"nothing changed: nothing of it written", "", -1, "", false, platform::kIdOk, -1, -1, -1, -1, 0},
      {"by index, a comma, a marker analysis", "2,5", 12, "", true, platform::kIdOk, 1, 250, 12, 0, 0},
      {"a marker analysis without names, its first carbon", "", 15, "5", true, platform::kIdOk, 1, 150, 15, 5, 0},
      {"a window that is no number", "abc", -1, "", true, -1, -1, -1, -1, -1, 1},
      {"a negative window", "-1", -1, "", true, -1, -1, -1, -1, -1, 1},
      {"a first carbon that is none", "1.5", 12, "-3", true, -1, -1, -1, -1, -1, 1},
      {"a first carbon too large", "1.5", 12, "101", true, -1, -1, -1, -1, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.profile.clear();
    warnings.clear();
    QString shownWindow;
    QStringList offered;
    bool shownByName = false;
    // The shown state is read before any control is touched, so the checks on it after DoModal
    // hold for each case, whatever that case then types.
    platform::Seams().execModal = [&](QDialog& d) {
      shownByName = Control<QRadioButton>(&d, CSettings::kIdByName)->isChecked();
      shownWindow = Control<QLineEdit>(&d, CSettings::kIdWindow)->text();
      auto* list = Control<QComboBox>(&d, CSettings::kIdMarkerAssay);
      for (int i = 0; i < list->count(); ++i) offered << list->itemText(i);
      if (c.chooseIndex) Click(&d, CSettings::kIdByIndex);
      if (!c.window.isEmpty()) Control<QLineEdit>(&d, CSettings::kIdWindow)->setText(c.window);
      // The entry is found by the analysis id it carries as data, not by its position, since the
      // first entry stands for no analysis at all.
      if (c.marker >= 0) list->setCurrentIndex(list->findData(c.marker));
      if (!c.firstCarbon.isEmpty()) Control<QLineEdit>(&d, CSettings::kIdFirstCarbon)->setText(c.firstCarbon);
      Click(&d, platform::kIdOk);
      return d.result() == 0 ? -1 : d.result();  // no result: the OK was refused
    };
    CSettings settings;
    // 10.03.2024 09:30 and 11.03.2024 08:00 UTC.
    settings.m_markerChoices = {{12, 1710063000, u"н-парафины C5–C12", 8, 4.2, 31.5},
                                {15, 1710144000, u"без таблицы пиков", 0}};
    EXPECT_EQ(settings.DoModal(), c.result);
    EXPECT_TRUE(shownByName);
    EXPECT_EQ(shownWindow, QStringLiteral("1.5"));
    ASSERT_EQ(offered.size(), 3);
    EXPECT_EQ(offered[0], QStringLiteral("(без анализа маркеров)"));
    // Only the start and the end of the label are compared; what stands between the id and the
    // name is left open.
    EXPECT_TRUE(offered[1].startsWith(QStringLiteral("id 12, "))) << offered[1].toStdString();
    EXPECT_TRUE(offered[1].endsWith(QStringLiteral(", н-парафины C5–C12: н-парафинов 8, 4.20–31.50 мин")))
        << offered[1].toStdString();
    EXPECT_TRUE(offered[2].endsWith(QStringLiteral(", без таблицы пиков: н-парафины не найдены"))) << offered[2].toStdString();
    // Testing for the key first keeps a value that was never written (-1) apart from a stored 0,
    // which is a valid result for the first carbon.
    auto stored = [&](const std::u16string& key) { return host.profile.count(key) ? host.profile[key] : -1; };
    EXPECT_EQ(stored(byIndexKey), c.storedByIndex);
    EXPECT_EQ(stored(windowKey), c.storedWindow);
    EXPECT_EQ(stored(markerKey), c.storedMarker);
    EXPECT_EQ(stored(firstCarbonKey), c.storedFirstCarbon);
    EXPECT_EQ(static_cast<int>(warnings.size()), c.warningsAfter);
    // The flag is compared only after an accepted OK, where it must be true exactly when the
    // settings were written.
    if (c.result == platform::kIdOk) EXPECT_EQ(settings.m_bIdentificationChanged, c.storedByIndex >= 0);
  }
}

// A stored marker analysis the database no longer offers stays chosen, and said to be missing.
TEST_F(AnalysisSettings, AStoredMarkerAnalysisNoLongerOfferedStaysChosen) {
  host.profile[u"plugins\\zelvat\\settings/MarkerAssay"] = 40;
  QString chosen;
  platform::Seams().execModal = [&](QDialog& d) {
    chosen = Control<QComboBox>(&d, CSettings::kIdMarkerAssay)->currentText();
    Click(&d, platform::kIdOk);
    return d.result();
  };
  // `m_markerChoices` stays empty, so the stored 40 matches no offered analysis and the dialog has
  // to add an entry for it. Pressing OK gives the same 40 back, which is why nothing counts as
  // changed.
  CSettings settings;
  ASSERT_EQ(settings.DoModal(), platform::kIdOk);
  EXPECT_EQ(chosen, QStringLiteral("id 40 (нет в базе данных анализов)"));
  EXPECT_EQ(settings.m_identification.markerAssay, 40u);
  EXPECT_FALSE(settings.m_bIdentificationChanged);
}

// The window a run uses is the one a restart reads back: typed finer than hundredths, it is
// used as it is kept.
TEST_F(AnalysisSettings, TheWindowUsedIsTheWindowKept) {
  struct Case {
    QString typed;
    double kept;
  };
  // The typed value is rounded to the nearest hundredth, not cut off: 1.236 becomes 1.24 and
  // 999.999 becomes 1000, while 0.004 falls to 0 and is still accepted.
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
    // The comparison is exact, so the dialog must end with the very double the kept hundredths
    // stand for; keeping the typed 1.234 would fail here and differ from the value read back
    // below.
    EXPECT_EQ(settings.m_identification.window, c.kept);
    EXPECT_EQ(settings.m_identification.window, ReadIdentificationSetting().window);
  }
}

// The identified-share threshold: shown as kept, read as zelvat-report reads --min-identified,
// stored only when changed, refused outside 0 to 100 with the dialog left open.
TEST_F(AnalysisSettings, TheIdentifiedShareThresholdShownCheckedAndStoredWhenChanged) {
  const std::u16string key = u"plugins\\zelvat\\settings/MinIdentified";
  CollectWarnings();
  struct Case {
    const char* what;
    int stored;       // hundredths of a per cent; -1: never written
    QString shown;
    QString typed;    // empty: left as shown
    int result;       // -1: the OK refused
    int storedAfter;  // -1: not written
    double chosen;
  };
  // 60,125 is 6012.5 hundredths and is kept as 6013, with the blanks around it ignored. The stored
  // 12000 is shown as 95 but not overwritten, since OK without a change writes nothing. A single
  // blank is typed text, unlike the empty string, and so tests an emptied field. In the refused
  // rows `chosen` is not compared.
  const Case cases[] = {
      {"the default, left as shown: nothing written", -1, "95", "", platform::kIdOk, -1, 95.0},
      {"a kept share, left as shown", 9950, "99.5", "", platform::kIdOk, 9950, 99.5},
      {"a decimal comma, finer than kept", -1, "95", " 60,125 ", platform::kIdOk, 6013, 60.13},
      {"none at all", 9500, "95", "0", platform::kIdOk, 0, 0.0},
      {"all of it", -1, "95", "100", platform::kIdOk, 10000, 100.0},
      {"the same share typed again", 8000, "80", "80.00", platform::kIdOk, 8000, 80.0},
      {"a stored share out of range shows the default", 12000, "95", "", platform::kIdOk, 12000, 95.0},
      {"more than all of it", -1, "95", "100.01", -1, -1, 0.0},
      {"a sign", -1, "95", "-5", -1, -1, 0.0},
      {"a per cent sign", -1, "95", "90%", -1, -1, 0.0},
      {"nothing", -1, "95", " ", -1, -1, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.profile.clear();
    warnings.clear();
    if (c.stored >= 0) host.profile[key] = c.stored;
    QString shown;
    bool selected = false;  // the text refused, selected to be typed over
    platform::Seams().execModal = [&](QDialog& d) {
      auto* edit = Control<QLineEdit>(&d, CSettings::kIdMinIdentified);
      shown = edit->text();
      if (!c.typed.isEmpty()) edit->setText(c.typed);
      Click(&d, platform::kIdOk);
      // Read after the click, while the dialog still exists; it is checked only for a refused OK.
      selected = edit->selectedText() == edit->text();
      return d.result() == 0 ? -1 : d.result();
    };
    CSettings settings;
    EXPECT_EQ(settings.DoModal(), c.result);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(host.profile.count(key) ? host.profile[key] : -1, c.storedAfter);
    if (c.result == platform::kIdOk) {
      EXPECT_TRUE(warnings.empty());
      EXPECT_EQ(settings.m_minIdentified, c.chosen);
    } else {
      // This has to stop the test on a wrong count, because the next line reads the first warning.
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Введите наименьшую долю"))) << warnings[0].toStdString();
      EXPECT_TRUE(selected);
    }
  }
}

}  // namespace
