#pragma once
#include <cstdint>
#include <string>

// One peak of a channel's peak table in a chromatogram file; stored, never interpreted.
struct PeakTableItem {
  double front = 0.0;
  double back = 0.0;
  double time = 0.0;
  double area = 0.0;
  double height = 0.0;
  double concent = 0.0;
  std::u16string name;
  bool reference = false;
  std::int32_t left = -1;
  std::int32_t right = -1;
  std::uint32_t flags = 0;
  double front_base_height = 0.0;
  double back_base_height = 0.0;
  double index = 0.0;
};
