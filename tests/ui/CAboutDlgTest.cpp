// The about box and the version reader, with the module's own resources, the English
// satellite's, and a version block in no accepted language.
#include <gtest/gtest.h>

#include <QLabel>

#include "MainWindowTestSupport.h"
#include "platform/ui/UiSeams.h"
#include "res/ResourceModule.h"
#include "ui/CAboutDlg.h"
#include "ui/VersionInfo.h"

using namespace mwtest;

namespace {

// The module's own tables with a version block whose only translation is German.
class GermanVersionOnly {
 public:
  // Only the version block is replaced, so the dialog's other texts still come from the module's
  // own tables. m_tables points into this same object and is itself made current by address, so
  // the object must stay where it is and live as long as anything reads the tables.
  GermanVersionOnly() : m_tables(res::OwnTables()) {
    m_tables.version = &m_version;
    res::SetCurrent(&m_tables);
  }
  ~GermanVersionOnly() { res::SetCurrent(nullptr); }

 private:
  // 0x0407 is German and 0x04b0 the Unicode code page, 1200; the string table's key below is the
  // same pair written as eight hex digits, and the two must agree.
  static constexpr res::VersionTranslation kGerman[] = {{0x0407, 0x04b0}};
  static constexpr res::VersionStringTable kTable[] = {
      {u"040704b0", {u"Firma", u"Beschreibung", u"1.0", u"zelvat", u"(c)", u"zelvat.so", u"zelvat", u"1.0"}}};
  res::VersionResource m_version{kGerman, 1, kTable, 1};
  res::ResourceTables m_tables;
};

struct AboutTexts {
  QString caption, company, product, versionLabel, version, copyright, description;
  QSize picture;
};

AboutTexts OpenAbout() {
  platform::ScopedSeams keep;
  AboutTexts shown;
  // The replacement runs inside DoModal, while the dialog still exists, and takes the place of a
  // loop that would wait for a person. The texts are copied out before OK is clicked, and the
  // returned result is what DoModal is checked against below.
  platform::Seams().execModal = [&](QDialog& d) {
    auto text = [&](int id) {
      auto* label = Control<QLabel>(&d, id);
      return label ? label->text() : QStringLiteral("<none>");
    };
    shown = {d.windowTitle(), text(CAboutDlg::kIdCompany), text(CAboutDlg::kIdProduct), text(1003),
             text(CAboutDlg::kIdVersion), text(CAboutDlg::kIdCopyright), text(CAboutDlg::kIdDescription), QSize()};
    // Without a picture control the size stays QSize(), which is -1 by -1 and so fails the
    // comparison with 80 by 80.
    if (auto* picture = Control<QLabel>(&d, CAboutDlg::kIdPicture)) shown.picture = picture->pixmap().size();
    Click(&d, platform::kIdOk);
    return d.result();
  };
  CAboutDlg about;
  EXPECT_EQ(about.DoModal(), platform::kIdOk);
  return shown;
}

TEST(AboutBox, ShowsTheModulesOwnVersionInformation) {
  AboutTexts shown = OpenAbout();
  EXPECT_EQ(shown.caption, QStringLiteral("О плагине"));
  EXPECT_EQ(shown.product, QStringLiteral("zelvat"));
  EXPECT_EQ(shown.version, QStringLiteral("1.0.1.0"));
  EXPECT_EQ(shown.versionLabel, QStringLiteral("Версия:"));
  EXPECT_EQ(shown.description, QStringLiteral("Детальный углеводородный анализ бензинов по ГОСТ Р 52714-2018."));
  EXPECT_EQ(shown.company, QStringLiteral("ООО «Кероген Лабс»"));
  EXPECT_TRUE(shown.copyright.startsWith(QStringLiteral("©"))) << shown.copyright.toStdString();
  EXPECT_EQ(shown.picture, QSize(80, 80));
}

TEST(AboutBox, WithTheSatelliteLoadedShowsItsTexts) {
  Satellite english;
  AboutTexts shown = OpenAbout();
  EXPECT_EQ(shown.caption, QStringLiteral("About the plug-in"));
  EXPECT_EQ(shown.description, QStringLiteral("Detailed hydrocarbon analysis of gasolines by GOST R 52714-2018."));
  EXPECT_EQ(shown.company, QStringLiteral("Kerogen Labs LLC"));
  EXPECT_EQ(shown.version, QStringLiteral("1.0.1.0"));
}

TEST(AboutBox, AVersionBlockInNoAcceptedLanguageLeavesTheFiveTextsEmpty) {
  GermanVersionOnly german;
  AboutTexts shown = OpenAbout();
  EXPECT_EQ(shown.caption, QStringLiteral("О плагине"));
  // These five come from the version block; the caption and the "Версия:" label do not, and so
  // they keep their Russian text.
  for (const QString& text : {shown.company, shown.product, shown.version, shown.copyright, shown.description})
    EXPECT_TRUE(text.isEmpty()) << text.toStdString();
  EXPECT_EQ(shown.versionLabel, QStringLiteral("Версия:"));
}

// Readers alive at each step: one, two with `second`, one after the reset, two with `third`, none
// at the closing brace. The German tables are current from `second` on, yet the texts read by
// `first` stay, because the number never reaches zero inside that block.
TEST(VersionInfoReader, ReadsWhenTheFirstReaderComesAndKeepsTheTextsWhileAnyLives) {
  auto first = std::make_unique<VersionInfo>();
  EXPECT_EQ(first->Get(VersionInfo::ProductName), u"zelvat");
  EXPECT_EQ(first->Get(VersionInfo::OriginalFilename), u"zelvat.so");
  {
    GermanVersionOnly german;
    VersionInfo second;  // not the first: the texts stay as read
    EXPECT_EQ(second.Get(VersionInfo::FileVersion), u"1.0.1.0");
    first.reset();
    VersionInfo third;  // still not the first
    EXPECT_EQ(third.Get(VersionInfo::InternalName), u"zelvat");
  }
  {
    GermanVersionOnly german;
    VersionInfo fresh;  // the first again: read anew
    EXPECT_TRUE(fresh.Get(VersionInfo::ProductName).empty());
  }
  // Both `fresh` and the German tables are gone by now, so this reader is again the first and
  // finds the module's own block.
  VersionInfo again;
  EXPECT_EQ(again.Get(VersionInfo::ProductVersion), u"1.0.1.0");
  EXPECT_EQ(std::u16string(VersionInfo::Name(VersionInfo::LegalCopyright)), u"LegalCopyright");
}

}  // namespace
