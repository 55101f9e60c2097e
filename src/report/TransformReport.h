#pragma once
// The report document through the XSL template into HTML. A template is trusted with nothing
// but the report: no DTD is loaded, no external entity is read, nothing goes over the network,
// and a template reads nothing but itself (document('') works, any other document() fails the
// transformation) and writes nothing but its output (xsl:document, exsl:document and their kin
// fail it).
#include <filesystem>
#include <functional>
#include <string>

#include "report/ReportError.h"

class CXMLWrapper;

// How the protocol shows the document, passed to the template as its parameters.
struct ReportDisplay {
  // "full-precision" = '1': every figure with the digits the document holds, else rounded as
  // the method reports it.
  bool fullPrecision = false;
};

// The template's output for the document, as bytes. Throws ReportError saying why when the
// template cannot be read, is not a well-formed stylesheet, includes or imports another file,
// or the transformation fails or tries to read or write anything outside itself.
std::string TransformToHtml(const std::filesystem::path& templatePath, const CXMLWrapper& document,
                            const ReportDisplay& display = {});

// Transforms and writes the output atomically; then, when given, opens it in the user's viewer.
// Throws ReportError on any failure: nothing is written, nothing is shown.
void TransformReport(const std::filesystem::path& templatePath, const std::filesystem::path& outputPath,
                     const CXMLWrapper& document,
                     const std::function<void(const std::filesystem::path&)>& openAfterwards,
                     const ReportDisplay& display = {});
