// The report document through the XSL template into HTML, the template trusted with nothing else.
#include "report/TransformReport.h"

#include <libxml/parser.h>
#include <libxml/uri.h>
#include <libxml/xmlerror.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/File.h"
#include "platform/FileError.h"
#include "report/CXMLWrapper.h"
#include "report/ReportFiles.h"

namespace {

// libxml2 and libxslt report problems on stderr by default; a module has no business writing
// there. For the length of one transformation their messages are collected instead (the batch
// command shows the first one), and the host's handlers are put back afterwards.
class ErrorCapture {
 public:
  ErrorCapture()
      : m_generic(xmlGenericError),
        m_genericContext(xmlGenericErrorContext),
        m_structured(xmlStructuredError),
        m_structuredContext(xmlStructuredErrorContext),
        m_xslt(xsltGenericError),
        m_xsltContext(xsltGenericErrorContext) {
    xmlSetGenericErrorFunc(this, &ErrorCapture::Generic);
    xmlSetStructuredErrorFunc(this, &ErrorCapture::Structured);
    xsltSetGenericErrorFunc(this, &ErrorCapture::Generic);
  }
  ~ErrorCapture() {
    xmlSetGenericErrorFunc(m_genericContext, m_generic);
    xmlSetStructuredErrorFunc(m_structuredContext, m_structured);
    xsltSetGenericErrorFunc(m_xsltContext, m_xslt);
  }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  static void Generic(void* self, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    static_cast<ErrorCapture*>(self)->Add(buffer);
  }
  static void Structured(void* self, xmlErrorPtr error) {
    if (error && error->message) static_cast<ErrorCapture*>(self)->Add(error->message);
  }

  // Only the beginning is ever shown; a template that sends message after message must not
  // fill the memory with them.
  void Add(const char* text) {
    if (m_text.size() < 4096) m_text.append(text, std::min<size_t>(std::strlen(text), 4096));
  }

  // The first message, on one line.
  std::string FirstLine() const {
    std::string line = m_text.substr(0, m_text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
  }

 private:
  xmlGenericErrorFunc m_generic;
  void* m_genericContext;
  xmlStructuredErrorFunc m_structured;
  void* m_structuredContext;
  xmlGenericErrorFunc m_xslt;
  void* m_xsltContext;
  std::string m_text;
};

struct DocDeleter {
  void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
struct StyleDeleter {
  void operator()(xsltStylesheetPtr style) const { xsltFreeStylesheet(style); }
};
struct ContextDeleter {
  void operator()(xsltTransformContextPtr context) const { xsltFreeTransformContext(context); }
};
struct SecurityDeleter {
  void operator()(xsltSecurityPrefsPtr prefs) const { xsltFreeSecurityPrefs(prefs); }
};
struct XmlCharDeleter {
  void operator()(xmlChar* p) const { xmlFree(p); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

// What the security callbacks learn during one transformation.
struct Refusals {
  std::string first;  // the first thing refused
};

// The template's own file, as the security callbacks are given it: the unescaped path.
std::string OwnPath(xsltTransformContextPtr context) {
  std::string own;
  if (context && context->style && context->style->doc && context->style->doc->URL) {
    char* unescaped = xmlURIUnescapeString(reinterpret_cast<const char*>(context->style->doc->URL), 0, nullptr);
    if (unescaped) own = unescaped;
    xmlFree(unescaped);
  }
  if (own.rfind("file://", 0) == 0) own.erase(0, 7);
  return own;
}

int Refuse(xsltTransformContextPtr context, const char* what, const char* value) {
  auto* refusals = context ? static_cast<Refusals*>(context->_private) : nullptr;
  if (refusals && refusals->first.empty()) refusals->first = std::string(what) + (value ? value : "");
  return 0;
}

// Only the template itself may be read, and then from memory (see OwnCopyLoader); anything
// else a template asks for is a refusal, and the transformation fails.
int CheckRead(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char* value) {
  if (context && value && OwnPath(context) == value) return 1;
  return Refuse(context, "reading ", value);
}

int RefuseNetwork(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char* value) {
  return Refuse(context, "reading ", value);
}

int RefuseWrite(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char* value) {
  return Refuse(context, "writing ", value);
}

// The processor's document loader would read the file again, substituting entities and
// loading its DTD. During a transformation this loader stands in: document('') gets a copy
// of the stylesheet already parsed, and nothing is ever read from disk. The loader is the
// library's global; it is put back when the transformation ends (everything runs on one
// thread).
xmlDocPtr OwnCopyLoader(const xmlChar* uri, xmlDictPtr, int, void* context, xsltLoadType type) {
  if (type != XSLT_LOAD_DOCUMENT || !context || !uri) return nullptr;
  auto* transform = static_cast<xsltTransformContextPtr>(context);
  if (!transform->style || !transform->style->doc || !transform->style->doc->URL) return nullptr;
  if (!xmlStrEqual(uri, transform->style->doc->URL)) return nullptr;
  return xmlCopyDoc(transform->style->doc, 1);
}

class LoaderSwap {
 public:
  LoaderSwap() : m_saved(xsltDocDefaultLoader) { xsltSetLoaderFunc(&OwnCopyLoader); }
  ~LoaderSwap() { xsltSetLoaderFunc(m_saved); }
  LoaderSwap(const LoaderSwap&) = delete;
  LoaderSwap& operator=(const LoaderSwap&) = delete;

 private:
  xsltDocLoaderFunc m_saved;
};

// A template is one file: xsl:import and xsl:include would read others.
bool IncludesOtherFiles(xmlNodePtr node) {
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (node->ns && xmlStrEqual(node->ns->href, XSLT_NAMESPACE) &&
        (xmlStrEqual(node->name, BAD_CAST "import") || xmlStrEqual(node->name, BAD_CAST "include")))
      return true;
    if (IncludesOtherFiles(node->children)) return true;
  }
  return false;
}

}  // namespace

std::string TransformToHtml(const std::filesystem::path& templatePath, const CXMLWrapper& document,
                            const ReportDisplay& display) {
  const std::string name = templatePath.string();
  if (!document.Document()) throw ReportError("the report document is empty");
  ErrorCapture errors;
  auto reason = [&](const std::string& what) {
    std::string line = errors.FirstLine();
    return ReportError(line.empty() ? what : what + ": " + line);
  };

  std::string bytes;
  try {
    bytes = platform::ReadWholeFile(templatePath);
  } catch (const platform::FileError&) {
    throw reason(name + ": the template cannot be read");
  }
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    throw reason(name + ": the template is too large");
  // No DTD loading, no entity substitution, no network: what the file says literally.
  // The template's own URI, so that document('') resolves to exactly the stylesheet.
  DocPtr styleDoc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), FileUri(templatePath).c_str(),
                                nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA));
  if (!styleDoc) throw reason(name + ": the template is not well-formed XML");
  if (IncludesOtherFiles(xmlDocGetRootElement(styleDoc.get())))
    throw reason(name + ": the template imports or includes another file");

  std::unique_ptr<xsltStylesheet, StyleDeleter> style(xsltParseStylesheetDoc(styleDoc.get()));
  if (!style) throw reason(name + ": the template is not an XSL stylesheet");
  styleDoc.release();  // the stylesheet owns it now

  Refusals refusals;
  std::unique_ptr<xsltSecurityPrefs, SecurityDeleter> security(xsltNewSecurityPrefs());
  std::unique_ptr<xsltTransformContext, ContextDeleter> context(xsltNewTransformContext(style.get(), document.Document()));
  if (!context || !security) throw reason("the transformation cannot start");
  context->_private = &refusals;
  xsltSetSecurityPrefs(security.get(), XSLT_SECPREF_READ_FILE, CheckRead);
  xsltSetSecurityPrefs(security.get(), XSLT_SECPREF_WRITE_FILE, RefuseWrite);
  xsltSetSecurityPrefs(security.get(), XSLT_SECPREF_CREATE_DIRECTORY, RefuseWrite);
  xsltSetSecurityPrefs(security.get(), XSLT_SECPREF_READ_NETWORK, RefuseNetwork);
  xsltSetSecurityPrefs(security.get(), XSLT_SECPREF_WRITE_NETWORK, RefuseWrite);
  if (xsltSetCtxtSecurityPrefs(security.get(), context.get()) != 0) throw reason("the transformation cannot start");
  xsltSetTransformErrorFunc(context.get(), &errors, &ErrorCapture::Generic);

  // Parameter values are XPath expressions: string literals here.
  const char* parameters[] = {"full-precision", display.fullPrecision ? "'1'" : "'0'", nullptr};
  LoaderSwap loader;
  DocPtr result(xsltApplyStylesheetUser(style.get(), document.Document(), parameters, nullptr, nullptr, context.get()));
  if (!refusals.first.empty()) throw ReportError(name + ": the template tried " + refusals.first);
  if (!result || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED)
    throw reason(name + ": the transformation failed");

  xmlChar* buffer = nullptr;
  int size = 0;
  if (xsltSaveResultToString(&buffer, &size, result.get(), style.get()) != 0)
    throw reason(name + ": the output cannot be serialised");
  std::unique_ptr<xmlChar, XmlCharDeleter> owned(buffer);
  return std::string(buffer ? reinterpret_cast<const char*>(buffer) : "", buffer ? static_cast<size_t>(size) : 0);
}

void TransformReport(const std::filesystem::path& templatePath, const std::filesystem::path& outputPath,
                     const CXMLWrapper& document,
                     const std::function<void(const std::filesystem::path&)>& openAfterwards,
                     const ReportDisplay& display) {
  WriteFileAtomically(outputPath, TransformToHtml(templatePath, document, display));
  if (openAfterwards) openAfterwards(outputPath);
}
