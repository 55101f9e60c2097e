// The system messages of the last recalculation, by kind, and the messages page's text.
#include "calc/MessageLists.h"

#include "platform/Format.h"
#include "res/ResourceModule.h"

// Keeps messages in one list per kind and, on request, turns them into a single numbered text. The
// Add methods clear m_noMessages, and BuildText looks at that flag, not at the lists, so a message
// pushed straight into a list while the flag is still set would not be shown.
void MessageLists::AddError(std::u16string text) {
  m_errors.push_back(std::move(text));
  m_noMessages = false;
}

void MessageLists::AddWarning(std::u16string text) {
  m_warnings.push_back(std::move(text));
  m_noMessages = false;
}

void MessageLists::AddReportedWarning(std::u16string text) {
  // Copied before the move below, which gives the string away.
  m_reported.push_back(text);
  AddWarning(std::move(text));
}

void MessageLists::AddInfo(std::u16string text) {
  m_infos.push_back(std::move(text));
  m_noMessages = false;
}

void MessageLists::Clear() {
  m_errors.clear();
  m_warnings.clear();
  m_infos.clear();
  m_reported.clear();
  m_noMessages = true;
}

void MessageLists::BuildText() {
  m_text.clear();
  if (m_noMessages) {
    m_text = res::LoadString(res::IDS_NO_MESSAGES);
    return;
  }
  // Shared by the three calls of append: two errors and one warning get 1, 2 and 3.
  int i = 0;
  auto append = [&](int formatId, const std::vector<std::u16string>& list) {
    const std::u16string format = res::LoadString(formatId);
    for (const std::u16string& message : list) m_text += platform::Format(format, ++i, message);
  };
  append(res::IDS_FMT_ERROR, m_errors);
  append(res::IDS_FMT_WARNING, m_warnings);
  append(res::IDS_FMT_INFO, m_infos);
}
