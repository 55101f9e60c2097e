#pragma once
// What the UI tests share: the application object, windows that take the keyboard, input as a
// person gives it, and a realistic gasoline case computed by the engine.
#include <QPoint>
#include <QString>
#include <string>
#include <vector>

#include "calc/CalcResults.h"
#include "calc/GroupComposition.h"
#include "calc/MessageLists.h"
#include "components/CComponentLibrary.h"
#include "data/AnalysisList.h"
#include "res/ResourceTables.h"

class QWidget;

class CDlgOutTable;

namespace uitest {

// Shows a top-level window and waits until it is the active one (so it gets key events).
void ShowActive(QWidget& window);

// A double click as the window system delivers it: press, release, press (a double click),
// release, at `pos` in `widget`'s coordinates.
void UserDoubleClick(QWidget* widget, QPoint pos);

// Types `text` into the focused child of `widget` as key presses carrying the characters
// (any script, unlike QTest::keyClicks).
void Type(QWidget* widget, const QString& text);

// Mouse presses, moves and releases with the left button through the window system.
void UserDrag(QWidget* widget, QPoint from, QPoint to);

// Two (or more) parallel chromatograms of a gasoline of about 60 components of the default
// GOST base, run through the engine in the order of the main window's recalculation.
struct GasolineCase {
  explicit GasolineCase(int runs = 2);
  void Recalculate();
  // The three result pages with this case's texts, as a recalculation of the session leaves them.
  void ShowOn(CDlgOutTable& conc, CDlgOutTable& octane, CDlgOutTable& moreCalcs) const;

  CComponentLibrary library;
  AnalysisList analyses;
  CalcResults results;
  MessageLists messages;
  GroupComposition groups;
};

std::string SourceDir();

// Makes the English satellite the current resource module while it lives.
class EnglishResources {
 public:
  EnglishResources();
  ~EnglishResources();
  EnglishResources(const EnglishResources&) = delete;
  EnglishResources& operator=(const EnglishResources&) = delete;
  const res::ResourceTables* Tables() const { return m_tables; }

 private:
  void* m_handle = nullptr;
  const res::ResourceTables* m_tables = nullptr;
};

}  // namespace uitest
