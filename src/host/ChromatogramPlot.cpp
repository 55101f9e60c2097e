// Draws a chromatogram's channels with each peak's baseline, skims, drop lines, limits and apex.
#include "host/ChromatogramPlot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "host/HostText.h"
#include "platform/Format.h"

namespace {

// TimeAt, XOfExact, PlotArea and the drag all subtract kLeft and kRight from the width; they must
// go on using the same margins, or clicks and drawing drift apart.
constexpr int kLeft = 86;  // the value labels and, turned upright, the axis' title
constexpr int kRight = 18;
constexpr int kTop = 10;
constexpr int kGap = 14;
constexpr int kAxisBelow = 44;
// The smallest window SetTimeRange allows; it also keeps XOfExact from dividing by zero.
constexpr double kMinimumSpan = 0.02;  // minutes: about one second
constexpr double kDataShare = 0.70;    // the upper part of a strip is left for peak names
constexpr int kClickReach = 6;         // pixels from an apex that still pick its peak

const QColor kCurve(31, 78, 140);
const QColor kMarker(176, 58, 46);
const QColor kUnnamed(150, 150, 150);
const QColor kGrid(226, 230, 236);
const QColor kFrame(150, 156, 166);
const QColor kBaseline(30, 140, 60);
const QColor kSkim(214, 110, 0);
const QColor kDrop(105, 105, 105);
const QColor kSelectedArea(255, 206, 60, 110);

// 1, 2 or 5 times a power of ten, so that about `count` steps cover `span`.
double NiceStep(double span, int count) {
  // The negated test catches NaN as well. A step must be above zero, because the grid loops
  // advance by it.
  if (!(span > 0.0) || !std::isfinite(span)) return 1.0;
  // A span of 12 with 5 steps gives raw 2.4, power 1 and fraction 2.4, so the step is 2 and six
  // steps cover the span.
  double raw = span / std::max(count, 1);
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  double fraction = raw / power;
  double nice = fraction < 1.5 ? 1.0 : fraction < 3.5 ? 2.0 : fraction < 7.5 ? 5.0 : 10.0;
  return nice * power;
}

int DecimalsFor(double step) {
  if (step >= 1.0) return 0;
  // A step of 0.05 gives 1.30, rounded up to 2 decimals. The tiny subtraction keeps rounding noise
  // at exact powers, such as 0.1, from adding a decimal.
  return std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

QString NumberText(double value, int decimals) {
  // Rounding noise just below zero would otherwise be printed with a minus sign.
  if (std::abs(value) < 1e-12) value = 0.0;
  // The inner call builds the pattern, "%.2f" for two decimals, and the outer one applies it to
  // the value.
  return QString::fromStdU16String(platform::Format(platform::Format(u"%%.%df", decimals), value));
}

// A value label: fixed decimals as the step needs them; signals in micro-units or in the
// billions get the exponent form, which stays short.
QString ValueText(double value, double step) {
  // A tick meant to be zero may miss it by rounding noise. The limit is relative to the step, so
  // genuine small values on a fine axis are kept.
  if (std::abs(value) < step * 1e-6) value = 0.0;
  if (step < 1e-5 || std::abs(value) >= 1e9) return QString::fromStdU16String(platform::FormatG(value, 4));
  return NumberText(value, DecimalsFor(step));
}

}  // namespace

ChromatogramPlot::ChromatogramPlot(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  // Move events then arrive only while a button is held, which is all that dragging needs.
  setMouseTracking(false);
  setToolTip(HostText("Колесо мыши — масштаб по времени, перетаскивание — сдвиг, двойной щелчок — вся хроматограмма, "
                      "щелчок у вершины — выбор пика.",
                      "Wheel: zoom the time axis; drag: move; double click: the whole run; click at an apex: pick the "
                      "peak."));
}

// Times are in minutes and the rate is per second, hence the 60: at 5 Hz, sample 600 lies 2
// minutes after the start. ValueAt and VisibleSamples invert this formula, so the three must
// change together. The rate must be above zero, which SetChannels sees to.
double ChromatogramPlot::SampleTime(const Channel& channel, double rateHz, std::size_t i) {
  double start = std::isfinite(channel.value1) ? channel.value1 : 0.0;
  return start + static_cast<double>(i) / (rateHz * 60.0);
}

// Replaces the strips and shows the whole run again; the peaks and the selection are left as they
// were.
void ChromatogramPlot::SetChannels(std::vector<Channel> channels, double durationMinutes, const SignalScale& scale) {
  m_strips.clear();
  m_scale = scale;
  bool any = false;
  for (Channel& channel : channels) {
    Strip strip;
    strip.start = std::isfinite(channel.value1) ? channel.value1 : 0.0;
    double rate = channel.value2;
    if (!(rate > 0.0) || !std::isfinite(rate)) {
      // No usable rate in the block: the samples are spread over the passport's run length.
      double n = static_cast<double>(channel.samples.size());
      // 3000 samples over a run of 10 minutes give 3000 / 600 = 5 Hz. Without a usable length, one
      // sample per second is assumed, so that the rate stays positive.
      rate = durationMinutes > 0.0 && std::isfinite(durationMinutes) && n > 0 ? n / (durationMinutes * 60.0) : 1.0;
    }
    strip.rateHz = rate;
    strip.channel = std::move(channel);
    strip.channel.table.clear();  // the peaks drawn are the ones SetPeaks gives
    // The run ends where the last sample's interval ends.
    double end = SampleTime(strip.channel, strip.rateHz, strip.channel.samples.size());
    if (!any) {
      m_runStart = strip.start;
      m_runEnd = end;
      any = true;
    } else {
      m_runStart = std::min(m_runStart, strip.start);
      m_runEnd = std::max(m_runEnd, end);
    }
    m_strips.push_back(std::move(strip));
  }
  if (!any || !std::isfinite(m_runStart) || !std::isfinite(m_runEnd)) {
    m_runStart = 0.0;
    m_runEnd = 1.0;
  }
  // A run that is too short is widened to one minute. SetTimeRange depends on this: its clamp
  // needs an upper bound no smaller than kMinimumSpan.
  if (m_runEnd - m_runStart < kMinimumSpan) m_runEnd = m_runStart + std::max(kMinimumSpan, 1.0);
  m_from = m_runStart;
  m_to = m_runEnd;
  update();
}

void ChromatogramPlot::SetPeaks(std::vector<ChromatogramPeak> peaks) {
  m_peaks = std::move(peaks);
  // BaselineAt reads the parent of an exponential rider, so the links must be in place before the
  // next painting.
  LinkRiders(m_peaks);
  // The selection is a position in the list, not a particular peak; it is kept when the new list
  // still has that position.
  if (m_selected >= static_cast<int>(m_peaks.size())) m_selected = -1;
  update();
}

void ChromatogramPlot::SetSelectedPeak(int index) {
  m_selected = index >= 0 && index < static_cast<int>(m_peaks.size()) ? index : -1;
  update();
}

QString ChromatogramPlot::ValueAxisTitle() const {
  const QString unit = QString::fromStdU16String(m_scale.unit).trimmed();
  return unit.isEmpty() ? HostText("Сигнал", "Signal") : HostText("Сигнал, %1", "Signal, %1").arg(unit);
}

void ChromatogramPlot::SetTimeRange(double from, double to) {
  if (!std::isfinite(from) || !std::isfinite(to)) return;
  if (to < from) std::swap(from, to);
  // The width is limited first and the start after it, so the window always fits the run. With a
  // run of 0 to 10, asking for 8 to 14 keeps the width 6 and moves the start back to 4, showing 4
  // to 10.
  double span = std::clamp(to - from, kMinimumSpan, m_runEnd - m_runStart);
  from = std::clamp(from, m_runStart, m_runEnd - span);
  m_from = from;
  m_to = from + span;
  update();
}

// The strips share the height left by the margins and gaps. At a height of 500, two strips get
// (500 - 10 - 44 - 14) / 2 = 216 pixels each, and the second starts at 10 + 230 = 240. The minimum
// of 40 pixels wins in a low widget, where the strips may then run past its bottom edge.
QRect ChromatogramPlot::PlotArea(int stripIndex) const {
  int count = std::max<int>(1, static_cast<int>(m_strips.size()));
  int usable = height() - kTop - kAxisBelow - (count - 1) * kGap;
  int each = std::max(40, usable / count);
  int top = kTop + stripIndex * (each + kGap);
  return QRect(kLeft, top, std::max(10, width() - kLeft - kRight), each);
}

// The inverse of XOfExact; the wheel zoom and the per-column drawing rely on the two agreeing.
double ChromatogramPlot::TimeAt(int x) const {
  int w = std::max(1, width() - kLeft - kRight);
  return m_from + (m_to - m_from) * (x - kLeft) / w;
}

// Fractions of a pixel are kept for smooth curves; XOf rounds them for grid lines and text. Times
// outside the window give positions outside the plot, which the clip cuts off.
double ChromatogramPlot::XOfExact(double minutes) const {
  int w = std::max(1, width() - kLeft - kRight);
  return kLeft + (minutes - m_from) / (m_to - m_from) * w;
}

int ChromatogramPlot::XOf(double minutes) const { return static_cast<int>(std::lround(XOfExact(minutes))); }

double ChromatogramPlot::ValueAt(const Strip& strip, double minutes) const {
  const auto& samples = strip.channel.samples;
  if (samples.empty()) return 0.0;
  // The nearest sample is taken, without interpolation: at 5 Hz, 2.001 minutes after the start is
  // 600.3, so sample 600. Times before or after the signal get its first or last sample.
  double index = std::round((minutes - strip.start) * strip.rateHz * 60.0);
  index = std::clamp(index, 0.0, static_cast<double>(samples.size() - 1));
  return m_scale.Value(samples[static_cast<std::size_t>(index)]);
}

void ChromatogramPlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (m_strips.empty()) {
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(rect(), Qt::AlignCenter, HostText("В файле нет сигнала.", "The file holds no signal."));
    return;
  }
  for (std::size_t i = 0; i < m_strips.size(); ++i)
    PaintStrip(painter, m_strips[i], PlotArea(static_cast<int>(i)), i + 1 == m_strips.size());
}

bool ChromatogramPlot::VisibleSamples(const Strip& strip, std::size_t& first, std::size_t& last) const {
  const auto& samples = strip.channel.samples;
  if (samples.empty()) return false;
  const double perMinute = strip.rateHz * 60.0;
  // Rounding outwards takes in the sample just beyond each edge, so the curve runs to the border
  // instead of stopping short of it.
  double a = std::floor((m_from - strip.start) * perMinute);
  double b = std::ceil((m_to - strip.start) * perMinute);
  double n = static_cast<double>(samples.size());
  // This must come before the casts below: a negative number cannot be converted to an unsigned
  // index.
  if (b < 0.0 || a > n - 1) return false;
  first = static_cast<std::size_t>(std::max(a, 0.0));
  last = static_cast<std::size_t>(std::min(b, n - 1));
  return first <= last;
}

// The value axis follows the visible window, so zooming in time also rescales the height. Painting
// and ValueRange both take it from here and therefore agree.
ChromatogramPlot::ValueAxis ChromatogramPlot::AxisOf(const Strip& strip, const QRect& area) const {
  ValueAxis axis;
  axis.bottom = area.bottom();
  bool ranged = false;
  // The first finite value replaces the starting limits instead of being compared with them;
  // otherwise a signal far from those would be squeezed.
  auto widen = [&](double value) {
    if (!std::isfinite(value)) return;
    axis.low = ranged ? std::min(axis.low, value) : value;
    axis.high = ranged ? std::max(axis.high, value) : value;
    ranged = true;
  };
  std::size_t first = 0, last = 0;
  if (VisibleSamples(strip, first, last)) {
    const auto& samples = strip.channel.samples;
    auto [mn, mx] = std::minmax_element(samples.begin() + static_cast<std::ptrdiff_t>(first),
                                        samples.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    widen(m_scale.Value(*mn));
    widen(m_scale.Value(*mx));
  }
  // A baseline drawn below the signal (a dip the integrator passed under) stays in view.
  for (const ChromatogramPeak& peak : m_peaks)
    if (peak.channel == strip.channel.number && peak.HasBaseline() && peak.end >= m_from && peak.start <= m_to) {
      widen(peak.baselineStart);
      widen(peak.baselineEnd);
    }
  // A flat signal still needs a range, or the scale would divide by zero: a constant 200 gets 200
  // to 202, a constant 0 gets 0 to 1.
  if (!(axis.high > axis.low)) axis.high = axis.low + (axis.low != 0.0 ? std::abs(axis.low) * 0.01 : 1.0);
  axis.dataHeight = (area.height() - 6) * kDataShare;
  // Extends the axis to the strip's upper edge, less 6 pixels. With data from 0 to 7 filling 70 %
  // of the height, the top is 7 / 0.7 = 10. The grid uses this top, while axis.high stays the
  // largest value of the data.
  axis.top = axis.low + (axis.high - axis.low) * (area.height() - 6) / axis.dataHeight;
  return axis;
}

// Gives the range of the visible data, without the head room for names; an index with no strip
// gives two zeros.
std::pair<double, double> ChromatogramPlot::ValueRange(int stripIndex) const {
  if (stripIndex < 0 || stripIndex >= static_cast<int>(m_strips.size())) return {0.0, 0.0};
  const ValueAxis axis = AxisOf(m_strips[static_cast<std::size_t>(stripIndex)], PlotArea(stripIndex));
  return {axis.low, axis.high};
}

// The order is the layering: background and grid, labels, curve, peaks and names inside a clip,
// and last the frame and title on top.
void ChromatogramPlot::PaintStrip(QPainter& painter, const Strip& strip, const QRect& area, bool lastStrip) {
  const auto& samples = strip.channel.samples;
  const QFontMetrics metrics = painter.fontMetrics();
  const double perMinute = strip.rateHz * 60.0;

  std::size_t first = 0, last = 0;
  const bool visible = VisibleSamples(strip, first, last);
  const ValueAxis axis = AxisOf(strip, area);

  // Grid and axes.
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawRect(area);
  // Aims at one time step per 90 pixels, and below at one value step per 45, but never asks for
  // fewer than two.
  double timeStep = NiceStep(m_to - m_from, std::max(2, area.width() / 90));
  int timeDecimals = DecimalsFor(timeStep);
  double valueStep = NiceStep(axis.top - axis.low, std::max(2, area.height() / 45));
  // The first multiple of the step at or above the axis' low end: a low of 3 with step 2 starts at
  // 4.
  const double firstValue = std::ceil(axis.low / valueStep) * valueStep;
  painter.setPen(QPen(kGrid, 1));
  // The small tolerance keeps the tick at the right edge, which repeated addition may push
  // slightly past m_to.
  for (double t = std::ceil(m_from / timeStep) * timeStep; t <= m_to + 1e-9; t += timeStep) {
    int x = XOf(t);
    painter.drawLine(x, area.top(), x, area.bottom());
  }
  for (int k = 0; firstValue + k * valueStep <= axis.top; ++k) {
    int y = static_cast<int>(std::lround(axis.Y(firstValue + k * valueStep)));
    // Values grow upwards, so once one line is above the strip all later ones are too.
    if (y < area.top()) break;
    painter.drawLine(area.left(), y, area.right(), y);
  }
  painter.setPen(palette().color(QPalette::WindowText));
  for (int k = 0; firstValue + k * valueStep <= axis.top; ++k) {
    const double v = firstValue + k * valueStep;
    int y = static_cast<int>(std::lround(axis.Y(v)));
    // A label needs half a line of height above its tick, so the topmost grid line may stay
    // without a number.
    if (y < area.top() + metrics.height() / 2) break;
    painter.drawText(QRect(metrics.height() + 2, y - metrics.height() / 2, kLeft - metrics.height() - 8, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, ValueText(v, valueStep));
  }
  painter.save();
  // The origin moves to the middle of the strip's left margin before the quarter turn. Text then
  // runs upwards, which is why the rectangle below has the strip's height as its width and is
  // centred on zero.
  painter.translate(2 + metrics.ascent(), area.center().y());
  painter.rotate(-90);
  const QString valueTitle = metrics.elidedText(ValueAxisTitle(), Qt::ElideRight, area.height());
  painter.drawText(QRect(-area.height() / 2, -metrics.ascent(), area.height(), metrics.height()), Qt::AlignCenter,
                   valueTitle);
  painter.restore();
  for (double t = std::ceil(m_from / timeStep) * timeStep; t <= m_to + 1e-9; t += timeStep) {
    int x = XOf(t);
    painter.drawLine(x, area.bottom(), x, area.bottom() + 4);
    // All strips show the same time window, so the numbers stand only under the last one.
    if (lastStrip)
      painter.drawText(QRect(x - 40, area.bottom() + 5, 80, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                       NumberText(t, timeDecimals));
  }
  if (lastStrip)
    painter.drawText(QRect(area.left(), area.bottom() + 6 + metrics.height(), area.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, HostText("Время, мин", "Time, min"));

  // The signal: one vertical stroke per pixel column when the samples outnumber the pixels.
  painter.save();
  // Cuts the samples taken beyond the edges and keeps the curve, markers and names off the frame.
  painter.setClipRect(area.adjusted(1, 1, -1, -1));
  if (visible) {
    QPainterPath path;
    std::size_t count = last - first + 1;
    // Up to two samples per pixel each sample gets its own point: a strip 800 pixels wide draws at
    // most 1600. Beyond that, only the extremes of each column are drawn, so narrow spikes still
    // show.
    if (count <= static_cast<std::size_t>(area.width()) * 2) {
      for (std::size_t i = first; i <= last; ++i) {
        QPointF point(XOfExact(SampleTime(strip.channel, strip.rateHz, i)), axis.Y(m_scale.Value(samples[i])));
        if (i == first)
          path.moveTo(point);
        else
          path.lineTo(point);
      }
    } else {
      bool started = false;
      for (int x = area.left(); x <= area.right(); ++x) {
        double a = std::floor((TimeAt(x) - strip.start) * perMinute);
        // The column ends at the sample where the next one begins; sharing it joins neighbouring
        // strokes without gaps.
        double b = std::floor((TimeAt(x + 1) - strip.start) * perMinute);
        a = std::max(a, static_cast<double>(first));
        b = std::min(b, static_cast<double>(last));
        // The signal does not reach this column.
        if (a > b) continue;
        auto from = samples.begin() + static_cast<std::ptrdiff_t>(a);
        auto to = samples.begin() + static_cast<std::ptrdiff_t>(b) + 1;
        auto [mn, mx] = std::minmax_element(from, to);
        // With a negative step the smallest sample is the largest value; either way the stroke
        // runs from where the column starts towards where it ends.
        const double low = m_scale.Value(*mn), high = m_scale.Value(*mx);
        const bool rising = m_scale.Value(*from) <= m_scale.Value(*(to - 1));
        QPointF one(x, axis.Y(rising ? std::min(low, high) : std::max(low, high)));
        QPointF two(x, axis.Y(rising ? std::max(low, high) : std::min(low, high)));
        if (!started) {
          path.moveTo(one);
          started = true;
        } else {
          path.lineTo(one);
        }
        path.lineTo(two);
      }
    }
    painter.setPen(QPen(kCurve, 1.3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
  }
  PaintPeaks(painter, strip, axis);
  PaintNames(painter, strip, area, axis);
  painter.restore();

  // Frame and the channel's title.
  painter.setPen(QPen(kFrame, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(area);
  QString title = HostText("Канал %1", "Channel %1").arg(strip.channel.number);
  QRect titleRect(area.left() + 6, area.top() + 4, metrics.horizontalAdvance(title) + 10, metrics.height() + 2);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 220));
  painter.drawRect(titleRect);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(titleRect, Qt::AlignCenter, title);
}

void ChromatogramPlot::PaintPeaks(QPainter& painter, const Strip& strip, const ValueAxis& axis) {
  const double perMinute = strip.rateHz * 60.0;
  for (std::size_t i = 0; i < m_peaks.size(); ++i) {
    const ChromatogramPeak& peak = m_peaks[i];
    // Without a finite apex there is nowhere to put the marker, so the peak is not drawn at all.
    if (peak.channel != strip.channel.number || !std::isfinite(peak.time)) continue;
    // A peak without limits is treated as a single point at its apex for the visibility test.
    const double left = peak.HasLimits() ? peak.start : peak.time, right = peak.HasLimits() ? peak.end : peak.time;
    if (right < m_from || left > m_to) continue;
    const bool skim = peak.Tangent() || peak.Exponential();
    // Where no baseline is known the signal itself stands in, so the limit ticks sit on the curve.
    auto baseline = [&](double minutes) { return peak.HasBaseline() ? peak.BaselineAt(minutes) : ValueAt(strip, minutes); };

    if (static_cast<int>(i) == m_selected && peak.HasLimits() && !strip.channel.samples.empty()) {
      // What was integrated: the signal above the peak's baseline, between its limits.
      QPainterPath area;
      // Only samples inside the limits are used: at 5 Hz, limits at 2.001 and 2.499 minutes after
      // the start are 600.3 and 749.7, giving samples 601 to 749. With none between them the loop
      // is skipped.
      const double a = std::max(0.0, std::ceil((peak.start - strip.start) * perMinute));
      const double b = std::min(static_cast<double>(strip.channel.samples.size() - 1),
                                std::floor((peak.end - strip.start) * perMinute));
      area.moveTo(XOfExact(peak.start), axis.Y(baseline(peak.start)));
      for (double k = a; k <= b; ++k) {
        const double t = SampleTime(strip.channel, strip.rateHz, static_cast<std::size_t>(k));
        area.lineTo(XOfExact(t), axis.Y(m_scale.Value(strip.channel.samples[static_cast<std::size_t>(k)])));
      }
      area.lineTo(XOfExact(peak.end), axis.Y(baseline(peak.end)));
      // Goes back from the end to the start along the baseline to close the outline; the 16 pieces
      // let it follow an exponential one.
      for (int k = 16; k >= 0; --k) {
        const double t = peak.start + (peak.end - peak.start) * k / 16.0;
        area.lineTo(XOfExact(t), axis.Y(baseline(t)));
      }
      painter.setPen(Qt::NoPen);
      painter.setBrush(kSelectedArea);
      painter.drawPath(area);
    }

    if (peak.HasBaseline()) {
      QPainterPath line;
      // An exponential needs many short chords to look curved; a straight baseline needs one.
      const int pieces = peak.Exponential() ? 24 : 1;
      for (int k = 0; k <= pieces; ++k) {
        const double t = peak.start + (peak.end - peak.start) * k / pieces;
        const QPointF point(XOfExact(t), axis.Y(peak.BaselineAt(t)));
        if (k == 0)
          line.moveTo(point);
        else
          line.lineTo(point);
      }
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(skim ? kSkim : kBaseline, skim ? 1.4 : 1.1, skim ? Qt::DashLine : Qt::SolidLine));
      painter.drawPath(line);
      // A drop line stands at each valley end: from the baseline up to the signal.
      if (!skim) {
        painter.setPen(QPen(kDrop, 1.0));
        if (peak.StartLetter() == QLatin1Char('V'))
          painter.drawLine(QPointF(XOfExact(peak.start), axis.Y(peak.baselineStart)),
                           QPointF(XOfExact(peak.start), axis.Y(ValueAt(strip, peak.start))));
        if (peak.EndLetter() == QLatin1Char('V'))
          painter.drawLine(QPointF(XOfExact(peak.end), axis.Y(peak.baselineEnd)),
                           QPointF(XOfExact(peak.end), axis.Y(ValueAt(strip, peak.end))));
      }
    }
    if (peak.HasLimits()) {
      // The limits: short upright ticks where the peak starts and ends.
      painter.setPen(QPen(skim ? kSkim : kDrop, 1.2));
      for (const double t : {peak.start, peak.end}) {
        const QPointF at(XOfExact(t), axis.Y(baseline(t)));
        painter.drawLine(at + QPointF(0, -4), at + QPointF(0, 4));
      }
    }
    const double x = XOfExact(peak.time);
    const double y = axis.Y(ValueAt(strip, peak.time));
    QPainterPath triangle;
    // Screen heights grow downwards, so the triangle points down, with its tip 3 pixels above the
    // signal.
    triangle.moveTo(x, y - 3);
    triangle.lineTo(x - 3.5, y - 9);
    triangle.lineTo(x + 3.5, y - 9);
    triangle.closeSubpath();
    painter.setPen(static_cast<int>(i) == m_selected ? QPen(Qt::black, 1.0) : Qt::NoPen);
    painter.setBrush(peak.name.isEmpty() ? kUnnamed : kMarker);
    painter.drawPath(triangle);
  }
}

void ChromatogramPlot::PaintNames(QPainter& painter, const Strip& strip, const QRect& area, const ValueAxis& axis) {
  // Names where there is room; the taller peaks are named first.
  const QFontMetrics metrics = painter.fontMetrics();
  std::vector<const ChromatogramPeak*> named;
  for (const ChromatogramPeak& peak : m_peaks)
    if (peak.channel == strip.channel.number && !peak.name.isEmpty() && std::isfinite(peak.time) &&
        peak.time >= m_from && peak.time <= m_to)
      named.push_back(&peak);
  // The order is by the signal at the apex, not by the stored height, since that is what the eye
  // sees. It decides who wins, because a name placed first blocks later ones; equal peaks keep
  // their order in the list.
  std::stable_sort(named.begin(), named.end(), [&](const ChromatogramPeak* a, const ChromatogramPeak* b) {
    return ValueAt(strip, a->time) > ValueAt(strip, b->time);
  });
  std::vector<std::pair<int, int>> taken;  // x ranges of the names placed so far
  const int lineHeight = metrics.height();
  painter.setPen(QColor(40, 40, 40));
  for (const ChromatogramPeak* peak : named) {
    int x = XOf(peak->time);
    // The marker reaches 9 pixels above the signal, so starting at 12 leaves a gap of 3.
    int y = static_cast<int>(axis.Y(ValueAt(strip, peak->time))) - 12;
    int room = y - area.top() - 4;
    // A place too low for about five letters is skipped, as an elided name there would say
    // nothing.
    if (room < metrics.horizontalAdvance(QStringLiteral("Ааааа"))) continue;
    // Names stand upright, so each takes one line height across, whatever its length: at x 200
    // with a line height of 16, that is 191 to 209.
    std::pair<int, int> span{x - lineHeight / 2 - 1, x + lineHeight / 2 + 1};
    bool overlaps = std::any_of(taken.begin(), taken.end(),
                                [&](const std::pair<int, int>& t) { return span.first < t.second && t.first < span.second; });
    if (overlaps) continue;
    taken.push_back(span);
    QString name = metrics.elidedText(peak->name, Qt::ElideRight, room);
    painter.save();
    // After the turn the letters' height points to the left, so a shift of half the ascent to the
    // right centres them on the apex.
    painter.translate(x + metrics.ascent() / 2 - 1, y);
    painter.rotate(-90);
    painter.drawText(0, 0, name);
    painter.restore();
  }
}

void ChromatogramPlot::wheelEvent(QWheelEvent* event) {
  // Qt reports 120 for one notch of an ordinary wheel; finer devices give fractions of a step.
  double steps = event->angleDelta().y() / 120.0;
  if (steps == 0.0) return;
  double at = TimeAt(static_cast<int>(event->position().x()));
  double factor = std::pow(0.8, steps);
  // Both sides shrink by the same factor, so the time under the pointer stays in place. One notch
  // up over 4 in a window of 0 to 10 gives 0.8 to 8.8. At the run's ends SetTimeRange may shift
  // the result.
  double from = at - (at - m_from) * factor;
  double to = at + (m_to - at) * factor;
  SetTimeRange(from, to);
  event->accept();
}

void ChromatogramPlot::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_dragging = true;
  m_dragged = false;
  m_dragX = static_cast<int>(event->position().x());
  // Every move is measured from this window, not from the last one, so rounding and the stop at
  // the run's ends do not add up during a drag.
  m_dragFrom = m_from;
  m_dragTo = m_to;
  setCursor(Qt::ClosedHandCursor);
}

void ChromatogramPlot::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) return;
  const int x = static_cast<int>(event->position().x());
  // Stays set until the next press, so dragging back to the starting point is not taken for a
  // click.
  if (std::abs(x - m_dragX) > 2) m_dragged = true;
  int w = std::max(1, width() - kLeft - kRight);
  double shift = (m_dragTo - m_dragFrom) * (x - m_dragX) / w;
  // The window moves against the pointer: 100 pixels to the right on a plot 400 wide turns 4 to 8
  // into 3 to 7.
  SetTimeRange(m_dragFrom - shift, m_dragTo - shift);
}

void ChromatogramPlot::mouseReleaseEvent(QMouseEvent* event) {
  // Must be read before m_dragging is cleared on the next line.
  const bool click = m_dragging && !m_dragged;
  m_dragging = false;
  unsetCursor();
  if (!click) return;
  // The peak whose apex is nearest the click, within reach, on the strip clicked.
  const QPoint at = event->position().toPoint();
  int strip = -1;
  for (std::size_t i = 0; i < m_strips.size(); ++i)
    if (PlotArea(static_cast<int>(i)).contains(at)) strip = static_cast<int>(i);
  if (strip < 0) return;
  int best = -1;
  // The comparison below is strict, so the extra pixel lets a distance of exactly kClickReach
  // count.
  double bestDistance = kClickReach + 1;
  for (std::size_t i = 0; i < m_peaks.size(); ++i) {
    const ChromatogramPeak& peak = m_peaks[i];
    if (peak.channel != m_strips[static_cast<std::size_t>(strip)].channel.number) continue;
    // Only the horizontal distance matters, so a click at any height of the strip can pick. A
    // non-finite apex never compares as nearer.
    const double distance = std::abs(XOfExact(peak.time) - at.x());
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  // The selection is not changed here: the receiver gets the position in the list given to
  // SetPeaks and calls SetSelectedPeak if it wants the peak highlighted.
  if (best >= 0) emit peakClicked(best);
}

// m_dragging is not set here, so the release that ends a double click is not taken for another
// click.
void ChromatogramPlot::mouseDoubleClickEvent(QMouseEvent*) { SetTimeRange(m_runStart, m_runEnd); }
