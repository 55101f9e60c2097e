// The report document in memory as a libxml2 tree, with the ways the builders add elements.
#include "report/CXMLWrapper.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include "platform/Format.h"
#include "platform/Text.h"
#include "report/XmlError.h"

namespace {

constexpr std::string_view kSkeleton = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document/>";

// XML 1.0 carries tab, line feed, carriage return and the characters from U+0020 on, except
// unpaired surrogates and U+FFFE/U+FFFF. A sample name from the database may hold anything;
// what XML cannot carry would make the document unreadable for every later reader.
std::u16string XmlSafe(std::u16string_view text) {
  // The copy keeps its length, since each rejected unit is replaced by one U+FFFD: D800 0041
  // becomes FFFD 0041, while the pair D83D DE00 stays as it is.
  std::u16string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    char16_t c = out[i];
    bool high = c >= 0xD800 && c <= 0xDBFF;
    bool low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
      // Steps over the low half too; the next turn would otherwise take it for an unpaired one and
      // replace it.
      ++i;  // a proper pair
      continue;
    }
    // Surrogates pass this range test, so the next line rejects unpaired ones separately.
    bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
    if (!allowed || high || low) out[i] = 0xFFFD;
  }
  return out;
}

const xmlChar* Xml(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

}  // namespace

bool CXMLWrapper::Init() {
  // Cleared first because the old root goes with the old document: a failed parse then leaves
  // null, not a dangling pointer. A second call also ends the life of every node handed out
  // before.
  m_root = nullptr;
  m_document.reset(xmlReadMemory(kSkeleton.data(), static_cast<int>(kSkeleton.size()), nullptr, "UTF-8",
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!m_document) return false;
  m_root = xmlDocGetRootElement(m_document.get());
  return m_root != nullptr;
}

xmlNodePtr CXMLWrapper::AddNode(xmlNodePtr parent, std::string_view name) {
  if (!m_document) throw XmlError("the report document does not exist");
  if (!parent) parent = m_root;
  if (!parent) throw XmlError("the report document has no root element");
  // libxml2 reads a name up to its null terminator, which a string_view need not have.
  std::string tag(name);
  xmlNodePtr node = xmlNewDocNode(m_document.get(), nullptr, Xml(tag), nullptr);
  if (!node) throw XmlError("cannot create the element " + tag);
  if (!xmlAddChild(parent, node)) {
    // Until it is linked, the node belongs to no tree and must be freed here; once linked, the
    // document frees it.
    xmlFreeNode(node);
    throw XmlError("cannot append the element " + tag);
  }
  return node;
}

xmlNodePtr CXMLWrapper::AddTextNode(xmlNodePtr parent, std::string_view name, std::u16string_view text) {
  xmlNodePtr node = AddNode(parent, name);
  // Empty text leaves the element without children, which the check below would report as a
  // failure.
  if (!text.empty()) {
    std::string utf8 = platform::ToUtf8(XmlSafe(text));
    // This call takes raw text, so "&" and "<" go in as they are and are escaped when the document
    // is written.
    xmlNodeAddContentLen(node, reinterpret_cast<const xmlChar*>(utf8.data()), static_cast<int>(utf8.size()));
    if (!node->children) throw XmlError("cannot set the text of the element " + std::string(name));
  }
  return node;
}

xmlNodePtr CXMLWrapper::AddIntNode(xmlNodePtr parent, std::string_view name, std::int32_t value) {
  xmlNodePtr node = AddNode(parent, name);
  std::string utf8 = platform::ToUtf8(platform::Format(u"%d", value));
  xmlNodeAddContentLen(node, reinterpret_cast<const xmlChar*>(utf8.data()), static_cast<int>(utf8.size()));
  // A number has at least one digit, so a missing child here means failure and no test for empty
  // text is needed.
  if (!node->children) throw XmlError("cannot set the number of the element " + std::string(name));
  return node;
}

// Without a document the result is an empty string; only a failed write throws.
std::string CXMLWrapper::ToUtf8() const {
  if (!m_document) return {};
  xmlChar* buffer = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(m_document.get(), &buffer, &size, "UTF-8", 1);
  if (!buffer) throw XmlError("cannot write the report document");
  std::string text(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
  // libxml2 allocated the buffer, so its own xmlFree must release it, after the copy is made.
  xmlFree(buffer);
  return text;
}
