// Tests of text conversions and comparison, language abbreviations, the public documents folder.
#include <gtest/gtest.h>

#include "platform/Language.h"
#include "platform/Paths.h"
#include "platform/Text.h"

using namespace platform;

TEST(Text, CaseInsensitiveComparisonFoldsCyrillicAndLatin) {
  EXPECT_TRUE(EqualsNoCase(u"Бензол", u"БЕНЗОЛ"));
  EXPECT_TRUE(EqualsNoCase(u"бензол", u"БЕНЗОЛ"));
  EXPECT_TRUE(EqualsNoCase(u"n-Hexane", u"N-HEXANE"));
  EXPECT_TRUE(EqualsNoCase(u"Ёлка", u"ёЛКА"));
  EXPECT_FALSE(EqualsNoCase(u"Бензол ", u"Бензол"));
  EXPECT_FALSE(EqualsNoCase(u"Бензол", u"Толуол"));
  // Full folding: ß folds to "ss".
  EXPECT_TRUE(EqualsNoCase(u"Straße", u"STRASSE"));
  EXPECT_EQ(FoldCase(u"Бензол"), FoldCase(u"БЕНЗОЛ"));
  EXPECT_NE(FoldCase(u"Бензол "), FoldCase(u"Бензол"));
}

TEST(Text, Utf8RoundTripAndInvalidInput) {
  std::u16string text = u"Изопарафины C7 ° №";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(FromUtf8("\xff" "a"), std::u16string(u"\uFFFDa"));
  EXPECT_EQ(ToUtf8(u""), "");
}

TEST(Text, Cp1251BothWays) {
  std::string bytes;
  ASSERT_TRUE(ToCp1251(u"Парафины;°№", bytes));
  EXPECT_EQ(bytes, "\xcf\xe0\xf0\xe0\xf4\xe8\xed\xfb;\xb0\xb9");
  EXPECT_EQ(FromCp1251(bytes), u"Парафины;°№");
  // Every byte decodes to something, and no character outside the code page encodes.
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(FromCp1251(all).size(), 256u);
  std::string back;
  ASSERT_TRUE(ToCp1251(FromCp1251(all), back));
  EXPECT_EQ(back, all);
  EXPECT_FALSE(ToCp1251(u"漢字", bytes));
  EXPECT_FALSE(ToCp1251(u"€ ok \u0100", bytes));
}

// Outside text in a message: controls and ill-formed bytes escaped, everything else as it was.
TEST(Text, EscapeControlsKeepsTextAndDisarmsControls) {
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"АИ-92, партия 2417 C:\\data", "АИ-92, партия 2417 C:\\data"},
      {"a\nb\r\tc", "a\\nb\\r\\tc"},
      {"\x1b[2J\x07\x7f", "\\x1b[2J\\x07\\x7f"},
      {std::string_view("nul\0end", 7), "nul\\x00end"},
      {"\xc2\x9b" "1m \xe2\x80\xa8", "\\u009b1m \\u2028"},  // C1 and the line separator, as UTF-8
      {"\xff\xc0\xafok\xe2\x82", "\\xff\\xc0\\xafok\\xe2\\x82"},      // ill-formed, overlong, cut short
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                                  // a surrogate is no UTF-8
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},                              // beyond the BMP stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in));
    EXPECT_EQ(EscapeControls(c.in), c.out);
    std::u16string wide;
    if (FromWellFormedUtf8(c.in, wide)) {
      EXPECT_EQ(ToUtf8(EscapeControls(wide)), c.out);
    }
  }
  EXPECT_EQ(EscapeControls(std::u16string_view(u"a\xd800" u"b")), u"a\\ud800b");  // a surrogate without its partner
}

TEST(Language, AbbreviationTable) {
  EXPECT_EQ(LanguageAbbreviation(1033), u"ENU");
  EXPECT_EQ(LanguageAbbreviation(1049), u"RUS");
  EXPECT_EQ(LanguageAbbreviation(2057), u"ENG");
  EXPECT_EQ(LanguageAbbreviation(1058), u"UKR");
  EXPECT_EQ(LanguageAbbreviation(1), u"");
  EXPECT_TRUE(IsLanguageAbbreviation(u"ENU"));
  EXPECT_FALSE(IsLanguageAbbreviation(u"enu"));
  EXPECT_FALSE(IsLanguageAbbreviation(u""));
}

TEST(Paths, PublicDocumentsFolderFollowsTheEnvironment) {
  setenv("TARVEL_PUBLIC_DOCUMENTS", "/tmp/pubdocs", 1);
  EXPECT_EQ(PublicDocumentsFolder(), std::filesystem::path("/tmp/pubdocs"));
  EXPECT_EQ(ZelvatDataFolder(), std::filesystem::path("/tmp/pubdocs/Tarvel4/zelvat"));
  setenv("TARVEL_PUBLIC_DOCUMENTS", "", 1);
  EXPECT_EQ(PublicDocumentsFolder(), std::filesystem::path("/home/Public/Documents"));
  unsetenv("TARVEL_PUBLIC_DOCUMENTS");
  EXPECT_EQ(PublicDocumentsFolder(), std::filesystem::path("/home/Public/Documents"));
}
