// The component library: loading a base file, saving it back, and finding components by name.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "BaseFixture.h"
#include "ModuleLoader.h"
#include "components/CComponentLibrary.h"
#include "platform/FileError.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::u16string> kGroupNames{u"",        u"Парафины", u"Изопарафины", u"Ароматика",
                                              u"Нафтены", u"Олефины",  u"Оксигенаты"};

class LibraryTest : public ::testing::Test {
 protected:
  fs::path Base(const std::string& name, const std::string& utf8Lines) {
    fs::path file = dir / name;
    PutBytes(file, BaseHeader() + Cp1251(utf8Lines));
    return file;
  }
  TempDir dir;
  CComponentLibrary library;
};

TEST_F(LibraryTest, LoadReadsEveryColumnByTheParsingRules) {
  fs::path file = Base("b.csv",
                       "Пропан;Propane;3;Парафины;300;1.0268;0.5005;-42.1;44.097;112.5;97.1;1290\r\n"
                       "н-Бутан;n-Butane; +4x;парафины;1,5;.5;-2e-3;1e400;abc;;  7;-0\r\n"
                       "Гептан;;C7;ОКСИГЕНАТЫ;;;;;;;;\r\n"
                       "Прочее;;-7;Нечто;;;;;;;;\r\n"
                       "Пустая группа;;7;;;;;;;;;\r\n");
  ASSERT_TRUE(library.LoadBase(file));
  EXPECT_EQ(library.m_groupNames, kGroupNames);
  EXPECT_EQ(library.GroupNames(), kGroupNames);
  ASSERT_EQ(library.m_components.size(), 5u);

  const Component& propane = library.m_components[0];
  EXPECT_EQ(propane.id, 1);
  EXPECT_EQ(propane.name, u"Пропан");
  EXPECT_EQ(propane.extraName, u"Propane");
  EXPECT_EQ(propane.carbonNumber, 3);
  EXPECT_EQ(propane.groupName, u"Парафины");
  EXPECT_EQ(propane.group, 1);
  EXPECT_DOUBLE_EQ(propane.index, 300);
  EXPECT_DOUBLE_EQ(propane.responseFactor, 1.0268);
  EXPECT_DOUBLE_EQ(propane.density, 0.5005);
  EXPECT_DOUBLE_EQ(propane.boilingPoint, -42.1);
  EXPECT_DOUBLE_EQ(propane.molarMass, 44.097);
  EXPECT_DOUBLE_EQ(propane.octaneResearch, 112.5);
  EXPECT_DOUBLE_EQ(propane.octaneMotor, 97.1);
  EXPECT_DOUBLE_EQ(propane.vapourPressure, 1290);

  const Component& butane = library.m_components[1];
  EXPECT_EQ(butane.id, 2);
  EXPECT_EQ(butane.carbonNumber, 4);  // leading blank and sign accepted, stops at "x"
  EXPECT_EQ(butane.groupName, u"парафины");
  EXPECT_EQ(butane.group, 1);             // compared without regard to case
  EXPECT_DOUBLE_EQ(butane.index, 1);      // a comma ends the number
  EXPECT_DOUBLE_EQ(butane.responseFactor, 0.5);
  EXPECT_DOUBLE_EQ(butane.density, -0.002);
  EXPECT_GT(butane.boilingPoint, 1e300);  // too large stays finite
  EXPECT_DOUBLE_EQ(butane.molarMass, 0);  // no number
  EXPECT_DOUBLE_EQ(butane.octaneResearch, 0);
  EXPECT_DOUBLE_EQ(butane.octaneMotor, 7);

  EXPECT_EQ(library.m_components[2].carbonNumber, 0);  // "C7"
  EXPECT_EQ(library.m_components[2].group, 6);
  EXPECT_EQ(library.m_components[3].carbonNumber, -7);
  EXPECT_EQ(library.m_components[3].group, 0);
  EXPECT_EQ(library.m_components[4].group, 0);  // an empty group field
  EXPECT_EQ(library.m_components[4].id, 5);
}

TEST_F(LibraryTest, LastLineWithoutCrLfIsIgnored) {
  fs::path file = dir / "b.csv";
  PutBytes(file, BaseHeader() + Cp1251("A;;1;;;;;;;;;\r\nB;;2;;;;;;;;;"));
  ASSERT_TRUE(library.LoadBase(file));
  ASSERT_EQ(library.m_components.size(), 1u);
  EXPECT_EQ(library.m_components[0].name, u"A");
}

// Files whose data rows do not each offer 12 cells at their place change no record, and the
// library then refuses to write its records into such a file.
TEST_F(LibraryTest, FilesThatAreNoBaseTableChangeNothing) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"ragged", BaseHeader() + "A;;1;;;;;;;;\r\n"},
      {"field over 198 bytes", BaseHeader() + "A;" + std::string(199, 'x') + ";1;;;;;;;;;\r\n"},
      {"data of 11 columns", "a;b;c;d;e;f;g;h;i;j;k\r\nA;;1;;;;;;;;\r\n"},
      {"blank line", BaseHeader() + "\r\nA;;1;;;;;;;;;\r\n"},
      {"blank last line", BaseHeader() + "A;;1;;;;;;;;;\r\n\r\n"},
  };
  fs::path good = Base("good.csv", "Пропан;;3;Парафины;;;;;;;;\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CComponentLibrary lib;
    ASSERT_TRUE(lib.LoadBase(good));
    fs::path bad = dir / "bad.csv";
    PutBytes(bad, c.bytes);
    EXPECT_FALSE(lib.LoadBase(bad));
    ASSERT_EQ(lib.m_components.size(), 1u);
    EXPECT_EQ(lib.m_components[0].name, u"Пропан");
    EXPECT_EQ(lib.m_groupNames, kGroupNames);
    EXPECT_FALSE(lib.HasBaseTable());
    EXPECT_THROW(lib.SaveBase(bad), platform::FileError);
    EXPECT_EQ(GetBytes(bad), c.bytes);
  }
}

TEST_F(LibraryTest, AMissingFileRaisesAndChangesNothing) {
  ASSERT_TRUE(library.LoadBase(Base("b.csv", "A;;1;;;;;;;;;\r\n")));
  EXPECT_THROW(library.LoadBase(dir / "missing.csv"), platform::FileError);
  ASSERT_EQ(library.m_components.size(), 1u);
  EXPECT_TRUE(library.HasBaseTable());
}

TEST_F(LibraryTest, AnEmptyFileGivesAnEmptyLibraryThatIsNotSaved) {
  ASSERT_TRUE(library.LoadBase(Base("b.csv", "A;;1;;;;;;;;;\r\n")));
  PutBytes(dir / "empty.csv", "");
  EXPECT_TRUE(library.LoadBase(dir / "empty.csv"));
  EXPECT_TRUE(library.m_components.empty());
  EXPECT_EQ(library.m_groupNames, kGroupNames);
  // No header, no 12 columns: there is nothing to write records into.
  library.m_components.push_back(Component{});
  EXPECT_THROW(library.SaveBase(dir / "empty.csv"), platform::FileError);
  EXPECT_EQ(GetBytes(dir / "empty.csv"), "");
}

TEST_F(LibraryTest, ALibraryNeverLoadedIsNotSaved) {
  fs::path file = Base("b.csv", "A;;1;;;;;;;;;\r\n");
  library.m_components.push_back(Component{});
  EXPECT_THROW(library.SaveBase(file), platform::FileError);
  EXPECT_EQ(GetBytes(file), BaseHeader() + "A;;1;;;;;;;;;\r\n");
}

// Into another file, so that the records are written: each real as "%g" when that is exact,
// else with the digits it needs; integers, group texts and "-0" as they were.
TEST_F(LibraryTest, SaveWritesEachRealWithTheDigitsItNeeds) {
  fs::path file = Base("b.csv",
                       "Пропан;Propane;3;парафины;300;1.0268;0.5950;-42.1;44.097;112.5;97.1;1290\r\n"
                       "X;;C7;Нечто;1234567.89;0.00001234;1e-4;-0;123456789;1,5;3.14159265;0.1\r\n");
  ASSERT_TRUE(library.LoadBase(file));
  fs::path copy = dir / "copy.csv";
  fs::copy_file(file, copy);
  library.SaveBase(copy);
  EXPECT_EQ(GetBytes(copy), BaseHeader() + Cp1251("Пропан;Propane;3;парафины;300;1.0268;0.595;-42.1;44.097;112.5;97.1;1290\r\n"
                                                  "X;;0;Нечто;1234567.89;1.234e-05;0.0001;-0;123456789;1;3.14159265;0.1\r\n"));
  // What was saved loads to the same records and saves again to the same bytes.
  const std::string once = GetBytes(copy);
  CComponentLibrary again;
  ASSERT_TRUE(again.LoadBase(copy));
  for (size_t k = 0; k < library.m_components.size(); ++k) {
    const Component& a = library.m_components[k];
    const Component& b = again.m_components[k];
    EXPECT_EQ(std::tie(a.index, a.responseFactor, a.density, a.boilingPoint, a.molarMass, a.octaneResearch,
                       a.octaneMotor, a.vapourPressure),
              std::tie(b.index, b.responseFactor, b.density, b.boilingPoint, b.molarMass, b.octaneResearch,
                       b.octaneMotor, b.vapourPressure));
  }
  fs::path third = dir / "third.csv";
  fs::copy_file(file, third);
  again.SaveBase(third);
  EXPECT_EQ(GetBytes(third), once);
}

// A real typed with more than six significant digits keeps every one of them through any number
// of saves and loads, and so does any double, down to the last bit.
TEST_F(LibraryTest, SavesLoseNoPrecision) {
  fs::path file = Base("b.csv", "A;;1;;0;0;0;0;0;0;0;0\r\n");
  ASSERT_TRUE(library.LoadBase(file));
  const double values[] = {1.023456,      0.1 + 0.2,         std::nextafter(1.0, 2.0), 1.0 / 3, -123456.7,
                           1234567,       6.02214076e23,     1e-300,                   5e-324,  2.2250738585072014e-308,
                           -0.0,          0.500512345,       1e21,                     1.7976931348623157e308};
  for (double value : values) {
    SCOPED_TRACE(value);
    Component& c = library.m_components[0];
    c.index = c.responseFactor = c.density = c.boilingPoint = value;
    c.molarMass = c.octaneResearch = c.octaneMotor = c.vapourPressure = -value;
    library.SaveBase(file);
    for (int reload = 0; reload < 2; ++reload) {
      CComponentLibrary read;
      ASSERT_TRUE(read.LoadBase(file));
      const Component& r = read.m_components[0];
      for (double got : {r.index, r.responseFactor, r.density, r.boilingPoint})
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(value));
      for (double got : {r.molarMass, r.octaneResearch, r.octaneMotor, r.vapourPressure})
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(-value));
      read.m_components[0].name = u"B";  // changed, so that the next save writes
      read.SaveBase(file);
      read.m_components[0].name = u"A";
      read.SaveBase(file);
    }
  }
  // The value a user typed, as the editor's grid shows it with "%g".
  library.m_components[0].responseFactor = 1.023456;
  library.SaveBase(file);
  EXPECT_NE(GetBytes(file).find(";1.023456;"), std::string::npos);
}

// Records that match the file they were read from or last written to are not written again:
// a laboratory's controlled file keeps its bytes and its modification time. Texts the loader
// reads to the very numbers in the records ("300.0", "1.02680") stay as they were.
TEST_F(LibraryTest, AnUnchangedLibraryLeavesItsFileUntouched) {
  const std::string lines = "Пропан;Propane;3;ПАРАФИНЫ;300.0;1.02680;0.500512345;-42.1;44.097;112.5;97.1;1290\r\n"
                            "Бутан;;4;Парафины;400;1.023456;0.6;-0.5;58.12;94;89.6;356\r\n";
  fs::path file = Base("b.csv", lines);
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  auto age = [&] { fs::last_write_time(file, old); };
  auto untouched = [&] { return GetBytes(file) == BaseHeader() + Cp1251(lines) && fs::last_write_time(file) == old; };
  age();
  ASSERT_TRUE(library.LoadBase(file));
  library.SaveBase(file);
  EXPECT_TRUE(untouched());

  // The editor renumbers the records and says they changed; the file holds no id.
  for (Component& c : library.m_components) c.id += 10;
  library.Changed();
  library.SaveBase(file);
  EXPECT_TRUE(untouched());
  // The same file under another name of it.
  fs::create_symlink(file, dir / "link.csv");
  library.SaveBase(dir / "link.csv");
  library.SaveBase(dir / "." / "b.csv");
  EXPECT_TRUE(untouched());
  EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));

  // A change is written, with every other value as precise as it was read.
  library.m_components[1].extraName = u"Butane";
  library.SaveBase(file);
  EXPECT_EQ(GetBytes(file),
            BaseHeader() + Cp1251("Пропан;Propane;3;ПАРАФИНЫ;300;1.0268;0.500512345;-42.1;44.097;112.5;97.1;1290\r\n"
                                  "Бутан;Butane;4;Парафины;400;1.023456;0.6;-0.5;58.12;94;89.6;356\r\n"));
  // What was last written is not written again.
  const std::string written = GetBytes(file);
  age();
  library.SaveBase(file);
  EXPECT_EQ(GetBytes(file), written);
  EXPECT_EQ(fs::last_write_time(file), old);
  // Any field the file holds counts as a change.
  library.m_components[0].vapourPressure = std::nextafter(1290.0, 2000.0);
  library.SaveBase(file);
  EXPECT_NE(fs::last_write_time(file), old);
  EXPECT_NE(GetBytes(file).find(";1290.0000000000002\r\n"), std::string::npos);
  // A file the library holds the records of, but that has gone, is still an error to write.
  fs::remove(file);
  EXPECT_THROW(library.SaveBase(file), platform::FileError);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(LibraryTest, FileGrowsAndShrinksWithTheRecords) {
  fs::path file = Base("b.csv", "A;;1;;;;;;;;;\r\nB;;2;;;;;;;;;\r\nC;;3;;;;;;;;;\r\n");
  ASSERT_TRUE(library.LoadBase(file));
  const auto before = fs::file_size(file);

  Component d;
  d.name = u"D";
  d.id = 4;
  library.m_components.push_back(d);
  d.name = u"E";
  library.m_components.push_back(d);
  library.SaveBase(file);
  EXPECT_EQ(GetBytes(file), BaseHeader() + "A;;1;;0;0;0;0;0;0;0;0\r\nB;;2;;0;0;0;0;0;0;0;0\r\nC;;3;;0;0;0;0;0;0;0;0\r\n"
                                           "D;;0;;0;0;0;0;0;0;0;0\r\nE;;0;;0;0;0;0;0;0;0;0\r\n");

  library.m_components.resize(1);
  library.SaveBase(file);
  EXPECT_EQ(GetBytes(file), BaseHeader() + "A;;1;;0;0;0;0;0;0;0;0\r\n");
  EXPECT_LT(fs::file_size(file), before);
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST_F(LibraryTest, ColumnsBeyondTheTwelfthAreKeptAndNewRowsGetThemEmpty) {
  fs::path file = dir / "b.csv";
  PutBytes(file,
           "h0;h1;h2;h3;h4;h5;h6;h7;h8;h9;h10;h11;note;more\r\n"
           "A;;1;;;;;;;;;;first;1\r\n"
           "B;;2;;;;;;;;;;second;2\r\n"
           "surplus;cells;");
  ASSERT_TRUE(library.LoadBase(file));
  ASSERT_EQ(library.m_components.size(), 2u);
  library.m_components[0].name = u"A2";
  library.m_components.push_back(library.m_components[1]);
  library.SaveBase(file);
  EXPECT_EQ(GetBytes(file),
            "h0;h1;h2;h3;h4;h5;h6;h7;h8;h9;h10;h11;note;more\r\n"
            "A2;;1;;0;0;0;0;0;0;0;0;first;1\r\n"
            "B;;2;;0;0;0;0;0;0;0;0;second;2\r\n"
            "B;;2;;0;0;0;0;0;0;0;0;;\r\n");
}

TEST_F(LibraryTest, AnEditThatCannotBeStoredSaysSoAndKeepsTheFile) {
  fs::path file = Base("b.csv", "A;;1;;;;;;;;;\r\n");
  const std::string old = GetBytes(file);
  ASSERT_TRUE(library.LoadBase(file));
  for (const std::u16string& name : {std::u16string(u"a;b"), std::u16string(u"€uro ✓"), std::u16string(300, u'x')}) {
    library.m_components[0].name = name;
    EXPECT_THROW(library.SaveBase(file), platform::FileError);
    EXPECT_EQ(GetBytes(file), old);
  }
  library.m_components[0].name = u"€uro";  // the euro sign has a byte in code page 1251
  library.SaveBase(file);
  EXPECT_NE(GetBytes(file), old);
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// The linear scan the index stands for: the first record in library order.
const Component* ScanByName(const CComponentLibrary& library, std::u16string_view name) {
  for (const auto& c : library.m_components)
    if (platform::EqualsNoCase(c.name, name)) return &c;
  return nullptr;
}

TEST_F(LibraryTest, FindByNameIsTheFirstRecordEqualWithoutRegardToCase) {
  ASSERT_TRUE(library.LoadBase(Base("b.csv",
                                    "Пропан;;3;;;;;;;;;\r\n"
                                    "n-Butane;;4;;;;;;;;;\r\n"
                                    "ПРОПАН;;3;;;;;;;;;\r\n"
                                    "Strasse;;0;;;;;;;;;\r\n"
                                    "Ёлка;;0;;;;;;;;;\r\n"
                                    ";;0;;;;;;;;;\r\n")));
  library.m_components[3].name = u"Straße";  // full case folding: "ß" is "ss"
  library.Changed();
  const std::u16string queries[] = {u"пропан", u"ПРОПАН", u"N-BUTANE", u"n-butane ", u"STRASSE", u"ёЛКА",
                                    u"елка",   u"",       u"нет такого", u"Пропан\u0000"};
  for (const auto& q : queries) EXPECT_EQ(library.FindByName(q), ScanByName(library, q)) << platform::ToUtf8(q);
  EXPECT_EQ(library.FindByName(u"пРоПаН"), &library.m_components[0]);
  EXPECT_EQ(library.FindByName(u"n-butane "), nullptr);  // a trailing blank is part of the name
  EXPECT_EQ(library.FindByName(u"strasse"), &library.m_components[3]);
}

TEST_F(LibraryTest, AStaleIndexNeverAnswers) {
  ASSERT_TRUE(library.LoadBase(Base("b.csv", "A;;1;;;;;;;;;\r\nB;;2;;;;;;;;;\r\nC;;3;;;;;;;;;\r\n")));
  ASSERT_EQ(library.FindByName(u"b"), &library.m_components[1]);

  // Renamed in place, Changed() forgotten: the old name no longer finds the record.
  library.m_components[1].name = u"Z";
  EXPECT_EQ(library.FindByName(u"b"), nullptr);
  EXPECT_EQ(library.FindByName(u"z"), &library.m_components[1]);

  // Growth and shrinkage are noticed by themselves.
  Component d;
  d.name = u"D";
  library.m_components.push_back(d);
  EXPECT_EQ(library.FindByName(u"d"), &library.m_components[3]);
  library.m_components.erase(library.m_components.begin());
  EXPECT_EQ(library.FindByName(u"a"), nullptr);
  EXPECT_EQ(library.FindByName(u"d"), &library.m_components[2]);

  // Records replaced wholesale, same count, Changed() forgotten: a stale hit is not taken.
  std::vector<Component> edited = library.m_components;  // Z, C, D
  edited[0].name = u"Q";
  edited[1].name = u"Z";
  edited[2].name = u"Z";
  library.m_components = edited;
  EXPECT_EQ(library.FindByName(u"z"), &library.m_components[1]);
  EXPECT_EQ(library.FindByName(u"q"), &library.m_components[0]);
  // The editor's way: the same, then Changed().
  edited[1].name = u"C";
  library.m_components = edited;
  library.Changed();
  EXPECT_EQ(library.FindByName(u"z"), &library.m_components[2]);
  EXPECT_EQ(library.FindByName(u"c"), &library.m_components[1]);
  EXPECT_EQ(library.FindByName(u"d"), nullptr);

  // A copy of the library answers from its own records.
  CComponentLibrary copy = library;
  EXPECT_EQ(copy.FindByName(u"q"), &copy.m_components[0]);
}

TEST(DefaultBases, LoadAsTheyShipAndWriteBackByteForByte) {
  struct Shipped {
    const char* file;
    std::size_t components;
  };
  for (const Shipped s : {Shipped{"GASOLINE-GOST.csv", 182}, Shipped{"GASOLINE-ASTM.csv", 215}}) {
    SCOPED_TRACE(s.file);
    const fs::path source = fs::path(ZELVAT_BASES_DIR) / s.file;
    CComponentLibrary library;
    ASSERT_TRUE(library.LoadBase(source));
    EXPECT_FALSE(library.m_table.m_ragged);
    EXPECT_EQ(library.m_table.m_cols, 12u);
    ASSERT_EQ(library.m_components.size(), s.components);
    for (const Component& c : library.m_components) {
      EXPECT_NE(c.group, 0) << platform::ToUtf8(c.name);
      EXPECT_GT(c.carbonNumber, 0) << platform::ToUtf8(c.name);
      EXPECT_GT(c.molarMass, 0) << platform::ToUtf8(c.name);
      EXPECT_EQ(library.FindByName(c.name), &c) << "names are unique";
    }
    TempDir dir;
    fs::copy_file(source, dir / s.file);
    CCsvFile table;
    table.Read(dir / s.file);
    table.Write(dir / s.file);
    EXPECT_EQ(GetBytes(dir / s.file), GetBytes(source));
  }
}

}  // namespace
