#pragma once
// The system messages of the last recalculation, by kind, and the numbered text the messages
// page shows.
#include <string>
#include <vector>

class MessageLists {
 public:
  void AddError(std::u16string text);
  void AddWarning(std::u16string text);
  // A warning the report carries too (m_reported): one about what the figures stand for.
  void AddReportedWarning(std::u16string text);
  void AddInfo(std::u16string text);
  // Empties the three lists; m_text keeps the text last built until BuildText.
  void Clear();
  // Rebuilds m_text: errors, then warnings, then information messages, numbered 1, 2, …
  // across the kinds; string 242 when there is no message at all.
  void BuildText();

  std::vector<std::u16string> m_errors;
  std::vector<std::u16string> m_warnings;
  std::vector<std::u16string> m_infos;
  std::vector<std::u16string> m_reported;  // of m_warnings, those the report carries
  bool m_noMessages = true;
  std::u16string m_text;
};
