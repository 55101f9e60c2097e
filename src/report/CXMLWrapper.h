#pragma once
// The report document in memory: a libxml2 DOM owned by one object, with the three ways the
// report builders add elements. Elements belong to the document; the pointers handed out stay
// valid as long as the wrapper lives.
#include <libxml/tree.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CXMLWrapper {
 public:
  CXMLWrapper() = default;
  virtual ~CXMLWrapper() = default;
  CXMLWrapper(const CXMLWrapper&) = delete;
  CXMLWrapper& operator=(const CXMLWrapper&) = delete;

  // Loads the skeleton: the UTF-8 declaration and an empty root element `Document`.
  // False when it did not load; the root then stays null and the first Add… fails.
  bool Init();

  // Appends an empty element to `parent`, or to the root when `parent` is null.
  // Throws XmlError when there is no document or the element cannot be made.
  xmlNodePtr AddNode(xmlNodePtr parent, std::string_view name);
  // AddNode with the text as the element's content (characters XML cannot carry become U+FFFD).
  xmlNodePtr AddTextNode(xmlNodePtr parent, std::string_view name, std::u16string_view text);
  // AddNode with the number in decimal as the element's content.
  xmlNodePtr AddIntNode(xmlNodePtr parent, std::string_view name, std::int32_t value);

  xmlDocPtr Document() const { return m_document.get(); }
  xmlNodePtr Root() const { return m_root; }

  // The whole document as UTF-8 text with its declaration, indented.
  std::string ToUtf8() const;

 private:
  struct DocumentDeleter {
    void operator()(xmlDocPtr document) const { xmlFreeDoc(document); }
  };
  std::unique_ptr<xmlDoc, DocumentDeleter> m_document;
  xmlNodePtr m_root = nullptr;  // owned by m_document
};
