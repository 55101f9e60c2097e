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
