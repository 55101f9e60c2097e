// An analysis' chromatogram for the protocol: the signal thinned without losing a peak.
#include "report/ChromatogramTrace.h"

#include <algorithm>
#include <cmath>

#include "calc/CalcResults.h"
#include "data/Analysis.h"
#include "data/CTarvelFile4.h"
#include "data/SignalScale.h"
#include "res/ResourceModule.h"

namespace {

// The block whose channel the analysis' peaks are on; the file's first block otherwise.
const Channel* TraceChannel(const CTarvelFile4& file, const Analysis& analysis) {
  if (file.m_channels.empty()) return nullptr;
  // The first peak's channel speaks for the whole analysis; when no block has that number, the
  // first block is used.
  if (!analysis.peaks.empty())
    for (const Channel& channel : file.m_channels)
      if (channel.number == analysis.peaks.front().channel) return &channel;
  return &file.m_channels.front();
}

// Minutes from one sample to the next: the block's rate when it has one, else the passport's
// run length spread over the samples, else one sample a second.
double MinutesPerSample(const Channel& channel, double durationMinutes) {
  // The rate counts samples per second: 10 gives 1/600 minute. Without a rate, 1200 samples over
  // 10 minutes give 1/120 minute. The caller has already refused an empty block, so n is not zero.
  const double rate = channel.value2;
  if (rate > 0.0 && std::isfinite(rate)) return 1.0 / (rate * 60.0);
  const double n = static_cast<double>(channel.samples.size());
  if (durationMinutes > 0.0 && std::isfinite(durationMinutes)) return durationMinutes / n;
  return 1.0 / 60.0;
}

// The highest value within a second and a half of `minutes`.
double ApexNear(std::span<const double> values, double start, double step, double minutes) {
  const double at = (minutes - start) / step;
  // 0.025 minute is the second and a half, counted in samples: 15 at 10 samples a second. At slow
  // rates the reach is still one sample to each side.
  const double reach = std::max(1.0, 0.025 / step);
  const double first = std::max(0.0, std::floor(at - reach));
  const double last = std::min(static_cast<double>(values.size()) - 1.0, std::ceil(at + reach));
  // The window is empty when the time lies further than the reach outside the signal; the nearest
  // end sample then stands in.
  if (!(first <= last)) return values[at < 0.0 ? 0 : values.size() - 1];
  double top = values[static_cast<std::size_t>(first)];
  for (auto i = static_cast<std::size_t>(first); i <= static_cast<std::size_t>(last); ++i) top = std::max(top, values[i]);
  return top;
}

std::vector<TraceLabel> LargestPeaks(const Analysis& analysis, const AnalysisResult& result, std::int32_t channel,
                                     std::span<const double> values, double start, double step, std::size_t maxLabels) {
  const double end = start + step * static_cast<double>(values.size() - 1);
  std::vector<std::size_t> candidates;
  // Index i must mean the same peak in both lists: the result gives area, time and name, the
  // analysis gives the channel. The shorter list sets the limit.
  for (std::size_t i = 0; i < result.peaks.size() && i < analysis.peaks.size(); ++i) {
    const PeakResult& peak = result.peaks[i];
    if (!peak.component || analysis.peaks[i].channel != channel) continue;
    // A NaN area would also break the strict ordering that the sort below requires.
    if (!std::isfinite(peak.area) || !std::isfinite(peak.retentionTime)) continue;
    if (peak.retentionTime < start || peak.retentionTime > end) continue;
    candidates.push_back(i);
  }
  // Largest first, so that a large peak takes its place before smaller neighbours are tested
  // against it. Equal areas keep the order of the analysis.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](std::size_t a, std::size_t b) { return result.peaks[a].area > result.peaks[b].area; });
  // Names closer than this would print over one another.
  const double spacing = (end - start) / 60.0;
  std::vector<TraceLabel> labels;
  for (std::size_t i : candidates) {
    if (labels.size() >= maxLabels) break;
    const PeakResult& peak = result.peaks[i];
    const bool crowded = std::any_of(labels.begin(), labels.end(), [&](const TraceLabel& label) {
      return std::abs(label.minutes - peak.retentionTime) < spacing;
    });
    // A crowded peak uses up none of maxLabels. In a signal of 30 minutes the spacing is 0.5: with
    // areas 900 at 10.0, 500 at 10.3 and 100 at 11.0, the first and the third are named.
    if (crowded) continue;
    labels.push_back({peak.name, peak.retentionTime, peak.area, ApexNear(values, start, step, peak.retentionTime)});
  }
  std::sort(labels.begin(), labels.end(), [](const TraceLabel& a, const TraceLabel& b) { return a.minutes < b.minutes; });
  return labels;
}

}  // namespace

std::vector<TracePoint> ThinSignal(std::span<const double> values, double start, double minutesPerSample,
                                   std::size_t maxPoints) {
  auto point = [&](std::size_t i) { return TracePoint{start + minutesPerSample * static_cast<double>(i), values[i]}; };
  std::vector<TracePoint> points;
  if (values.size() <= maxPoints) {
    points.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) points.push_back(point(i));
    return points;
  }
  // Each stretch gives up to two points, hence the half. The minimum of one avoids a division by
  // zero when maxPoints is 0 or 1, and the result may then hold two points. There are never more
  // stretches than samples, so none is empty.
  const std::size_t stretches = std::max<std::size_t>(1, maxPoints / 2);
  points.reserve(2 * stretches);
  for (std::size_t s = 0; s < stretches; ++s) {
    // Each stretch ends where the next begins, so no sample is skipped or used twice: 10 samples
    // in 3 stretches split into 0-2, 3-5 and 6-9.
    const std::size_t first = s * values.size() / stretches, last = (s + 1) * values.size() / stretches;
    std::size_t low = first, high = first;
    for (std::size_t i = first + 1; i < last; ++i) {
      // Strict comparisons keep the earliest of equal samples; in a flat stretch low and high stay
      // the same index and one point is added.
      if (values[i] < values[low]) low = i;
      if (values[i] > values[high]) high = i;
    }
    points.push_back(point(std::min(low, high)));
    if (low != high) points.push_back(point(std::max(low, high)));
  }
  return points;
}

ChromatogramTrace ReadChromatogramTrace(const Analysis& analysis, const AnalysisResult* result, std::size_t maxPoints,
                                        std::size_t maxLabels) {
  ChromatogramTrace trace;
  CTarvelFile4 file;
  // An analysis without a file name is reported like a file that cannot be opened, with no attempt
  // to read.
  const std::int32_t read = analysis.fileName.empty() ? CTarvelFile4::kOpenFailed : file.Read(analysis.fileName.c_str());
  if (read != CTarvelFile4::kRead) {
    trace.unreadable = res::LoadString(read == CTarvelFile4::kOpenFailed ? res::IDS_TRACE_NOT_OPENED : res::IDS_TRACE_DAMAGED);
    return trace;
  }
  const Channel* channel = TraceChannel(file, analysis);
  if (!channel || channel->samples.empty()) {
    trace.unreadable = res::LoadString(res::IDS_TRACE_NO_SIGNAL);
    return trace;
  }

  const SignalScale scale = SignalScaleOf(file.m_passport);
  std::vector<double> values;
  values.reserve(channel->samples.size());
  for (std::uint32_t sample : channel->samples) values.push_back(scale.Value(sample));
  // A start time that is not finite would spoil the whole time axis, so the run then begins at
  // minute 0.
  const double start = std::isfinite(channel->value1) ? channel->value1 : 0.0;
  const double step = MinutesPerSample(*channel, file.m_passport.duration);
  // Must come before thinning and the range: comparisons with NaN are false, so a bad sample could
  // pass unnoticed or upset the extremes. The step needs its own test, as a tiny positive rate can
  // make it infinite.
  if (!std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); }) || !std::isfinite(step)) {
    trace.unreadable = res::LoadString(res::IDS_TRACE_DAMAGED);
    return trace;
  }

  trace.unit = scale.unit;
  trace.points = ThinSignal(values, start, step, maxPoints);
  trace.from = start;
  // The run ends where its last sample's interval ends, as the host's viewer draws it.
  trace.to = start + step * static_cast<double>(values.size());
  // Taken over all samples, yet it matches the thinned points, because each stretch keeps its
  // extremes. The check for empty samples above makes both iterators valid to dereference.
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  trace.low = *low;
  trace.high = *high;
  // Labels use the full signal, not the thinned points, so the apex search can count in even
  // steps. The number of the chosen block keeps peaks of other channels off the picture.
  if (result) trace.labels = LargestPeaks(analysis, *result, channel->number, values, start, step, maxLabels);
  return trace;
}
