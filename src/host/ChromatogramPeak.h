#pragma once
// One peak as the viewer shows it: a peak row of the host's database, or an item of the
// chromatogram file's own peak table when no analysis of the database names the file.
#include <QString>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

struct ChromatogramPeak {
  std::int64_t row = 0;  // the row's id in the table `peak`; 0 = from the file's table
  std::int32_t channel = 0;
  double time = 0.0;   // apex, minutes
  double start = 0.0;  // limits, minutes; both 0 = not known
  double end = 0.0;
  double area = 0.0;
  double height = 0.0;
  double share = std::numeric_limits<double>::quiet_NaN();  // % the table shows; NaN = none
  QString name;
  // "BB", "BV", "VB", "VV", then "T" or "E" for a skimmed rider; empty = not known.
  QString code;
  // The baseline's level at `start` and `end`, in signal units; NaN = not known.
  double baselineStart = std::numeric_limits<double>::quiet_NaN();
  double baselineEnd = std::numeric_limits<double>::quiet_NaN();
  // For a rider: the straight baseline of its parent (the peak on its channel whose limits
  // enclose the rider's and that is no rider itself), as LinkRiders finds it.
  struct Line {
    double start, levelStart, end, levelEnd;
    double At(double minutes) const { return levelStart + (levelEnd - levelStart) * (minutes - start) / (end - start); }
  };
  std::optional<Line> parent;

  bool HasLimits() const { return end > start; }
  bool HasBaseline() const;  // limits and both levels known
  QChar StartLetter() const { return code.size() > 0 ? code[0] : QChar(); }
  QChar EndLetter() const { return code.size() > 1 ? code[1] : QChar(); }
  // The rider of a skim: its baseline is the tangent ("T") or exponential ("E") under it.
  bool Tangent() const { return code.mid(2).contains(QLatin1Char('T')); }
  bool Exponential() const { return code.mid(2).contains(QLatin1Char('E')); }
  // The baseline's level at `minutes` (within the limits): straight from start to end; for an
  // "E" rider the exponential from its start level to its end level that decays towards its
  // parent's baseline, or, without a parent, the exponential through both levels.
  double BaselineAt(double minutes) const;
};

// Gives each rider of `peaks` the baseline of its parent.
void LinkRiders(std::vector<ChromatogramPeak>& peaks);
