// Dialogs made from the resource templates: layout in dialog units, the two languages, the
// data exchange with its prompt for integers, and modal dialogs run through the UI seams.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdint>

#include "UiTestSupport.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/TemplateDialog.h"
#include "platform/ui/UiSeams.h"
#include "res/ResourceModule.h"

using platform::kIdCancel;
using platform::kIdOk;

namespace {

// Checks dialogs built from resource templates, from the raw tables up to modal runs. The first
// test compares the Russian and English tables entry by entry. The others create small dialogs,
// whose DoDataExchange ties members to control ids, and check geometry, texts and the values that
// pass either way. Message boxes and modal loops are answered through the UI seams, which are
// replaced for the length of one case. English texts apply while an EnglishResources object lives.
const int kAllDialogs[] = {103, 110, 112, 115, 117, 118, 120, 417, 1020};

// Searches the table it is handed and not the current module, so two languages can be looked at
// side by side. Returns null when the id is absent.
const res::DialogTemplate* Find(const res::ResourceTables& t, int id) {
  for (std::size_t i = 0; i < t.dialogCount; ++i)
    if (t.dialogs[i].id == id) return &t.dialogs[i];
  return nullptr;
}

// The device number of the main window's template, exchanged as an integer.
class DeviceDialog : public platform::TemplateDialog {
 public:
  DeviceDialog() : TemplateDialog(417) {}
  // The value expected in the field at creation, and still expected in the member after input that
  // is refused.
  std::int32_t m_nDevice = 5;

 protected:
  // One function serves both directions: member to control on creation and UpdateData(false),
  // control to member on UpdateData(true).
  void DoDataExchange(platform::DataExchange& dx) override { dx.Text(1014, m_nDevice); }
};

// The report options' check boxes and the base choice's radio group.
class OptionsDialog : public platform::TemplateDialog {
 public:
  OptionsDialog() : TemplateDialog(1020) {}
  // The two start differently: 1030 must appear checked when the dialog opens, while 1037 starts
  // clear so that a click on it sets it.
  std::int32_t m_f_files = 1;
  std::int32_t m_f_msgs = 0;

 protected:
  void DoDataExchange(platform::DataExchange& dx) override {
    dx.Check(1030, m_f_files);
    dx.Check(1037, m_f_msgs);
  }
};

class BaseDialog : public platform::TemplateDialog {
 public:
  BaseDialog() : TemplateDialog(115) {}
  std::int32_t m_nBase = 1;

 protected:
  // Names the first button of the group. The member holds the position within it: 0 for 1022, 1
  // for 1023, and -1 when none is chosen.
  void DoDataExchange(platform::DataExchange& dx) override { dx.Radio(1022, m_nBase); }
};

}  // namespace

TEST(TemplateDialog, BothLanguagesCarryEveryDialogWithOneLayout) {
  uitest::EnglishResources english;
  const res::ResourceTables& ru = res::OwnTables();
  const res::ResourceTables& en = *english.Tables();
  for (int id : kAllDialogs) {
    const res::DialogTemplate* r = Find(ru, id);
    const res::DialogTemplate* e = Find(en, id);
    ASSERT_NE(r, nullptr) << id;
    ASSERT_NE(e, nullptr) << id;
    EXPECT_EQ(r->style, e->style) << id;
    EXPECT_EQ(r->cx, e->cx) << id;
    EXPECT_EQ(r->cy, e->cy) << id;
    // Captions and texts differ between languages, so only their presence is compared, here and
    // for the controls.
    EXPECT_EQ((r->caption == nullptr), (e->caption == nullptr)) << id;
    // Must stop the test on a mismatch, because the loop below indexes both control arrays with
    // one counter.
    ASSERT_EQ(r->controlCount, e->controlCount) << id;
    for (std::size_t i = 0; i < r->controlCount; ++i) {
      const res::ControlTemplate& a = r->controls[i];
      const res::ControlTemplate& b = e->controls[i];
      EXPECT_EQ(a.id, b.id) << id << "/" << i;
      EXPECT_EQ(a.kind, b.kind) << id << "/" << a.id;
      EXPECT_EQ(a.style, b.style) << id << "/" << a.id;
      EXPECT_EQ(QRect(a.x, a.y, a.cx, a.cy), QRect(b.x, b.y, b.cx, b.cy)) << id << "/" << a.id;
      EXPECT_EQ((a.text == nullptr), (b.text == nullptr)) << id << "/" << a.id;
    }
  }
}

TEST(TemplateDialog, ControlsSitAtTheirTemplateRectangles) {
  DeviceDialog dialog;
  ASSERT_TRUE(dialog.Create(nullptr));
  const res::DialogTemplate* t = res::FindDialog(417);
  const platform::DialogUnits& u = dialog.Units();
  EXPECT_GT(u.charWidth, 3);
  EXPECT_GT(u.charHeight, 8);
  // The template's size in dialog units is turned into pixels with the units of the dialog's own
  // font, so the check does not depend on a fixed pixel size.
  EXPECT_EQ(dialog.Window()->size(), QSize(u.X(765), u.Y(389)));
  EXPECT_EQ(dialog.Window()->windowTitle(), QStringLiteral("Расчёт 417: Детальный углеводородный анализ бензинов"));
  for (std::size_t i = 0; i < t->controlCount; ++i) {
    const res::ControlTemplate& c = t->controls[i];
    QWidget* w = dialog.GetDlgItem(c.id);
    ASSERT_NE(w, nullptr) << c.id;
    QRect expected = u.Rect(c.x, c.y, c.cx, c.cy);
    if (c.kind == res::ControlKind::Static) {
      // A one-line label may be widened so that its text is not cut.
      EXPECT_EQ(w->geometry().topLeft(), expected.topLeft()) << c.id;
      EXPECT_GE(w->geometry().width(), expected.width()) << c.id;
      EXPECT_GE(w->geometry().width(), w->sizeHint().width()) << c.id;
    } else {
      EXPECT_EQ(w->geometry(), expected) << c.id;
    }
  }
  EXPECT_EQ(dialog.GetDlgItemText(1015), QStringLiteral("Добавить"));
  EXPECT_EQ(dialog.GetDlgItemText(1020), QStringLiteral("Настройки\nотчета"));
  // A multi-line button too narrow for its text breaks it at a blank.
  EXPECT_TRUE(dialog.GetDlgItemText(1019).contains(QLatin1Char('\n')));
  EXPECT_EQ(dialog.GetDlgItemText(1019).simplified(), QStringLiteral("Открыть в ПО Тарвел"));
  // The window is deleted from outside, as a parent would do it. The dialog has to notice and
  // answer null for its controls from then on.
  delete dialog.Window();
  EXPECT_FALSE(dialog.HasWindow());
  EXPECT_EQ(dialog.GetDlgItem(1015), nullptr);
}

TEST(TemplateDialog, IntegerFieldsPromptForAWholeNumber) {
  struct Case {
    const char* typed;
    bool valid;
    std::int32_t value;
  };
  // Blanks around the number are accepted. Letters, an empty field, a fraction and 99999999999,
  // which is beyond the 32-bit limit of 2147483647, are refused and leave the member at 5.
  const Case cases[] = {{"42", true, 42},    {"  -7 ", true, -7}, {"12a", false, 5}, {"", false, 5},
                        {"1.5", false, 5},   {"99999999999", false, 5}};
  for (bool englishUi : {false, true}) {
    // Held by pointer so that it can be present in the second pass only, and lives through that
    // whole pass.
    std::unique_ptr<uitest::EnglishResources> english;
    if (englishUi) english = std::make_unique<uitest::EnglishResources>();
    for (const Case& c : cases) {
      platform::ScopedSeams seams;
      QStringList prompts;
      // Records the prompt and answers OK, so no real box waits for a person.
      platform::Seams().messageBox = [&](QWidget*, const QString& text, const QString&, QMessageBox::Icon,
                                         QMessageBox::StandardButtons) {
        prompts << text;
        return static_cast<int>(QMessageBox::Ok);
      };
      DeviceDialog dialog;
      ASSERT_TRUE(dialog.Create(nullptr));
      EXPECT_EQ(dialog.GetDlgItemText(1014), QStringLiteral("5")) << "the member went into the field";
      auto* edit = dialog.Item<QLineEdit>(1014);
      ASSERT_NE(edit, nullptr);
      // The field already holds the 5 from the member; without this the typed text would be mixed
      // with it.
      edit->clear();
      uitest::Type(edit, QString::fromUtf8(c.typed));
      EXPECT_EQ(dialog.UpdateData(true), c.valid) << c.typed;
      EXPECT_EQ(dialog.m_nDevice, c.value) << c.typed;
      if (c.valid) {
        EXPECT_TRUE(prompts.isEmpty()) << c.typed;
      } else {
        // Comparing the whole list also proves that a refused value prompts exactly once.
        EXPECT_EQ(prompts, QStringList{englishUi ? QStringLiteral("Please enter an integer.")
                                                 : QStringLiteral("Введите целое число.")})
            << c.typed;
      }
    }
  }
}

TEST(TemplateDialog, ModalDialogsEndWithTheirButtonsAndKeys) {
  struct Case {
    const char* what;
    std::function<void(QDialog&)> act;
    int result;
    std::int32_t msgs;  // what the member holds afterwards
  };
  // Makes an action that finds a button by its id, since controls carry their id as object name.
  auto click = [](int id) {
    return [id](QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>(QString::number(id)), Qt::LeftButton); };
  };
  // Changes the check box before ending the dialog. That makes the outcomes distinguishable:
  // accepting stores 1 in m_f_msgs, while cancelling leaves the 0 it had.
  auto toggleMessagesThen = [](std::function<void(QDialog&)> then) {
    return [then](QDialog& d) {
      QTest::mouseClick(d.findChild<QCheckBox*>(QStringLiteral("1037")), Qt::LeftButton);
      then(d);
    };
  };
  const Case cases[] = {
      {"OK", toggleMessagesThen(click(kIdOk)), kIdOk, 1},
      {"Cancel", toggleMessagesThen(click(kIdCancel)), kIdCancel, 0},
      {"Escape", toggleMessagesThen([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }), kIdCancel, 0},
      {"Enter", toggleMessagesThen([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }), kIdOk, 1},
      {"close box", [](QDialog& d) { d.close(); }, kIdCancel, 0},
  };
  for (const Case& c : cases) {
    platform::ScopedSeams seams;
    bool checkedAtStart = false;
    // Takes the place of the modal loop: shows the dialog, acts at once and returns the result the
    // button or key left. The check box is read before acting, to see what the member put there.
    platform::Seams().execModal = [&](QDialog& d) {
      checkedAtStart = d.findChild<QCheckBox*>(QStringLiteral("1030"))->isChecked();
      d.show();
      c.act(d);
      return d.result();
    };
    OptionsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), c.result) << c.what;
    EXPECT_TRUE(checkedAtStart) << c.what;
    EXPECT_EQ(dialog.m_f_msgs, c.msgs) << c.what;
    EXPECT_FALSE(dialog.HasWindow()) << c.what << ": the window goes when the dialog ends";
  }
}

TEST(TemplateDialog, RadioGroupExchange) {
  BaseDialog dialog;
  ASSERT_TRUE(dialog.Create(nullptr));
  auto* gost = dialog.Item<QRadioButton>(1022);
  auto* astm = dialog.Item<QRadioButton>(1023);
  ASSERT_TRUE(gost && astm);
  // The member starts at 1, so the second button is the checked one.
  EXPECT_FALSE(gost->isChecked());
  EXPECT_TRUE(astm->isChecked());
  QTest::mouseClick(gost, Qt::LeftButton);
  EXPECT_FALSE(astm->isChecked());
  ASSERT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.m_nBase, 0);
  // Qt's radio buttons are exclusive by default and the checked one cannot simply be unchecked, so
  // showing "none chosen" is a case of its own. Reading back must give -1 again and not 0.
  dialog.m_nBase = -1;
  dialog.UpdateData(false);
  EXPECT_FALSE(gost->isChecked());
  EXPECT_FALSE(astm->isChecked());
  ASSERT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.m_nBase, -1);
  delete dialog.Window();
}

TEST(TemplateDialog, TextsComeFromTheCurrentResourceModule) {
  // In force before the dialog is created, so that its caption and button texts are taken from the
  // English tables.
  uitest::EnglishResources english;
  BaseDialog dialog;
  ASSERT_TRUE(dialog.Create(nullptr));
  EXPECT_EQ(dialog.Window()->windowTitle(), QStringLiteral("Analysis settings"));
  EXPECT_EQ(dialog.GetDlgItemText(1022), QStringLiteral("GOST 52714-2007"));
  delete dialog.Window();
}
