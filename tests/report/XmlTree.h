/*
 * Parses XML text into a tree that XmlDoc owns and walks it one level at a time, by element. The
 * node pointers handed out belong to that tree, so the XmlDoc must outlive them.
 */
#pragma once
// Reading a report document back in tests: element names and texts, in document order.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

// Text, comments and other non-element nodes are skipped; a null node gives an empty list, so
// lookups can be chained.
inline std::vector<xmlNodePtr> Children(xmlNodePtr node) {
  std::vector<xmlNodePtr> out;
  for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) out.push_back(c);
  return out;
}

inline std::vector<std::string> ChildNames(xmlNodePtr node) {
  std::vector<std::string> out;
  for (xmlNodePtr c : Children(node)) out.emplace_back(reinterpret_cast<const char*>(c->name));
  return out;
}

inline std::vector<xmlNodePtr> ChildrenNamed(xmlNodePtr node, const std::string& name) {
  std::vector<xmlNodePtr> out;
  for (xmlNodePtr c : Children(node))
    if (name == reinterpret_cast<const char*>(c->name)) out.push_back(c);
  return out;
}

// The first match, or null.
inline xmlNodePtr Child(xmlNodePtr node, const std::string& name) {
  auto all = ChildrenNamed(node, name);
  return all.empty() ? nullptr : all.front();
}

// The element's text content, UTF-8.
inline std::string Text(xmlNodePtr node) {
  // Tells an absent element from an empty one, which gives "".
  if (!node) return "<missing>";
  // libxml2 returns an allocated copy, freed below.
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return text;
}

struct XmlDocDeleter {
  void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocDeleter>;

inline XmlDoc ParseXml(const std::string& text) {
  // Input that cannot be parsed gives a null XmlDoc.
  return XmlDoc(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET));
}
