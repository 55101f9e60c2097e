#pragma once
#include <cstdint>
#include <string>

// One known component of the base.
struct Component {
  std::int32_t id = 0;  // file line number when loaded; renumbered 1..n by the editor
  std::u16string name;  // matched against peak names, without regard to case
  std::u16string extraName;
  std::int32_t carbonNumber = 0;
  std::u16string groupName;  // as written in the base file
  std::int32_t group = 0;    // 0 none, 1..6 the group names of the library
  double index = 0.0;
  double responseFactor = 0.0;
  double density = 0.0;  // g/cm³
  double boilingPoint = 0.0;
  double molarMass = 0.0;  // g/mol
  double octaneResearch = 0.0;
  double octaneMotor = 0.0;
  double vapourPressure = 0.0;  // kPa
};
