// Tests of the system messages: their order, numbering and the texts a recalculation adds.
#include <gtest/gtest.h>

#include "CalcFixtures.h"
#include "calc/JudgeRepeatability.h"
#include "calc/MessageLists.h"

using namespace calctest;

namespace {

// The main window's order: clear, count message, recalculation, text.
std::u16string MessagesAfter(const AnalysisList& analyses, const CComponentLibrary& lib, Engine& run) {
  // Clearing comes first because callers reuse the same engine, and the text comes last because it
  // is built from the finished lists.
  run.messages.Clear();
  // The cases below fix what this adds: an error for no analysis, a warning for one, nothing for
  // two.
  AddAnalysisCountMessage(run.messages, analyses.size());
  run.results.Recalculate(analyses, lib, run.messages);
  run.messages.BuildText();
  return run.messages.m_text;
}

}  // namespace

// The quiet text has no number and is produced by BuildText even when nothing was ever added.
TEST(MessageLists, NoMessageShowsTheQuietText) {
  MessageLists m;
  m.BuildText();
  EXPECT_TRUE(m.m_noMessages);
  EXPECT_EQ(m.m_text, u"\r\n \tПредупреждений и ошибок нет.");
}

// Added as i1, w1, i2, e1 but numbered e1, w1, i1, i2: errors, then warnings, then information,
// each kind in the order of adding. The expected text has two spaces after an error's number and
// one after the others.
TEST(MessageLists, NumberingRunsAcrossKindsInKindOrder) {
  MessageLists m;
  m.AddInfo(u"i1");
  m.AddWarning(u"w1");
  m.AddInfo(u"i2");
  m.AddError(u"e1");
  m.BuildText();
  EXPECT_EQ(m.m_text,
            u"1.  Ошибка! \r\n\te1\r\n"
            u"2. Предупреждение! \r\n\tw1\r\n"
            u"3. Информация! \r\n\ti1\r\n"
            u"4. Информация! \r\n\ti2\r\n");
  // Clear alone must reset the flag and all three lists, with no BuildText after it.
  m.Clear();
  EXPECT_TRUE(m.m_noMessages);
  EXPECT_TRUE(m.m_errors.empty() && m.m_warnings.empty() && m.m_infos.empty());
}

TEST(MessageLists, RecalculationMessages) {
  const CComponentLibrary lib = Library({{u"A"}});
  struct Case {
    const char* what;
    std::vector<PeakList> runs;
    std::u16string text;
  };
  // The number after "Анализ" is the analysis's position counted from 1. The lower-case peak "a"
  // is found as record A, so that case stays quiet.
  const Case cases[] = {
      {"no analysis", {}, u"1.  Ошибка! \r\n\tДля расчета необходима минимум 1 хроматограмма!\r\n"},
      {"one analysis, all identified",
       {{{u"A", 1.0}}},
       u"1. Предупреждение! \r\n\tДля проверки метрологии необходимо минимум 2 хроматограммы!\r\n"},
      {"two analyses, the second with an unknown peak",
       {{{u"A", 1.0}}, {{u"A", 1.0}, {u"B", 1.0}}},
       u"1. Информация! \r\n\tАнализ 2 содержит 1 неопределенных компонентов. Из них 0 безымянных "
       u"компонентов.\r\n"},
      {"two analyses, all identified", {{{u"A", 1.0}}, {{u"a", 1.0}}}, u"\r\n \tПредупреждений и ошибок нет."},
      {"one analysis with a nameless peak: warning then information",
       {{{u"", 1.0}}},
       u"1. Предупреждение! \r\n\tДля проверки метрологии необходимо минимум 2 хроматограммы!\r\n"
       u"2. Информация! \r\n\tАнализ 1 содержит 1 неопределенных компонентов.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new engine for each case, so the first text cannot contain messages from the case before;
    // only the repeated call below works on used state.
    Engine run;
    const AnalysisList analyses = Analyses(c.runs);
    EXPECT_EQ(MessagesAfter(analyses, lib, run), c.text);
    // A second recalculation of the same state (e.g. the component editor's OK) shows the
    // same messages, not doubled ones.
    EXPECT_EQ(MessagesAfter(analyses, lib, run), c.text);
  }
}

// The second sentence is dropped only when all the unidentified peaks are nameless: 3 of 3 gives
// one sentence, while 1 of 3 and even 0 of 3 give both.
TEST(MessageLists, UnidentifiedMessageParts) {
  // Analysis 2 with three unidentified peaks, of which 1, 3 or 0 are nameless.
  const CComponentLibrary lib = Library({{u"A"}});
  struct Case {
    PeakList peaks;
    std::u16string text;
  };
  const Case cases[] = {
      {{{u"", 1}, {u"X", 1}, {u"Y", 1}, {u"A", 1}},
       u"Анализ 2 содержит 3 неопределенных компонентов. Из них 1 безымянных компонентов."},
      {{{u"", 1}, {u"", 1}, {u"", 1}}, u"Анализ 2 содержит 3 неопределенных компонентов."},
      {{{u"X", 1}, {u"Y", 1}, {u"Z", 1}},
       u"Анализ 2 содержит 3 неопределенных компонентов. Из них 0 безымянных компонентов."},
  };
  for (const Case& c : cases) {
    Engine run;
    // The first analysis is fully identified and adds no message, so the single information must
    // be about analysis 2.
    run.Recalculate(Analyses({{{u"A", 1}}, c.peaks}), lib);
    // Asserted, since the next line reads the first element.
    ASSERT_EQ(run.messages.m_infos.size(), 1u);
    EXPECT_EQ(run.messages.m_infos[0], c.text);
    EXPECT_TRUE(run.messages.m_errors.empty() && run.messages.m_warnings.empty());
  }
}
