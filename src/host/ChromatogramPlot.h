#pragma once
// The detector signal of each channel drawn as a chromatogram, one strip per channel on a
// common time axis in minutes, with the peaks of the channel's peak table marked and labelled
// by name. The wheel zooms the time axis around the pointer, dragging moves it, a double
// click shows the whole run again.
#include <QWidget>
#include <vector>

#include "data/Channel.h"

class ChromatogramPlot : public QWidget {
  Q_OBJECT
 public:
  explicit ChromatogramPlot(QWidget* parent = nullptr);

  // The channel blocks of a file; `durationMinutes` (the passport's run length) serves when
  // a block carries no usable sampling rate.
  void SetChannels(std::vector<Channel> channels, double durationMinutes);
  // The time range shown, in minutes.
  void SetTimeRange(double from, double to);
  double TimeFrom() const { return m_from; }
  double TimeTo() const { return m_to; }
  // Start and end of the whole run over all channels, in minutes.
  double RunStart() const { return m_runStart; }
  double RunEnd() const { return m_runEnd; }

  // Minutes of a channel's sample i (block value 1: start in minutes; value 2: samples per
  // second, as the host writes them).
  static double SampleTime(const Channel& channel, double rateHz, std::size_t i);

  QSize sizeHint() const override { return {900, 520}; }
  QSize minimumSizeHint() const override { return {320, 200}; }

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
  void PaintStrip(QPainter& painter, const Strip& strip, const QRect& area, const QColor& colour, bool lastStrip);
  QRect PlotArea(int stripIndex) const;
  double TimeAt(int x) const;
  int XOf(double minutes) const;

  std::vector<Strip> m_strips;
  double m_runStart = 0.0;
  double m_runEnd = 1.0;
  double m_from = 0.0;
  double m_to = 1.0;
  bool m_dragging = false;
  int m_dragX = 0;
  double m_dragFrom = 0.0;
  double m_dragTo = 0.0;
};
