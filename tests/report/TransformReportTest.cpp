// The transformation of the report document through a template: what reaches the disk, and
// what a template is not allowed to do.
#include "FileBytes.h"
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "ModuleLoader.h"
#include "report/CXMLWrapper.h"
#include "report/ReportFiles.h"
#include "report/TransformReport.h"

namespace fs = std::filesystem;

namespace {

// What the ReportError of `call` said; "" when it went through.
std::string Refusal(const std::function<void()>& call) {
  // Catches ReportError alone. An exception of another type passes through and fails the test, so
  // a non-empty result also proves that the failure was reported with the module's own type.
  try {
    call();
  } catch (const ReportError& e) {
    return e.what();
  }
  return {};
}

using testfiles::ReadFile;

using testfiles::WriteFile;

// Puts the body at the top level of a stylesheet. The extra namespaces follow straight after a
// closing quote, so they must begin with a blank. The XML declaration with its line break is 39
// characters long, and the external DTD case cuts exactly that many off to put its own prologue in
// front; a change to the first line must change that number too.
std::string Stylesheet(const std::string& body, const std::string& extraNamespaces = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"" +
         extraNamespaces + ">\n<xsl:output method=\"html\" encoding=\"UTF-8\"/>\n" + body + "\n</xsl:stylesheet>\n";
}

class TransformReportTest : public ::testing::Test {
 protected:
  // Init comes before the nodes are added. With a null parent they land directly under the root,
  // where the templates find them as Document/name_an and Document/num_device. The name holds "<",
  // "&" and quotes to show how markup characters in the data come out.
  void SetUp() override {
    xml.Init();
    xml.AddTextNode(nullptr, "name_an", u"Проба АИ-95 <№ 7> & \"партия\"");
    xml.AddIntNode(nullptr, "num_device", 3);
  }
  // The name may contain folders. Calls with the default name share one path, so each case of a
  // loop puts its template where the previous one was.
  fs::path Template(const std::string& text, const std::string& name = "Template_zelvat.xsl") {
    fs::path path = dir / "templates" / name;
    WriteFile(path, text);
    return path;
  }
  // Declared before the output path, which is built from it: members are initialised in the order
  // of their declaration.
  TempDir dir;
  CXMLWrapper xml;
  fs::path out = dir / "report.html";
};

TEST_F(TransformReportTest, WritesTheTemplatesOutputAndOpensItWhenAsked) {
  fs::path tmpl = Template(Stylesheet(
      "<xsl:template match='/'><html><body><p><xsl:value-of select='Document/name_an'/></p>"
      "<p><xsl:value-of select='Document/num_device'/></p></body></html></xsl:template>"));
  std::vector<fs::path> opened;
  TransformReport(tmpl, out, xml, [&](const fs::path& p) { opened.push_back(p); });
  std::string html = ReadFile(out);
  // In HTML text "<" and "&" have to be escaped, while quotes stay as they are.
  EXPECT_NE(html.find("<p>Проба АИ-95 &lt;№ 7&gt; &amp; \"партия\"</p>"), std::string::npos) << html;
  EXPECT_NE(html.find("<p>3</p>"), std::string::npos);
  EXPECT_EQ(opened, std::vector<fs::path>{out});

  opened.clear();
  // A null opener is allowed: the report is written and nothing is opened.
  TransformReport(tmpl, dir / "again.html", xml, nullptr);
  EXPECT_TRUE(opened.empty());
}

TEST_F(TransformReportTest, TemplateMayReadItselfThroughDocumentOfTheEmptyString) {
  // A folder name with blanks and Cyrillic letters must not break the template's own URI.
  fs::path tmpl = Template(Stylesheet("<xsl:variable name='own' select=\"document('')/xsl:stylesheet/xsl:variable[@name='data']/v\"/>"
                                      "<xsl:variable name='data'><v>Парафины</v><v>Олефины</v></xsl:variable>"
                                      "<xsl:template match='/'><p><xsl:value-of select='count($own)'/>:"
                                      "<xsl:value-of select='$own[2]'/></p></xsl:template>"),
                           "папка с шаблоном/Template_zelvat.xsl");
  TransformReport(tmpl, out, xml, nullptr);
  // The variable selects the two v elements of the template's own data, hence a count of 2 and the
  // second text after the colon. If the template could not find itself by its URI, this pair would
  // not appear.
  EXPECT_NE(ReadFile(out).find("<p>2:Олефины</p>"), std::string::npos) << ReadFile(out);
}

TEST_F(TransformReportTest, TemplateThatIsNotUsableGivesNoOutput) {
  struct Case {
    const char* what;
    std::string text;
  };
  // The cases fail at different stages: reading the XML, recognising a stylesheet, compiling an
  // expression, and running. The terminating message comes after a paragraph has already been
  // produced, so it shows that a half-made result does not reach the disk.
  const Case cases[] = {
      {"not well-formed", "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><xsl:template>"},
      {"not a stylesheet", "<?xml version='1.0'?><html><body/></html>"},
      {"stylesheet with an error", Stylesheet("<xsl:template match='/'><xsl:value-of select='(('/></xsl:template>")},
      {"terminating message", Stylesheet("<xsl:template match='/'><p/><xsl:message terminate='yes'>stop</xsl:message></xsl:template>")},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path tmpl = Template(c.text);
    // The opener fails the test if it is called at all, since a report that was not made must not
    // be opened.
    const std::string failure =
        Refusal([&] { TransformReport(tmpl, out, xml, [](const fs::path&) { FAIL() << "opened"; }); });
    // No case may create the file, so whatever is found here was left by the current one.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(failure.empty());
    // The failure has to be a single line, although libxml2 ends its own messages with line
    // breaks.
    EXPECT_EQ(failure.find('\n'), std::string::npos) << failure;
  }
  EXPECT_NE(Refusal([&] { TransformReport(dir / "missing.xsl", out, xml, nullptr); }), "");
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(TransformReportTest, TemplateCannotReadOtherFiles) {
  // A folder separate from the one that holds the template, so these files are not the template's
  // neighbours.
  TempDir secrets;
  WriteFile(secrets / "secret.xml", "<secret>PASSWORD-42</secret>");
  WriteFile(secrets / "entity.txt", "ENTITY-SECRET");
  WriteFile(secrets / "part.xsl", Stylesheet("<xsl:template name='leak'>INCLUDED-SECRET</xsl:template>"));
  const std::string secret = (secrets / "secret.xml").string();
  struct Case {
    const char* what;
    std::string text;
    // A text that gets into the HTML only if the forbidden file was read.
    const char* leak;
  };
  const Case cases[] = {
      {"document() of a system file",
       Stylesheet("<xsl:template match='/'><p><xsl:copy-of select=\"document('/etc/passwd')\"/></p></xsl:template>"), "root:"},
      {"document() of an XML file",
       Stylesheet("<xsl:template match='/'><p><xsl:value-of select=\"document('" + secret + "')\"/></p></xsl:template>"),
       "PASSWORD-42"},
      {"document() of a file URI",
       Stylesheet("<xsl:template match='/'><p><xsl:value-of select=\"document('file://" + secret + "')\"/></p></xsl:template>"),
       "PASSWORD-42"},
      {"document() of a node's text",
       Stylesheet("<xsl:variable name='u'>" + secret + "</xsl:variable><xsl:template match='/'><p><xsl:value-of select='document(string($u))'/></p></xsl:template>"),
       "PASSWORD-42"},
      {"xsl:include", Stylesheet("<xsl:include href='" + (secrets / "part.xsl").string() + "'/><xsl:template match='/'><xsl:call-template name='leak'/></xsl:template>"),
       "INCLUDED-SECRET"},
      {"xsl:import", Stylesheet("<xsl:import href='" + (secrets / "part.xsl").string() + "'/><xsl:template match='/'><xsl:call-template name='leak'/></xsl:template>"),
       "INCLUDED-SECRET"},
      {"external entity",
       "<?xml version='1.0'?><!DOCTYPE xsl:stylesheet [<!ENTITY e SYSTEM '" + (secrets / "entity.txt").string() + "'>]>"
       "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
       "<xsl:template match='/'><p>&e;</p></xsl:template></xsl:stylesheet>",
       "ENTITY-SECRET"},
      {"external DTD",
       "<?xml version='1.0'?><!DOCTYPE xsl:stylesheet SYSTEM '" + (secrets / "entity.txt").string() + "'>" +
           Stylesheet("<xsl:template match='/'><p/></xsl:template>").substr(39),
       "ENTITY-SECRET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path tmpl = Template(c.text);
    std::string html;
    const std::string failure = Refusal([&] { html = TransformToHtml(tmpl, xml); });
    // Both outcomes are accepted for a case: a refusal, or a result without the marker text. The
    // check after the loop is stricter.
    if (failure.empty()) {
      EXPECT_EQ(html.find(c.leak), std::string::npos) << html;
    }
  }
  // A refused read fails the transformation: a report that silently lacks data is worse
  // than none.
  const std::string failure = Refusal([&] { TransformToHtml(Template(cases[1].text), xml); });
  // Uses case 1, document() with a plain path, so the order of the array matters. The message has
  // to name the file that was refused.
  EXPECT_NE(failure.find("secret.xml"), std::string::npos) << failure;
}

TEST_F(TransformReportTest, TemplateCannotWriteAnythingButItsOutput) {
  // Every target of the templates below lies in this folder, which starts empty and must stay so.
  TempDir elsewhere;
  struct Case {
    const char* what;
    std::string text;
  };
  auto target = [&](const char* name) { return (elsewhere / name).string(); };
  const Case cases[] = {
      {"exsl:document",
       Stylesheet("<xsl:template match='/'><exsl:document href='" + target("exsl.html") +
                      "'><p>x</p></exsl:document><p>main</p></xsl:template>",
                  " xmlns:exsl='http://exslt.org/common' extension-element-prefixes='exsl'")},
      {"exsl:document into a new folder",
       Stylesheet("<xsl:template match='/'><exsl:document href='" + target("new/deeper/exsl.html") +
                      "'><p>x</p></exsl:document><p>main</p></xsl:template>",
                  " xmlns:exsl='http://exslt.org/common' extension-element-prefixes='exsl'")},
      {"xsl:document", "<xsl:stylesheet version='1.1' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                       "<xsl:template match='/'><xsl:document href='" + target("xsl.html") +
                           "'><p>x</p></xsl:document><p>main</p></xsl:template></xsl:stylesheet>"},
      {"saxon:output",
       Stylesheet("<xsl:template match='/'><saxon:output href='" + target("saxon.html") +
                      "'><p>x</p></saxon:output><p>main</p></xsl:template>",
                  " xmlns:saxon='http://icl.com/saxon' extension-element-prefixes='saxon'")},
      {"xalan redirect",
       Stylesheet("<xsl:template match='/'><redirect:write file='" + target("xalan.html") +
                      "'><p>x</p></redirect:write><p>main</p></xsl:template>",
                  " xmlns:redirect='org.apache.xalan.xslt.extensions.Redirect' extension-element-prefixes='redirect'")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The result is ignored on purpose: the template may be refused or may run and give its main
    // paragraph. What counts is the folder.
    Refusal([&] { TransformReport(Template(c.text), out, xml, nullptr); });
    // A newly created subfolder counts as well, even without a file in it, which is what the
    // "new/deeper" case looks for. The text after the check is evaluated on failure only, when
    // there is an entry to name.
    EXPECT_TRUE(fs::is_empty(elsewhere.path())) << fs::begin(fs::directory_iterator(elsewhere.path()))->path();
  }
}

TEST_F(TransformReportTest, UnwritableOutputLeavesNothing) {
  fs::path tmpl = Template(Stylesheet("<xsl:template match='/'><p>report</p></xsl:template>"));
  // A missing folder, a folder in place of the file, a folder without write permission.
  EXPECT_NE(Refusal([&] { TransformReport(tmpl, dir / "no" / "such" / "report.html", xml, nullptr); }), "");
  fs::create_directory(dir / "taken.html");
  EXPECT_NE(Refusal([&] { TransformReport(tmpl, dir / "taken.html", xml, nullptr); }), "");
  // The refused write must not have removed the folder to make room for the file.
  EXPECT_TRUE(fs::is_directory(dir / "taken.html"));
  fs::create_directory(dir / "locked");
  // Reading and entering stay allowed so that the folder can still be listed below.
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  if (::access((dir / "locked").c_str(), W_OK) != 0) {  // root may write anyway
    EXPECT_NE(Refusal([&] { TransformReport(tmpl, dir / "locked" / "report.html", xml, nullptr); }), "");
    EXPECT_TRUE(fs::is_empty(dir / "locked"));
  }
  // Gives write permission back so that anything left in the folder can be deleted.
  fs::permissions(dir / "locked", fs::perms::owner_all);
}

TEST(WriteFileAtomically, ReplacesWholeKeepsModeAndLeavesNoTemporaryFile) {
  TempDir dir;
  fs::path target = dir / "report.html";
  // The first text is longer on purpose: writing over it without truncation would leave
  // "secondversion, longer than the second".
  WriteFileAtomically(target, "first version, longer than the second");
  // Read and write for the owner and read for the group, a mode that the second write has to carry
  // over to the new content.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteFileAtomically(target, "second");
  EXPECT_EQ(ReadFile(target), "second");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // One entry is the report itself; a temporary file left behind would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

  // A read-only report is not replaced behind the user's back.
  fs::permissions(target, fs::perms::owner_read);
  // Renaming over a file needs write permission on its folder, not on the file, so a replacement
  // by rename would succeed here unless the writer tests the target itself.
  if (::access(target.c_str(), W_OK) != 0) {
    EXPECT_NE(Refusal([&] { WriteFileAtomically(target, "third"); }), "");
    EXPECT_EQ(ReadFile(target), "second");
  }
  // Appending an empty name gives a path that ends in a separator and has no file name.
  EXPECT_NE(Refusal([&] { WriteFileAtomically(dir.path() / "", "x"); }), "");
}

}  // namespace
