#include "host/ChromatogramPlot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "host/HostText.h"

namespace {

constexpr int kLeft = 76;
constexpr int kRight = 18;
constexpr int kTop = 10;
constexpr int kGap = 14;
constexpr int kAxisBelow = 44;
constexpr double kMinimumSpan = 0.02;  // minutes: about one second
constexpr double kDataShare = 0.70;    // the upper part of a strip is left for peak names

const QColor kCurve(31, 78, 140);
const QColor kMarker(176, 58, 46);
const QColor kGrid(226, 230, 236);
const QColor kFrame(150, 156, 166);

// 1, 2 or 5 times a power of ten, so that about `count` steps cover `span`.
double NiceStep(double span, int count) {
  if (!(span > 0.0) || !std::isfinite(span)) return 1.0;
  double raw = span / std::max(count, 1);
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  double fraction = raw / power;
  double nice = fraction < 1.5 ? 1.0 : fraction < 3.5 ? 2.0 : fraction < 7.5 ? 5.0 : 10.0;
  return nice * power;
}

int DecimalsFor(double step) {
  if (step >= 1.0) return 0;
  return std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

QString NumberText(double value, int decimals) {
  if (std::abs(value) < 1e-12) value = 0.0;
  return QString::number(value, 'f', decimals);
}

}  // namespace

ChromatogramPlot::ChromatogramPlot(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setMouseTracking(false);
  setToolTip(HostText("Колесо мыши — масштаб по времени, перетаскивание — сдвиг, двойной щелчок — вся хроматограмма.",
                      "Wheel: zoom the time axis; drag: move; double click: the whole run."));
}

double ChromatogramPlot::SampleTime(const Channel& channel, double rateHz, std::size_t i) {
  double start = std::isfinite(channel.value1) ? channel.value1 : 0.0;
  return start + static_cast<double>(i) / (rateHz * 60.0);
}

void ChromatogramPlot::SetChannels(std::vector<Channel> channels, double durationMinutes) {
  m_strips.clear();
  bool any = false;
  for (Channel& channel : channels) {
    Strip strip;
    strip.start = std::isfinite(channel.value1) ? channel.value1 : 0.0;
    double rate = channel.value2;
    if (!(rate > 0.0) || !std::isfinite(rate)) {
      // No usable rate in the block: the samples are spread over the passport's run length.
      double n = static_cast<double>(channel.samples.size());
      rate = durationMinutes > 0.0 && std::isfinite(durationMinutes) && n > 0 ? n / (durationMinutes * 60.0) : 1.0;
    }
    strip.rateHz = rate;
    strip.channel = std::move(channel);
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
  if (m_runEnd - m_runStart < kMinimumSpan) m_runEnd = m_runStart + std::max(kMinimumSpan, 1.0);
  m_from = m_runStart;
  m_to = m_runEnd;
  update();
}

void ChromatogramPlot::SetTimeRange(double from, double to) {
  if (!std::isfinite(from) || !std::isfinite(to)) return;
  if (to < from) std::swap(from, to);
  double span = std::clamp(to - from, kMinimumSpan, m_runEnd - m_runStart);
  from = std::clamp(from, m_runStart, m_runEnd - span);
  m_from = from;
  m_to = from + span;
  update();
}

QRect ChromatogramPlot::PlotArea(int stripIndex) const {
  int count = std::max<int>(1, static_cast<int>(m_strips.size()));
  int usable = height() - kTop - kAxisBelow - (count - 1) * kGap;
  int each = std::max(40, usable / count);
  int top = kTop + stripIndex * (each + kGap);
  return QRect(kLeft, top, std::max(10, width() - kLeft - kRight), each);
}

double ChromatogramPlot::TimeAt(int x) const {
  int w = std::max(1, width() - kLeft - kRight);
  return m_from + (m_to - m_from) * (x - kLeft) / w;
}

int ChromatogramPlot::XOf(double minutes) const {
  int w = std::max(1, width() - kLeft - kRight);
  return kLeft + static_cast<int>(std::lround((minutes - m_from) / (m_to - m_from) * w));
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
    PaintStrip(painter, m_strips[i], PlotArea(static_cast<int>(i)), kCurve, i + 1 == m_strips.size());
}

void ChromatogramPlot::PaintStrip(QPainter& painter, const Strip& strip, const QRect& area, const QColor& colour,
                                  bool lastStrip) {
  const auto& samples = strip.channel.samples;
  const QFontMetrics metrics = painter.fontMetrics();
  const double perMinute = strip.rateHz * 60.0;

  // Samples within the shown time range.
  std::size_t first = 0, last = 0;
  bool visible = false;
  if (!samples.empty()) {
    double a = std::floor((m_from - strip.start) * perMinute);
    double b = std::ceil((m_to - strip.start) * perMinute);
    double n = static_cast<double>(samples.size());
    if (b >= 0.0 && a <= n - 1) {
      first = static_cast<std::size_t>(std::max(a, 0.0));
      last = static_cast<std::size_t>(std::min(b, n - 1));
      visible = first <= last;
    }
  }
  double low = 0.0, high = 1.0;
  if (visible) {
    auto [mn, mx] = std::minmax_element(samples.begin() + static_cast<std::ptrdiff_t>(first),
                                        samples.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    low = *mn;
    high = *mx;
    if (high - low < 1.0) high = low + 1.0;
  }
  const double dataHeight = (area.height() - 6) * kDataShare;
  auto yOf = [&](double value) { return area.bottom() - 3 - (value - low) / (high - low) * dataHeight; };
  const double valueTop = low + (high - low) * (area.height() - 6) / dataHeight;

  // Grid and axes.
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawRect(area);
  double timeStep = NiceStep(m_to - m_from, std::max(2, area.width() / 90));
  int timeDecimals = DecimalsFor(timeStep);
  double valueStep = NiceStep(valueTop - low, std::max(2, area.height() / 45));
  int valueDecimals = DecimalsFor(valueStep);
  painter.setPen(QPen(kGrid, 1));
  for (double t = std::ceil(m_from / timeStep) * timeStep; t <= m_to + 1e-9; t += timeStep) {
    int x = XOf(t);
    painter.drawLine(x, area.top(), x, area.bottom());
  }
  for (double v = std::ceil(low / valueStep) * valueStep; v <= valueTop; v += valueStep) {
    int y = static_cast<int>(std::lround(yOf(v)));
    if (y < area.top()) break;
    painter.drawLine(area.left(), y, area.right(), y);
  }
  painter.setPen(palette().color(QPalette::WindowText));
  for (double v = std::ceil(low / valueStep) * valueStep; v <= valueTop; v += valueStep) {
    int y = static_cast<int>(std::lround(yOf(v)));
    if (y < area.top() + metrics.height() / 2) break;
    painter.drawText(QRect(0, y - metrics.height() / 2, kLeft - 8, metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                     NumberText(v, valueDecimals));
  }
  for (double t = std::ceil(m_from / timeStep) * timeStep; t <= m_to + 1e-9; t += timeStep) {
    int x = XOf(t);
    painter.drawLine(x, area.bottom(), x, area.bottom() + 4);
    if (lastStrip)
      painter.drawText(QRect(x - 40, area.bottom() + 5, 80, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                       NumberText(t, timeDecimals));
  }
  if (lastStrip)
    painter.drawText(QRect(area.left(), area.bottom() + 6 + metrics.height(), area.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, HostText("Время, мин", "Time, min"));

  // The signal: one vertical stroke per pixel column when the samples outnumber the pixels.
  painter.save();
  painter.setClipRect(area.adjusted(1, 1, -1, -1));
  if (visible) {
    QPainterPath path;
    std::size_t count = last - first + 1;
    if (count <= static_cast<std::size_t>(area.width()) * 2) {
      for (std::size_t i = first; i <= last; ++i) {
        QPointF point(XOf(SampleTime(strip.channel, strip.rateHz, i)), yOf(samples[i]));
        if (i == first)
          path.moveTo(point);
        else
          path.lineTo(point);
      }
    } else {
      bool started = false;
      for (int x = area.left(); x <= area.right(); ++x) {
        double a = std::floor((TimeAt(x) - strip.start) * perMinute);
        double b = std::floor((TimeAt(x + 1) - strip.start) * perMinute);
        a = std::max(a, static_cast<double>(first));
        b = std::min(b, static_cast<double>(last));
        if (a > b) continue;
        auto from = samples.begin() + static_cast<std::ptrdiff_t>(a);
        auto to = samples.begin() + static_cast<std::ptrdiff_t>(b) + 1;
        auto [mn, mx] = std::minmax_element(from, to);
        bool rising = *from <= *(to - 1);
        QPointF one(x, yOf(rising ? *mn : *mx)), two(x, yOf(rising ? *mx : *mn));
        if (!started) {
          path.moveTo(one);
          started = true;
        } else {
          path.lineTo(one);
        }
        path.lineTo(two);
      }
    }
    painter.setPen(QPen(colour, 1.3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
  }

  // Peaks: a marker on every peak, names where there is room; the taller peaks are named first.
  std::vector<const PeakTableItem*> peaks;
  for (const PeakTableItem& item : strip.channel.table)
    if (std::isfinite(item.time) && item.time >= m_from && item.time <= m_to) peaks.push_back(&item);
  auto valueAt = [&](double minutes) -> double {
    if (samples.empty()) return low;
    double index = std::round((minutes - strip.start) * perMinute);
    index = std::clamp(index, 0.0, static_cast<double>(samples.size() - 1));
    return samples[static_cast<std::size_t>(index)];
  };
  for (const PeakTableItem* item : peaks) {
    double x = XOf(item->time);
    double y = yOf(valueAt(item->time));
    QPainterPath triangle;
    triangle.moveTo(x, y - 3);
    triangle.lineTo(x - 3.5, y - 9);
    triangle.lineTo(x + 3.5, y - 9);
    triangle.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(item->name.empty() ? QColor(150, 150, 150) : kMarker);
    painter.drawPath(triangle);
  }
  std::stable_sort(peaks.begin(), peaks.end(), [&](const PeakTableItem* a, const PeakTableItem* b) {
    return valueAt(a->time) > valueAt(b->time);
  });
  std::vector<std::pair<int, int>> taken;  // x ranges of the names placed so far
  const int lineHeight = metrics.height();
  painter.setPen(QColor(40, 40, 40));
  for (const PeakTableItem* item : peaks) {
    if (item->name.empty()) continue;
    int x = XOf(item->time);
    int y = static_cast<int>(yOf(valueAt(item->time))) - 12;
    int room = y - area.top() - 4;
    if (room < metrics.horizontalAdvance(QStringLiteral("Ааааа"))) continue;
    std::pair<int, int> span{x - lineHeight / 2 - 1, x + lineHeight / 2 + 1};
    bool overlaps = std::any_of(taken.begin(), taken.end(),
                                [&](const std::pair<int, int>& t) { return span.first < t.second && t.first < span.second; });
    if (overlaps) continue;
    taken.push_back(span);
    QString name = metrics.elidedText(QString::fromStdU16String(item->name), Qt::ElideRight, room);
    painter.save();
    painter.translate(x + metrics.ascent() / 2 - 1, y);
    painter.rotate(-90);
    painter.drawText(0, 0, name);
    painter.restore();
  }
  painter.restore();

  // Frame and the channel's title.
  painter.setPen(QPen(kFrame, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(area);
  QString title = HostText("Канал %1", "Channel %1").arg(strip.channel.number);
  QRect titleRect(area.left() + 6, area.top() + 4, metrics.horizontalAdvance(title) + 10, lineHeight + 2);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 220));
  painter.drawRect(titleRect);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(titleRect, Qt::AlignCenter, title);
}

void ChromatogramPlot::wheelEvent(QWheelEvent* event) {
  double steps = event->angleDelta().y() / 120.0;
  if (steps == 0.0) return;
  double at = TimeAt(static_cast<int>(event->position().x()));
  double factor = std::pow(0.8, steps);
  double from = at - (at - m_from) * factor;
  double to = at + (m_to - at) * factor;
  SetTimeRange(from, to);
  event->accept();
}

void ChromatogramPlot::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_dragging = true;
  m_dragX = static_cast<int>(event->position().x());
  m_dragFrom = m_from;
  m_dragTo = m_to;
  setCursor(Qt::ClosedHandCursor);
}

void ChromatogramPlot::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) return;
  int w = std::max(1, width() - kLeft - kRight);
  double shift = (m_dragTo - m_dragFrom) * (static_cast<int>(event->position().x()) - m_dragX) / w;
  SetTimeRange(m_dragFrom - shift, m_dragTo - shift);
}

void ChromatogramPlot::mouseReleaseEvent(QMouseEvent*) {
  m_dragging = false;
  unsetCursor();
}

void ChromatogramPlot::mouseDoubleClickEvent(QMouseEvent*) { SetTimeRange(m_runStart, m_runEnd); }
