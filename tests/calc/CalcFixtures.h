/*
 * Builds a component library and a list of analyses in memory from short literals and runs them
 * through the calculation engine. Library() numbers the components and takes their group names
 * from GroupNames(); Analyses() numbers the runs and sets the peaks' times. Engine::Recalculate()
 * takes both and keeps results and messages for the test to read. The results point into the
 * library, so it must outlive them.
 */
#pragma once
// Small builders for the engine's inputs: a library filled directly, analyses with peaks.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "calc/CalcResults.h"
#include "calc/MessageLists.h"
#include "calc/ResultTexts.h"
#include "components/CComponentLibrary.h"
#include "data/AnalysisList.h"
#include "res/ResourceModule.h"

namespace calctest {

// Slot 0 is the empty name of a component without a group, so a group's number, 1 to 6, is also
// its index here.
inline std::vector<std::u16string> GroupNames() {
  std::vector<std::u16string> names{u""};
  for (int id = res::IDS_GROUP_1; id < res::IDS_GROUP_1 + 6; ++id) names.push_back(res::LoadString(id));
  return names;
}

// A component with the constants the engine reads; everything else at its default.
struct Spec {
  // Tests name these fields in designated initialisers, which must follow this order, or give the
  // name alone as the first value.
  std::u16string name;
  int group = 0;
  int carbon = 0;
  double rf = 1.0;
  double density = 1.0;
  double molar = 100.0;
  double ron = 0.0;
  double mon = 0.0;
  double pressure = 0.0;
};

inline CComponentLibrary Library(const std::vector<Spec>& specs) {
  CComponentLibrary lib;
  lib.m_groupNames = GroupNames();
  int id = 0;
  for (const Spec& s : specs) {
    Component c;
    c.id = ++id;
    c.name = s.name;
    c.group = s.group;
    c.groupName = lib.m_groupNames[static_cast<size_t>(s.group)];
    c.carbonNumber = s.carbon;
    c.responseFactor = s.rf;
    c.density = s.density;
    c.molarMass = s.molar;
    c.octaneResearch = s.ron;
    c.octaneMotor = s.mon;
    c.vapourPressure = s.pressure;
    lib.m_components.push_back(c);
  }
  return lib;
}

// Peaks as (name, area), retention times 1, 2, 3, … minutes.
using PeakList = std::vector<std::pair<std::u16string, double>>;

inline AnalysisList Analyses(const std::vector<PeakList>& runs) {
  AnalysisList list;
  int number = 0;
  for (const PeakList& peaks : runs) {
    Analysis a;
    a.number = ++number;
    // The number is added to u'0' as one character, so sample names end in a digit for up to nine
    // runs.
    a.sample = u"Проба " + std::u16string(1, static_cast<char16_t>(u'0' + number));
    double time = 0.0;
    for (const auto& [name, area] : peaks) {
      Peak p;
      p.name = name;
      p.area = area;
      p.time = ++time;
      a.peaks.push_back(p);
    }
    list.push_back(std::move(a));
  }
  return list;
}

// One recalculation as the main window runs it, minus the pages.
struct Engine {
  CalcResults results;
  MessageLists messages;
  void Recalculate(const AnalysisList& analyses, const CComponentLibrary& lib) {
    messages.Clear();
    results.Recalculate(analyses, lib, messages);
  }
};

inline bool AllCellsReadable(const TextTable& table) {
  for (const TextRow& row : table)
    for (const std::u16string& cell : row)
      if (cell.find(u"nan") != std::u16string::npos || cell.find(u"inf") != std::u16string::npos) return false;
  return true;
}

}  // namespace calctest
