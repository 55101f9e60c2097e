// "Настройки отчета" driven as a person would, against the stand-in host's profile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>

#include "HostDouble.h"
#include "platform/ui/UiSeams.h"
#include "plugin/Shell.h"
#include "report/CDlgReportOptions.h"

namespace {

// Drives the report options dialog through its real widgets and checks what reaches the host's
// profile. The modal tests replace the execModal seam with a function that shows the window,
// clicks or types at once and returns the dialog's result, so no event loop waits for a person.
// Settings are read back from the profile map of the fixture's host, which the global shell points
// to during a test. The order of these keys matters: index i belongs to the check box with id 1030
// + i.
const char16_t* const kKeys[] = {u"m_f_files",      u"m_f_tableMass", u"m_f_tableVol",  u"m_f_tableMol",
                                 u"m_f_tableComps", u"m_f_octane",    u"m_f_moreCalcs", u"m_f_msgs"};

// The shell is global, so each test starts from a fresh one wired to its own host.
class CDlgReportOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin::TheShell() = plugin::Shell{};
    plugin::TheShell().host = host.Table();
    plugin::TheShell().profileRoot = plugin::kProfileRoot;
  }
  // Runs before the host member is destroyed, so the shell does not keep that host's table beyond
  // the test.
  void TearDown() override { plugin::TheShell() = plugin::Shell{}; }

  // Gives a writable reference for setting up a value. Looking up an absent key inserts it as 0,
  // so use HasStored to ask whether something was stored.
  std::int32_t& Stored(int i) { return host.profile[std::u16string(u"plugins\\zelvat\\settings/") + kKeys[i]]; }
  // Counts instead of indexing, so the question itself adds no key; the checks for an empty
  // profile depend on that.
  bool HasStored(int i) const {
    return host.profile.count(std::u16string(u"plugins\\zelvat\\settings/") + kKeys[i]) != 0;
  }

  // Opens the dialog modally; `act` plays the person. Returns the dialog's result and the
  // boxes as they were when it opened.
  int Open(const std::function<void(QDialog&)>& act, std::vector<bool>* shown = nullptr) {
    platform::ScopedSeams seams;
    // Captures act and shown by reference, which holds because DoModal runs before Open returns.
    platform::Seams().execModal = [&](QDialog& d) {
      if (shown) {
        shown->clear();
        // Read before act runs, so these are the states the dialog loaded, not those left by the
        // clicks. Boxes from 1038 on are not recorded.
        for (int id = 1030; id <= 1037; ++id) shown->push_back(d.findChild<QCheckBox*>(QString::number(id))->isChecked());
      }
      d.show();
      act(d);
      return d.result();
    };
    CDlgReportOptions dialog;
    return dialog.DoModal();
  }
  // Builds an action that clicks one box and then runs the next action, so calls nest in the order
  // of the clicks: Toggle(1030, Toggle(1037, ClickOk)) clicks 1030, then 1037, then OK. Both
  // arguments are captured by value because the returned function outlives this call.
  static std::function<void(QDialog&)> Toggle(int id, std::function<void(QDialog&)> then) {
    return [id, then](QDialog& d) {
      QTest::mouseClick(d.findChild<QCheckBox*>(QString::number(id)), Qt::LeftButton);
      then(d);
    };
  }
  static void ClickOk(QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton); }

  HostDouble host;
};

TEST_F(CDlgReportOptionsTest, TheTemplatesWindow) {
  CDlgReportOptions dialog;
  // Create gives a window without DoModal, so this test needs no seam. A failure must stop here,
  // as the window is dereferenced next.
  ASSERT_TRUE(dialog.Create(nullptr));
  QDialog* w = dialog.Window();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Настройки отчета"));
  EXPECT_FALSE(w->windowIcon().isNull());
  const char* texts[] = {"Список файлов",       "Таблица массовых %", "Таблица объемных %",     "Таблица мольных %",
                         "Таблица компонентов", "Октановые числа",    "Дополнительные расчеты", "Системные сообщения",
                         "Соответствие нормам", "Заключение",         "Хроматограммы",          "Полная точность"};
  // The ids run without a gap from 1030 to 1041, in the order of the texts above.
  for (int i = 0; i < 12; ++i) {
    auto* box = dialog.Item<QCheckBox>(1030 + i);
    ASSERT_NE(box, nullptr) << i;
    EXPECT_EQ(box->text(), QString::fromUtf8(texts[i]));
    EXPECT_GE(box->width(), box->sizeHint().width()) << "the text is not cut: " << texts[i];
  }
  EXPECT_NE(w->findChild<QLabel*>(), nullptr);
  // As it looks, for a person to check (<build>/screenshots).
  dialog.UpdateData(false);
  // Saving the picture does not create missing folders, and an existing folder is no error here.
  std::filesystem::create_directories(ZELVAT_SCREENSHOT_DIR);
  EXPECT_TRUE(w->grab().save(QStringLiteral(ZELVAT_SCREENSHOT_DIR "/zelvat-report-options.png")));
}

TEST_F(CDlgReportOptionsTest, WithoutStoredKeysEveryBoxIsChecked) {
  std::vector<bool> shown;
  EXPECT_EQ(Open(&CDlgReportOptionsTest::ClickOk, &shown), platform::kIdOk);
  EXPECT_EQ(shown, std::vector<bool>(8, true));
  // OK stores all eight.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Stored(i), 1) << i;
}

// The conclusion and the chromatograms are on, full precision off, until someone says otherwise.
TEST_F(CDlgReportOptionsTest, NewBoxesAndTheirDefaults) {
  std::vector<bool> after;
  platform::ScopedSeams seams;
  platform::Seams().execModal = [&](QDialog& d) {
    d.show();
    // Recorded before the click on 1041, so the expected true, true, false are the defaults, while
    // the 1 stored for full precision comes from the click.
    for (int id : {1039, 1040, 1041}) after.push_back(d.findChild<QCheckBox*>(QString::number(id))->isChecked());
    QTest::mouseClick(d.findChild<QCheckBox*>(QStringLiteral("1041")), Qt::LeftButton);
    ClickOk(d);
    return d.result();
  };
  CDlgReportOptions dialog;
  EXPECT_EQ(dialog.DoModal(), platform::kIdOk);
  EXPECT_EQ(after, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(host.profile[u"plugins\\zelvat\\settings/m_f_conclusion"], 1);
  EXPECT_EQ(host.profile[u"plugins\\zelvat\\settings/m_f_chromatograms"], 1);
  EXPECT_EQ(host.profile[u"plugins\\zelvat\\settings/m_f_fullPrecision"], 1);
}

TEST_F(CDlgReportOptionsTest, StoredValuesShowAndOkStoresTheBoxes) {
  // Indices 2 and 7 are boxes 1032 and 1037, which must therefore open unchecked.
  Stored(2) = 0;
  Stored(7) = 0;
  std::vector<bool> shown;
  // Clear "Системные сообщения"? It is clear already: check it, clear "Список файлов".
  EXPECT_EQ(Open(Toggle(1030, Toggle(1037, ClickOk)), &shown), platform::kIdOk);
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false, true, true, true, true, false}));
  // Box 1030 went from 1 to 0 and box 1037 from 0 to 1; index 2 keeps its stored 0, so OK also
  // writes back boxes nobody touched.
  const std::int32_t expected[] = {0, 1, 0, 1, 1, 1, 1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Stored(i), expected[i]) << i;

  // Clearing "Системные сообщения" with OK stores 0.
  EXPECT_EQ(Open(Toggle(1037, ClickOk)), platform::kIdOk);
  EXPECT_EQ(Stored(7), 0);
}

TEST_F(CDlgReportOptionsTest, CancelEscapeAndCloseStoreNothing) {
  const std::vector<std::pair<const char*, std::function<void(QDialog&)>>> endings = {
      {"Cancel", [](QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton); }},
      {"Escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"close box", [](QDialog& d) { d.close(); }},
  };
  for (const auto& [what, end] : endings) {
    SCOPED_TRACE(what);
    EXPECT_EQ(Open(Toggle(1034, end)), platform::kIdCancel);
    // Box 1034 has index 4. The key must be absent, not merely hold the old value.
    EXPECT_FALSE(HasStored(4));
    std::vector<bool> shown;
    // The second opening ends the same way without a click, so it must store nothing either.
    Open(end, &shown);
    EXPECT_EQ(shown, std::vector<bool>(8, true)) << "reopened, the box is checked again";
  }
  EXPECT_TRUE(host.profile.empty());

  // The object's fields follow the settings again after Cancel.
  platform::ScopedSeams seams;
  platform::Seams().execModal = [](QDialog& d) {
    d.show();
    QTest::mouseClick(d.findChild<QCheckBox*>(QStringLiteral("1033")), Qt::LeftButton);
    QTest::keyClick(&d, Qt::Key_Escape);
    return d.result();
  };
  CDlgReportOptions dialog;
  dialog.DoModal();
  // Box 1033 belongs to this field. It opened checked and the click cleared it, so 1 here means
  // the cleared state was dropped.
  EXPECT_EQ(dialog.m_f_tableMol, 1);
}

// A host that does not keep the options: OK says so rather than passing them off as stored,
// whether the host lacks the service or its write fails.
TEST_F(CDlgReportOptionsTest, OptionsThatCannotBeStoredAreSaid) {
  for (const bool offered : {false, true}) {
    SCOPED_TRACE(offered ? "the write fails" : "no profile service");
    host.profile.clear();
    host.offered.erase(TARVEL_SERVICE_PROFILE_SET_INT);
    // Returning 0 is how this handler reports a failed write.
    if (offered) host.handlers[TARVEL_SERVICE_PROFILE_SET_INT] = [](std::intptr_t, std::intptr_t) { return 0; };
    std::vector<QString> said;
    platform::ScopedSeams seams;
    platform::Seams().execModal = [](QDialog& d) {
      d.show();
      ClickOk(d);
      return d.result();
    };
    // Answers in place of a real message box, which would wait for a person.
    platform::Seams().messageBox = [&](QWidget*, const QString& text, const QString&, QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons) {
      EXPECT_EQ(icon, QMessageBox::Warning);
      said.push_back(text);
      return static_cast<int>(QMessageBox::Ok);
    };
    CDlgReportOptions dialog;
    // The dialog still ends with OK; the failure shows only in the message.
    EXPECT_EQ(dialog.DoModal(), platform::kIdOk);
    // Comparing the whole list also requires a single message, not one for each option that
    // failed.
    EXPECT_EQ(said, std::vector<QString>{QStringLiteral(
                        "Настройки отчета не удалось сохранить в настройках Тарвел. Отчет будет построен с прежними "
                        "настройками.")});
    EXPECT_TRUE(host.profile.empty());
  }
}

}  // namespace
