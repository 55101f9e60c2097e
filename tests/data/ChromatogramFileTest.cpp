// The chromatogram file reader against files made by the host's writer, whole and damaged.
#include <libxml/parser.h>
#include <sys/stat.h>

#include <limits>
#include <memory>

#include "DataFixture.h"
#include "data/CTarvelFile4.h"
#include "data/SignalScale.h"

namespace {

// Writes chromatogram files with the host's writer or byte by byte, reads them with CTarvelFile4
// and checks the result code and the values. The layout is a 16-byte header, then blocks made of a
// 32-byte header and four-byte samples, then XML at the offset given in the header. Zero means
// success, and -1 to -7 tell where reading stopped. Tests that loop over cases rewrite the
// fixture's one file and use a new reader each time, so nothing carries over. At the end,
// SignalScaleOf is given passports built in memory.
class ChromatogramFileTest : public ::testing::Test {
 protected:
  // Replaces the fixture's one file and reads it into the shared reader, whose fields the test
  // then inspects; the result code is returned for the test to check first.
  std::int32_t ReadBytesAsFile(const std::string& bytes) {
    WriteBytes(file, bytes);
    return chromatogram.Read(Wide(file).c_str());
  }
  // A file with no blocks whose XML section is `xml`.
  std::int32_t ReadXml(const std::string& xml) { return ReadBytesAsFile(WithXml(ChromatogramContent{}, xml)); }

  TempDir dir;
  // Depends on dir being initialised first, so the two declarations must keep this order.
  std::filesystem::path file = dir / "analysis.stg";
  CTarvelFile4 chromatogram;
};

// Gives the fields values that tell them apart, so that a lost or swapped one shows. The second
// column and the second peak are left at their defaults to check that these survive the trip as
// well, and the two entries named "operator" check that repeats are kept.
ChromatogramContent FullContent() {
  ChromatogramContent c;
  c.version = 0;
  Passport& p = c.passport;
  p.assayid = u"6f9619ff-8b86-d011-b42d-00c04fc964ff";
  p.series = u"серия А";
  p.andate = -5;
  p.duration = 150.25;
  // The ampersand, angle brackets and quotation marks need escaping in an XML attribute and have
  // to come back unchanged.
  p.sample = u"АИ-92 <проба> & \"кавычки\"";
  p.method = u"ГОСТ Р 52714";
  p.graduation = true;
  p.date = 1700000123;
  p.defect = false;
  p.mixture = u"смесь";
  ColumnInfo column{2, u"DH", u"марка", 3, 0.25, 100.0, u"He", u"PDMS", 1.5, 4, 0.1, 0.2, 0.5, u"part", u"SN-1"};
  p.columns = {column, ColumnInfo{}};
  p.entries = {{u"operator", u"Оператор", u"Петров"}, {u"place", u"Место", u"Цех 3"}, {u"operator", u"", u"Сидоров"}};
  // Samples are unsigned 32-bit numbers: the last two would turn negative if they were read as
  // signed.
  Channel first = Block(1, {0, 1, 0xFFFFFFFFu, 0x80000000u});
  first.value1 = -1.5;
  first.value2 = 20.0;
  first.table = {{0.1, 0.3, 0.2, 10.5, 4.25, 55.0, u"н-Гексан", true, 2, 6, 0xFFFFFFFFu, 1.0, 2.0, 600.5},
                 PeakTableItem{}};
  // A number of 200 would come out as -56 if its byte were read as signed.
  c.channels = {first, Block(200, {7, 8, 9})};
  return c;
}

TEST_F(ChromatogramFileTest, ReadsEverythingTheWriterWrote) {
  const ChromatogramContent written = FullContent();
  ChromatogramWriter::Write(file, written);
  ASSERT_EQ(chromatogram.Read(Wide(file).c_str()), 0);

  EXPECT_EQ(chromatogram.m_version, 0);
  const Passport& p = chromatogram.m_passport;
  const Passport& w = written.passport;
  // The path is not part of the content; the reader fills it with the name it was given.
  EXPECT_EQ(p.path, Wide(file));
  EXPECT_EQ(p.assayid, w.assayid);
  EXPECT_EQ(p.series, w.series);
  EXPECT_EQ(p.andate, w.andate);
  EXPECT_EQ(p.duration, w.duration);
  EXPECT_EQ(p.sample, w.sample);
  EXPECT_EQ(p.method, w.method);
  EXPECT_EQ(p.graduation, w.graduation);
  EXPECT_EQ(p.date, w.date);
  EXPECT_EQ(p.defect, w.defect);
  EXPECT_EQ(p.mixture, w.mixture);
  ASSERT_EQ(p.columns.size(), 2u);
  const ColumnInfo& c = p.columns[0];
  const ColumnInfo& cw = w.columns[0];
  EXPECT_EQ(std::tie(c.channel, c.name, c.brand, c.type, c.diameter, c.length, c.carrier, c.phase, c.percent, c.unit,
                     c.fraction0, c.fraction1, c.film, c.part, c.serial),
            std::tie(cw.channel, cw.name, cw.brand, cw.type, cw.diameter, cw.length, cw.carrier, cw.phase, cw.percent,
                     cw.unit, cw.fraction0, cw.fraction1, cw.film, cw.part, cw.serial));
  ASSERT_EQ(p.entries.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(p.entries[i].name, w.entries[i].name);
    EXPECT_EQ(p.entries[i].title, w.entries[i].title);
    EXPECT_EQ(p.entries[i].value, w.entries[i].value);
  }

  ASSERT_EQ(chromatogram.m_channels.size(), 2u);
  const Channel& first = chromatogram.m_channels[0];
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.samples, written.channels[0].samples);
  EXPECT_EQ(first.value1, -1.5);
  EXPECT_EQ(first.value2, 20.0);
  ASSERT_EQ(first.table.size(), 2u);
  const PeakTableItem& i = first.table[0];
  const PeakTableItem& iw = written.channels[0].table[0];
  EXPECT_EQ(std::tie(i.front, i.back, i.time, i.area, i.height, i.concent, i.name, i.reference, i.left, i.right, i.flags,
                     i.front_base_height, i.back_base_height, i.index),
            std::tie(iw.front, iw.back, iw.time, iw.area, iw.height, iw.concent, iw.name, iw.reference, iw.left,
                     iw.right, iw.flags, iw.front_base_height, iw.back_base_height, iw.index));
  // A default peak has -1 here, and it must not come back as 0.
  EXPECT_EQ(first.table[1].left, -1);
  EXPECT_EQ(chromatogram.m_channels[1].number, 200);
  EXPECT_EQ(chromatogram.m_channels[1].samples, (std::vector<std::uint32_t>{7, 8, 9}));
}

// The XML section's layout and escapes are what files written earlier hold, byte for byte:
// readers of other programs compare them.
TEST_F(ChromatogramFileTest, XmlSectionKeepsItsLayoutAndEscapes) {
  ChromatogramContent c;
  c.passport.assayid = u"id";
  // The NUL is joined on separately because inside the literal it would end the string when the
  // literal is converted. The writer stops at it, so "cut" must not appear in the XML.
  c.passport.sample = std::u16string(u"a&b<c>d\"e'f\tg\x01h\x13i\n") + u'\0' + u"cut";
  c.passport.duration = 0.1;
  c.passport.entries = {{u"place", u"Место", u"Цех"}};
  Channel channel = Block(1, {});
  // One channel has a peak and the other none, which pins down both forms of the table element:
  // with items, and closed at once.
  channel.table = {PeakTableItem{}};
  channel.table[0].name = u"x";
  c.channels = {channel, Block(2, {})};
  // Tab and newline become numeric references, and other control characters become the visible
  // symbol at U+2400 plus their code, so 0x13 turns into U+2413. The ">" and the apostrophe are
  // left as they are. Indentation grows by one space per level, and a default peak is written in
  // full, zeros included.
  EXPECT_EQ(ChromatogramWriter::Xml(c),
            "<?xml version=\"1.0\"?>\n"
            "<root version=\"4\">\n"
            " <passport version=\"1\">\n"
            "  <assayid value=\"id\" />\n"
            "  <series value=\"\" />\n"
            "  <andate value=\"0\" />\n"
            "  <duration value=\"0.1\" />\n"
            "  <sample value=\"a&amp;b&lt;c>d&quot;e'f&#09;g\u2401h\u2413i&#10;\" />\n"
            "  <method value=\"\" />\n"
            "  <graduation value=\"0\" />\n"
            "  <date value=\"0\" />\n"
            "  <defect value=\"0\" />\n"
            "  <mixture value=\"\" />\n"
            "  <place title=\"Место\" value=\"Цех\" />\n"
            " </passport>\n"
            " <channels version=\"1\">\n"
            "  <channel>\n"
            "   <number value=\"1\" />\n"
            "   <table>\n"
            "    <item>\n"
            "     <front value=\"0\" />\n"
            "     <back value=\"0\" />\n"
            "     <time value=\"0\" />\n"
            "     <area value=\"0\" />\n"
            "     <height value=\"0\" />\n"
            "     <concent value=\"0\" />\n"
            "     <name value=\"x\" />\n"
            "     <reference value=\"0\" />\n"
            "     <left value=\"-1\" />\n"
            "     <right value=\"-1\" />\n"
            "     <flags value=\"0\" />\n"
            "     <front_base_height value=\"0\" />\n"
            "     <back_base_height value=\"0\" />\n"
            "     <index value=\"0\" />\n"
            "    </item>\n"
            "   </table>\n"
            "  </channel>\n"
            "  <channel>\n"
            "   <number value=\"2\" />\n"
            "   <table />\n"
            "  </channel>\n"
            " </channels>\n"
            "</root>\n");
}

// Whatever control characters a passport value holds (a real file's operator name had one), a
// strict XML reader takes the section; a file written before, with such a character as a
// reference, reads as it always did.
TEST_F(ChromatogramFileTest, ControlCharactersKeepTheXmlWellFormed) {
  ChromatogramContent c;
  // Takes in the codes 1 to 31; zero is left out because the writer ends a text there.
  for (char16_t ch = 1; ch < 32; ++ch) c.passport.sample += ch;
  c.passport.entries = {{u"operator", u"Оператор", u"Иванова\x13"}};
  const std::string xml = ChromatogramWriter::Xml(c);
  // Without the recovery option libxml2 gives null for a document that is not well formed, so the
  // pointer itself is the verdict. The smart pointer frees the document with xmlFreeDoc, and
  // XML_PARSE_NONET forbids network access.
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> strict(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR),
      &xmlFreeDoc);
  EXPECT_NE(strict, nullptr) << xml;
  ASSERT_EQ(ReadBytesAsFile(ChromatogramWriter::Bytes(c)), 0);
  EXPECT_EQ(chromatogram.m_passport.entries.at(0).value, u"Иванова\u2413");
  // The sample starts at code 1, so index 7 holds code 8, which comes back as its symbol U+2408.
  // Codes 9 and 10 after it are tab and newline and come back as themselves.
  EXPECT_EQ(chromatogram.m_passport.sample.substr(7, 3), u"\u2408\t\n");

  // The reference is decimal: 19 is 0x13. XML 1.0 does not allow that character, yet the reader
  // accepts it and gives the character itself, not the symbol the writer now uses.
  ASSERT_EQ(ReadXml("<?xml version=\"1.0\"?><root><passport><operator value=\"Иванова&#19;\"/></passport></root>"), 0);
  EXPECT_EQ(chromatogram.m_passport.entries.at(0).value, u"Иванова\x13");
}

struct Damage {
  const char* what;
  std::string bytes;
  std::int32_t result;
};

// Builds the 16-byte file header: three signature bytes, one version byte, four zero bytes and the
// XML offset in eight bytes, lowest first. An offset of 56 becomes 0x38 followed by seven zero
// bytes.
std::string Header(const char* signature, std::uint8_t version, std::uint64_t xmlOffset) {
  std::string h(signature, 3);
  h.push_back(static_cast<char>(version));
  h.append(4, '\0');
  for (int i = 0; i < 8; ++i) h.push_back(static_cast<char>((xmlOffset >> (8 * i)) & 0xFF));
  return h;
}

// Builds a 32-byte block header: 24 bytes that are zero except for the channel number 1 in the
// first, then the sample count in eight bytes, lowest first. The samples themselves are left to
// the caller, so the count can claim more than the file holds.
std::string BlockHeader(std::uint64_t sampleCount) {
  std::string b(24, '\0');
  b[0] = 1;
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<char>((sampleCount >> (8 * i)) & 0xFF));
  return b;
}

TEST_F(ChromatogramFileTest, EachDamageGivesItsResult) {
  const std::string xml = "<root/>";
  // The XML offset is 16 without blocks and 56 with one block of two samples: 16 + 32 + 2 * 4. The
  // large counts sit where arithmetic goes wrong: 2^32 cut to 32 bits is 0, and 2^64 - 1 times
  // four wraps around in 64 bits. They have to end in -6, not in a huge allocation or a short read
  // taken as success. An XML offset below the header's end counts as a file without blocks.
  const Damage cases[] = {
      {"empty file", "", -2},
      {"15 bytes", Header("STG", 1, 16).substr(0, 15), -2},
      {"wrong signature", Header("STX", 1, 16) + xml, -3},
      {"lower-case signature", Header("stg", 1, 16) + xml, -3},
      {"version 2", Header("STG", 2, 16) + xml, -4},
      {"version 255", Header("STG", 255, 16) + xml, -4},
      {"no blocks, XML at 16", Header("STG", 1, 16) + xml, 0},
      {"version 0", Header("STG", 0, 16) + xml, 0},
      {"XML offset below the header", Header("STG", 1, 3) + xml, 0},
      {"block header cut", Header("STG", 1, 100) + BlockHeader(1).substr(0, 31), -5},
      {"XML offset beyond the end", Header("STG", 1, 1000) + BlockHeader(0) + xml, -5},
      {"samples cut", Header("STG", 1, 56) + BlockHeader(2) + std::string(7, '\1'), -6},
      {"2^40 samples claimed", Header("STG", 1, 56) + BlockHeader(1ull << 40) + std::string(8, '\1') + xml, -6},
      {"2^32 samples claimed", Header("STG", 1, 56) + BlockHeader(1ull << 32) + std::string(8, '\1') + xml, -6},
      {"2^32-1 samples claimed", Header("STG", 1, 56) + BlockHeader(0xFFFFFFFFull) + std::string(8, '\1') + xml, -6},
      {"2^64-1 samples claimed", Header("STG", 1, 56) + BlockHeader(~0ull) + std::string(8, '\1') + xml, -6},
      {"ends at the XML offset", Header("STG", 1, 16), -7},
      {"white space only", Header("STG", 1, 16) + " \r\n\t ", -7},
      {"binary junk", Header("STG", 1, 16) + std::string("\x00\xff\xfe\x01<\x80\x7f>", 8), -7},
      {"unclosed element", Header("STG", 1, 16) + "<root><passport>", -7},
      {"two document elements", Header("STG", 1, 16) + "<root/><root/>", 0},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    CTarvelFile4 fresh;
    WriteBytes(file, c.bytes);
    EXPECT_EQ(fresh.Read(Wide(file).c_str()), c.result);
  }
}

TEST_F(ChromatogramFileTest, WhatIsNotAFileCannotBeOpened) {
  // One code stands for all of these: a missing file, a directory, an empty name, a null name and
  // a pipe.
  EXPECT_EQ(chromatogram.Read(Wide(dir / "missing.stg").c_str()), -1);
  EXPECT_EQ(chromatogram.Read(Wide(dir.path()).c_str()), -1);
  EXPECT_EQ(chromatogram.Read(u""), -1);
  EXPECT_EQ(chromatogram.Read(nullptr), -1);
  // Opening a FIFO for reading normally blocks until something opens it for writing, so a reader
  // that lost its guard would hang the test here instead of failing it.
  const std::filesystem::path fifo = dir / "pipe.stg";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(chromatogram.Read(Wide(fifo).c_str()), -1);  // and does not wait for a writer
}

// Every prefix of a valid file fails with the code of the part it ends in, until the XML
// section is whole.
TEST_F(ChromatogramFileTest, FileCutAtEveryByteGivesTheCodeOfWhereItEnds) {
  ChromatogramContent content = FullContent();
  // The offsets below count on exactly two samples in this block and four in the first; a change
  // to either block must be carried into them.
  content.channels[1].samples = {1, 2};
  const std::string bytes = ChromatogramWriter::Bytes(content);
  // This gives 16, 48, 64, 96 and 104: each block header takes 32 bytes and each sample four.
  const std::size_t block1 = 16, samples1 = block1 + 32, block2 = samples1 + 4 * 4, samples2 = block2 + 32,
                    xml = samples2 + 2 * 4;
  // Ends just past the closing tag, whose length is 7. The newline after it is not needed, so a
  // file that lacks only that newline still reads as 0.
  const std::size_t whole = bytes.rfind("</root>") + 7;
  // The bound is inclusive, so the uncut file is tried as well.
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    // A length equal to a boundary belongs to the next part, of which nothing is there yet: 47
    // bytes cut the first block header and give -5, while 48 hold it whole and give -6 for the
    // missing samples.
    std::int32_t expected = length < block1     ? -2
                            : length < samples1 ? -5
                            : length < block2   ? -6
                            : length < samples2 ? -5
                            : length < xml      ? -6
                            : length < whole    ? -7
                                                : 0;
    CTarvelFile4 fresh;
    WriteBytes(file, bytes.substr(0, length));
    ASSERT_EQ(fresh.Read(Wide(file).c_str()), expected) << "cut at " << length;
  }
}

TEST_F(ChromatogramFileTest, XmlWithoutRootPassportOrChannelsReadsEmpty) {
  // In the first text the passport sits under an element that is not named root, so its operator
  // entry must not be picked up. None of the three counts as a failure.
  for (const char* xml : {"<other><passport><operator value=\"x\"/></passport></other>", "<root/>",
                          "<root><channels/></root>"}) {
    SCOPED_TRACE(xml);
    CTarvelFile4 fresh;
    WriteBytes(file, WithXml(ChromatogramContent{}, xml));
    ASSERT_EQ(fresh.Read(Wide(file).c_str()), 0);
    EXPECT_TRUE(fresh.m_passport.entries.empty());
    // An identifier that the file does not give keeps the all-zero UUID as text, not an empty
    // string.
    EXPECT_EQ(fresh.m_passport.assayid, u"00000000-0000-0000-0000-000000000000");
  }
}

TEST_F(ChromatogramFileTest, PassportFollowsDocumentOrderAndAttributeConversions) {
  // The bytes are UTF-8 with a byte order mark while the declaration names windows-1251, so the
  // Cyrillic values below come out right only if the mark outweighs the declaration.
  ASSERT_EQ(ReadXml("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
                    "<root version=\"4\"><passport version=\"1\">"
                    "<sample value=\"первая\"/><sample value=\"вторая\"/>"
                    "<duration value=\" 12.5\"/><andate value=\"0x10\"/><date value=\"-99999999999999999999\"/>"
                    "<graduation value=\"yes\"/><defect value=\"no\"/><mixture/>"
                    "<column><name value=\"A\"/><type value=\"12abc\"/></column>"
                    "<column><channel value=\"99999999999\"/><channel value=\"5\"/></column>"
                    "<operator title=\"Оператор\" value=\"Петров\"/><Operator value=\"регистр\"/>"
                    "<place value=\"Цех\"/><empty/>text<!-- note -->"
                    "</passport><passport><sample value=\"ignored\"/></passport></root>"),
            0);
  const Passport& p = chromatogram.m_passport;
  // A repeated passport field takes its last value. The second passport element is not read at
  // all, or the sample would be "ignored".
  EXPECT_EQ(p.sample, u"вторая");
  EXPECT_EQ(p.duration, 12.5);
  // Whole numbers may be hexadecimal with 0x, so 0x10 gives 16. A value out of range stops at the
  // limit of its type, as the date below does at the lowest 64-bit number.
  EXPECT_EQ(p.andate, 16);
  EXPECT_EQ(p.date, std::numeric_limits<std::int64_t>::min());
  EXPECT_TRUE(p.graduation);
  EXPECT_FALSE(p.defect);
  EXPECT_EQ(p.mixture, u"");
  ASSERT_EQ(p.columns.size(), 2u);
  EXPECT_EQ(p.columns[0].channel, 0);
  EXPECT_EQ(p.columns[0].name, u"A");
  // Conversion stops at the first character that does not fit, so "12abc" gives 12.
  EXPECT_EQ(p.columns[0].type, 12);
  // Inside a column the first of two equal elements counts, unlike in the passport itself:
  // 99999999999 is held at the 32-bit maximum and the later 5 is passed over.
  EXPECT_EQ(p.columns[1].channel, std::numeric_limits<std::int32_t>::max());
  // Elements that are not known fields become entries in document order. Names keep their case, so
  // "operator" and "Operator" are two entries; the loose text and the comment add none, and a
  // missing title or value is an empty string.
  ASSERT_EQ(p.entries.size(), 4u);
  EXPECT_EQ(p.entries[0].name, u"operator");
  EXPECT_EQ(p.entries[0].title, u"Оператор");
  EXPECT_EQ(p.entries[0].value, u"Петров");
  EXPECT_EQ(p.entries[1].name, u"Operator");
  EXPECT_EQ(p.entries[2].name, u"place");
  EXPECT_EQ(p.entries[3].name, u"empty");
  EXPECT_EQ(p.entries[3].title, u"");
  EXPECT_EQ(p.entries[3].value, u"");
}

// Doubles are decimal with "." whatever the process locale; nothing gives infinity or NaN.
TEST_F(ChromatogramFileTest, DoublesAreDecimalAndAlwaysFinite) {
  const double max = std::numeric_limits<double>::max();
  // A number ends where it stops making sense: "1,5" and "1e" both give 1.0. Hexadecimal is not
  // accepted for doubles, so "0x10" gives 0, although a whole number reads it as 16. Too large a
  // value becomes the largest finite double with its sign, and one too small becomes 0.
  const std::pair<const char*, double> cases[] = {
      {"12.5", 12.5}, {" \t-0.5", -0.5}, {"+3", 3.0},  {".5", 0.5},      {"5.", 5.0},     {"2.5e2x", 250.0},
      {"1,5", 1.0},   {"1e", 1.0},        {"0x10", 0.0}, {"inf", 0.0},    {"-nan", 0.0},   {"abc", 0.0},
      {"", 0.0},      {"1e400", max},     {"-1e400", -max}, {"1e-400", 0.0},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    CTarvelFile4 fresh;
    // The text goes into the attribute unescaped, so a new case must not contain a quotation mark,
    // an ampersand or "<".
    WriteBytes(file, WithXml(ChromatogramContent{}, std::string("<root><passport><duration value=\"") + text +
                                                       "\"/></passport></root>"));
    ASSERT_EQ(fresh.Read(Wide(file).c_str()), 0);
    EXPECT_EQ(fresh.m_passport.duration, expected);
  }
}

TEST_F(ChromatogramFileTest, PeakTablesGoToTheirChannelBlocks) {
  ChromatogramContent blocks;
  // Two blocks carry the number 1, to show that a peak table goes to the first of them and leaves
  // the other empty.
  blocks.channels = {Block(1, {1}), Block(2, {2}), Block(1, {3})};
  // The tables for channel 7, for channel -1 and for the element without a number match no block;
  // they are dropped and the read still succeeds.
  const std::string xml =
      "<root><channels>"
      "<channel><number value=\"2\"/><table><item><time value=\"9\"/></item></table></channel>"
      "<channel><number value=\"1\"/><table>"
      "<item><left value=\"4\"/><reference value=\"Yes\"/><flags value=\"0xFF\"/><name value=\"Бензол\"/>"
      "<left value=\"5\"/><name/></item>"
      "<item><reference value=\"no\"/><right value=\"-3\"/><time value=\"1e-3\"/></item>"
      "</table></channel>"
      "<channel><number value=\"7\"/><table><item/></table></channel>"
      "<channel><number value=\"-1\"/><table><item/></table></channel>"
      "<channel><table><item/></table></channel>"
      "<channel><number value=\"2\"/><table><item><time value=\"3.5\"/></item><item/></table></channel>"
      "</channels></root>";
  ASSERT_EQ(ReadBytesAsFile(WithXml(blocks, xml)), 0);
  const auto& c = chromatogram.m_channels;
  ASSERT_EQ(c.size(), 3u);
  ASSERT_EQ(c[0].table.size(), 2u);  // the first block numbered 1
  // Inside an item the first element of a name counts: 4 stays against the later 5, and the name
  // is not cleared by the empty element at the end.
  EXPECT_EQ(c[0].table[0].left, 4);
  // The item does not give this field, so it keeps its default of -1.
  EXPECT_EQ(c[0].table[0].right, -1);
  // "Yes" with a capital letter counts as true, and "no" in the next item as false.
  EXPECT_TRUE(c[0].table[0].reference);
  EXPECT_EQ(c[0].table[0].flags, 255u);
  EXPECT_EQ(c[0].table[0].name, u"Бензол");
  EXPECT_FALSE(c[0].table[1].reference);
  EXPECT_EQ(c[0].table[1].right, -3);
  EXPECT_EQ(c[0].table[1].time, 0.001);
  ASSERT_EQ(c[1].table.size(), 2u);  // the second element for channel 2 replaced the first
  // The time 3.5 comes from the later element. Had its items been appended, the table would have
  // three rows and start with the time 9.
  EXPECT_EQ(c[1].table[0].time, 3.5);
  EXPECT_TRUE(c[2].table.empty());
}

// The loader's read passes over the samples and converts no peak table, yet must fail and
// succeed where the whole read does and take the same passport: every prefix of a file, and
// claims the file cannot hold.
TEST_F(ChromatogramFileTest, PassportReadGivesTheResultAndPassportOfTheWholeRead) {
  ChromatogramContent content = FullContent();
  content.channels[1].samples = {1, 2};
  const std::string whole = ChromatogramWriter::Bytes(content);
  // Pairs of a case's name, for the failure output, and the whole content of its file.
  std::vector<std::pair<std::string, std::string>> files;
  for (std::size_t length = 0; length <= whole.size(); ++length)
    files.emplace_back("cut at " + std::to_string(length), whole.substr(0, length));
  const std::string eightBytes(8, '\1');
  // A seek beyond the end of a file can succeed, so a reader that skips samples has to compare the
  // claim with the file's size: 2^40 samples would take 2^42 bytes.
  files.emplace_back("2^40 samples claimed", Header("STG", 1, 56) + BlockHeader(1ull << 40) + eightBytes + "<root/>");
  files.emplace_back("2^32 samples claimed", Header("STG", 1, 56) + BlockHeader(1ull << 32) + eightBytes + "<root/>");
  // Byte 40 lies within the block that runs from 16 to 56, so the offset contradicts the sample
  // count.
  files.emplace_back("XML offset inside the samples", Header("STG", 1, 40) + BlockHeader(2) + eightBytes + "<root/>");
  files.emplace_back("version 2", Header("STG", 2, 16) + "<root/>");
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    WriteBytes(file, bytes);
    CTarvelFile4 all, passport;
    // The whole read sets the standard; no code is fixed here, only that the two agree.
    const std::int32_t expected = all.Read(Wide(file).c_str());
    ASSERT_EQ(passport.ReadPassport(Wide(file).c_str()), expected);
    // After a failure only the codes are compared, since what a stopped read leaves in the fields
    // is not checked.
    if (expected != CTarvelFile4::kRead) continue;
    EXPECT_EQ(passport.m_version, all.m_version);
    EXPECT_EQ(passport.m_passport.path, all.m_passport.path);
    EXPECT_EQ(passport.m_passport.assayid, all.m_passport.assayid);
    EXPECT_EQ(passport.m_passport.sample, all.m_passport.sample);
    EXPECT_EQ(passport.m_passport.duration, all.m_passport.duration);
    EXPECT_EQ(passport.m_passport.columns.size(), all.m_passport.columns.size());
    ASSERT_EQ(passport.m_passport.entries.size(), all.m_passport.entries.size());
    for (std::size_t i = 0; i < all.m_passport.entries.size(); ++i) {
      EXPECT_EQ(passport.m_passport.entries[i].name, all.m_passport.entries[i].name);
      EXPECT_EQ(passport.m_passport.entries[i].title, all.m_passport.entries[i].title);
      EXPECT_EQ(passport.m_passport.entries[i].value, all.m_passport.entries[i].value);
    }
    // Blocks are still listed with their number and two values from the block header; only their
    // samples and peak tables stay empty.
    ASSERT_EQ(passport.m_channels.size(), all.m_channels.size());
    for (std::size_t i = 0; i < all.m_channels.size(); ++i) {
      EXPECT_EQ(passport.m_channels[i].number, all.m_channels[i].number);
      EXPECT_EQ(passport.m_channels[i].value1, all.m_channels[i].value1);
      EXPECT_EQ(passport.m_channels[i].value2, all.m_channels[i].value2);
      EXPECT_TRUE(passport.m_channels[i].samples.empty());
      EXPECT_TRUE(passport.m_channels[i].table.empty());
    }
  }
}

}  // namespace

// A passport's signal entries as the importer writes them, and what a file without them or
// with unusable ones gives: the samples themselves.
TEST(SignalScaleTest, ReadsOffsetStepAndUnitOrKeepsTheSamples) {
  struct Case {
    std::vector<PassportEntry> entries;
    double offset, step;
    std::u16string unit;
  };
  // The offset and the step fall back independently. An empty offset gives 0, and a step that is
  // zero or not a number gives 1, since a zero step would turn every sample into the offset. In
  // the last case the step falls back while the offset of 3 is kept.
  const Case cases[] = {
      {{{u"signal_offset", u"", u"-12.5"}, {u"signal_step", u"", u"1e-05"}, {u"detector_unit", u"", u"pA"}},
       -12.5, 1e-05, u"pA"},
      {{}, 0.0, 1.0, u""},
      {{{u"signal_offset", u"", u""}, {u"signal_step", u"", u"0"}}, 0.0, 1.0, u""},
      {{{u"signal_step", u"", u"шаг"}, {u"signal_offset", u"", u"3"}}, 3.0, 1.0, u""},
  };
  for (const Case& c : cases) {
    Passport passport;
    passport.entries = c.entries;
    const SignalScale scale = SignalScaleOf(passport);
    EXPECT_EQ(scale.offset, c.offset);
    EXPECT_EQ(scale.step, c.step);
    EXPECT_EQ(scale.unit, c.unit);
  }
  // The sample is above the signed 32-bit maximum of 2147483647, so it must be converted as
  // unsigned: -12.5 + 0.5 * 4000000000 is 1999999987.5.
  EXPECT_EQ((SignalScale{-12.5, 0.5, u""}.Value(4000000000u)), -12.5 + 0.5 * 4e9);
}
