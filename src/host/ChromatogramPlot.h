#pragma once
// The detector signal of each channel drawn as a chromatogram, one strip per channel on a
// common time axis in minutes and a value axis in the signal's own units. Each peak shows how
// it was integrated: its baseline (a skim's tangent or exponential in another colour), the drop
// lines at its valleys, its limits and its apex, with its name where there is room. The wheel
// zooms the time axis around the pointer, dragging moves it, a double click shows the whole
// run again.
#include <QWidget>
#include <utility>
#include <vector>

#include "data/Channel.h"
#include "data/SignalScale.h"
#include "host/ChromatogramPeak.h"

class ChromatogramPlot : public QWidget {
  Q_OBJECT
 public:
  explicit ChromatogramPlot(QWidget* parent = nullptr);

  // The channel blocks of a file (their peak tables are not drawn: SetPeaks says what is);
  // `durationMinutes` (the passport's run length) serves when a block carries no usable
  // sampling rate; `scale` turns the stored samples into the signal's units.
  void SetChannels(std::vector<Channel> channels, double durationMinutes, const SignalScale& scale = {});
  // The peaks to draw, of every channel.
  void SetPeaks(std::vector<ChromatogramPeak> peaks);
  const std::vector<ChromatogramPeak>& Peaks() const { return m_peaks; }
  // The peak drawn highlighted (an index into Peaks()); -1 = none.
  void SetSelectedPeak(int index);
  int SelectedPeak() const { return m_selected; }
  // The time range shown, in minutes.
  void SetTimeRange(double from, double to);
  double TimeFrom() const { return m_from; }
  double TimeTo() const { return m_to; }
  // Start and end of the whole run over all channels, in minutes.
  double RunStart() const { return m_runStart; }
  double RunEnd() const { return m_runEnd; }
  // The value axis' title: "Сигнал, <unit>", or "Сигнал" when the file names no unit.
  QString ValueAxisTitle() const;
  // The lowest and highest value a strip shows over the time range, in the signal's units.
  std::pair<double, double> ValueRange(int stripIndex) const;

  // Minutes of a channel's sample i (block value 1: start in minutes; value 2: samples per
  // second, as the host writes them).
  static double SampleTime(const Channel& channel, double rateHz, std::size_t i);

  QSize sizeHint() const override { return {640, 420}; }
  QSize minimumSizeHint() const override { return {320, 200}; }

 signals:
  // A click near a peak's apex.
  void peakClicked(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  struct Strip {
    Channel channel;
    double start = 0.0;  // minutes
    double rateHz = 1.0;
  };
  // How a strip maps values to pixels.
  struct ValueAxis {
    double low = 0.0, high = 1.0;
    double top = 0.0;  // the value at the strip's top edge
    double dataHeight = 1.0;
    int bottom = 0;
    double Y(double value) const { return bottom - 3 - (value - low) / (high - low) * dataHeight; }
  };
  bool VisibleSamples(const Strip& strip, std::size_t& first, std::size_t& last) const;
  ValueAxis AxisOf(const Strip& strip, const QRect& area) const;
  void PaintStrip(QPainter& painter, const Strip& strip, const QRect& area, bool lastStrip);
  void PaintPeaks(QPainter& painter, const Strip& strip, const ValueAxis& axis);
  void PaintNames(QPainter& painter, const Strip& strip, const QRect& area, const ValueAxis& axis);
  // The signal in its units at `minutes` (the nearest sample).
  double ValueAt(const Strip& strip, double minutes) const;
  QRect PlotArea(int stripIndex) const;
  double TimeAt(int x) const;
  int XOf(double minutes) const;
  double XOfExact(double minutes) const;

  std::vector<Strip> m_strips;
  SignalScale m_scale;
  std::vector<ChromatogramPeak> m_peaks;
  int m_selected = -1;
  double m_runStart = 0.0;
  double m_runEnd = 1.0;
  double m_from = 0.0;
  double m_to = 1.0;
  bool m_dragging = false;
  bool m_dragged = false;
  int m_dragX = 0;
  double m_dragFrom = 0.0;
  double m_dragTo = 0.0;
};
