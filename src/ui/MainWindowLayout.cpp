// Lays out the main window's controls as its size changes.
#include "ui/MainWindowLayout.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/ui/TemplateDialog.h"

namespace {

// The list keeps its header and a few rows; the tab control keeps its share of the height.
constexpr int kListLinesAtLeast = 6;
// The tab control's frame beside its tabs.
constexpr int kTabFrame = 4;

int Scaled(int value, double scale) { return static_cast<int>(std::lround(value * scale)); }

int WidestLine(const QString& text, const QFontMetrics& metrics) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

}  // namespace

MainWindowLayout::MainWindowLayout(const platform::TemplateDialog& dialog, int listId, int tabId, QWidget* statusLine)
    : QObject(dialog.Window()), m_window(dialog.Window()), m_template(dialog.Window()->size()), m_status(statusLine) {
  const res::DialogTemplate* t = dialog.Template();
  for (std::size_t i = 0; t && i < t->controlCount; ++i) {
    const res::ControlTemplate& c = t->controls[i];
    QWidget* control = c.id >= 0 ? dialog.GetDlgItem(c.id) : nullptr;
    if (!control) continue;
    Placed placed{control, control->geometry(), {}};
    if (c.id == listId) {
      m_list = placed;
    } else if (c.id == tabId) {
      m_tab = placed;
      // Seven tabs do not fit side by side in a 1024-pixel window: rather than hiding some
      // behind scroll arrows, every tab stays in sight and long titles are shortened.
      if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
        tabs->setElideMode(Qt::ElideRight);
        tabs->setUsesScrollButtons(false);
      }
    } else {
      if ((c.style & res::StyleMultiLine) && qobject_cast<QAbstractButton*>(control) && c.text)
        placed.text = QString::fromUtf16(c.text);
      m_row.push_back(placed);
    }
  }
  m_window->installEventFilter(this);
}

MainWindowLayout* MainWindowLayout::Install(const platform::TemplateDialog& dialog, int listId, int tabId, QSize largest,
                                            QWidget* statusLine) {
  auto* layout = new MainWindowLayout(dialog, listId, tabId, statusLine);
  QWidget* window = dialog.Window();
  window->setMinimumSize(layout->MinimumSize());
  window->setMaximumSize(largest);
  // A screen smaller than the template gets a window that fits it, title bar included.
  QSize first = layout->TemplateSize();
  if (QScreen* screen = window->screen()) {
    QSize room = screen->availableGeometry().size();
    room.rheight() -= window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    first = first.boundedTo(room).expandedTo(layout->MinimumSize());
  }
  window->resize(first);
  layout->Apply(first);
  return layout;
}

double MainWindowLayout::RowScale(int width) const {
  if (m_row.empty()) return 1.0;
  int left = m_template.width(), right = 0;
  for (const Placed& p : m_row) {
    left = std::min(left, p.rect.left());
    right = std::max(right, p.rect.right() + 1);
  }
  const int span = right - left;
  const int margins = m_template.width() - span;
  return std::clamp(static_cast<double>(width - margins) / std::max(1, span), 0.0, 1.0);
}

int MainWindowLayout::NeededWidth(const Placed& button) const {
  const QFontMetrics metrics(button.control->font());
  if (button.text.isEmpty()) return WidestLine(button.control->property("text").toString(), metrics) + platform::kButtonTextPadding;
  // A multi-line button may break its text into as many lines as its height holds.
  const int lines = std::max(1, (button.rect.height() - 4) / metrics.lineSpacing());
  int needed = button.rect.width();
  for (int width = button.rect.width(); width > platform::kButtonTextPadding; --width) {
    const QString wrapped = platform::WrapButtonText(button.text, button.control->font(), width - platform::kButtonTextPadding);
    if (wrapped.count(QLatin1Char('\n')) + 1 > lines) break;
    if (WidestLine(wrapped, metrics) + platform::kButtonTextPadding > width) break;
    needed = width;
  }
  return needed;
}

QSize MainWindowLayout::MinimumSize() const {
  // Narrow enough for the row while every button shows its whole text. (A label takes the
  // room its text needs around its centre; an edit field scrolls its text.)
  double scale = 0.0;
  for (const Placed& p : m_row)
    if (p.control && qobject_cast<QAbstractButton*>(p.control.data()) && p.rect.width() > 0)
      scale = std::max(scale, static_cast<double>(NeededWidth(p)) / p.rect.width());
  int rowLeft = m_template.width(), rowRight = 0;
  for (const Placed& p : m_row) {
    rowLeft = std::min(rowLeft, p.rect.left());
    rowRight = std::max(rowRight, p.rect.right() + 1);
  }
  const int span = std::max(0, rowRight - rowLeft);
  int width = m_template.width() - span + static_cast<int>(std::ceil(span * std::min(scale, 1.0)));
  // Wide enough for every tab of the tab control side by side, titles shortened as far as the
  // tab bar allows.
  if (auto* tabs = qobject_cast<QTabWidget*>(m_tab.control.data()))
    width = std::max(width,
                     m_template.width() - m_tab.rect.width() + tabs->tabBar()->minimumSizeHint().width() + kTabFrame);
  width = std::min(width, m_template.width());

  // Low enough while the list shows a few rows; the tab control keeps its template share.
  if (!m_list.control || !m_tab.control) return {width, m_template.height()};
  const int listLeast = kListLinesAtLeast * QFontMetrics(m_window->font()).lineSpacing();
  const int shared = m_list.rect.height() + m_tab.rect.height();
  const int least = listLeast * shared / std::max(1, m_list.rect.height());
  const int fixed = m_template.height() - shared;
  const int status = m_status ? m_status->sizeHint().height() : 0;
  return {width, std::min(m_template.height(), fixed + least) + status};
}

void MainWindowLayout::Apply(QSize size) {
  const double scale = RowScale(size.width());
  int rowLeft = m_template.width();
  for (const Placed& p : m_row) rowLeft = std::min(rowLeft, p.rect.left());
  for (const Placed& p : m_row) {
    if (!p.control) continue;
    QRect r = p.rect;
    r.moveLeft(rowLeft + Scaled(p.rect.left() - rowLeft, scale));
    r.setWidth(Scaled(p.rect.width(), scale));
    if (auto* label = qobject_cast<QLabel*>(p.control.data()); label && label->sizeHint().width() > r.width()) {
      const QPoint centre = r.center();
      r.setWidth(label->sizeHint().width());
      r.moveCenter(centre);
    }
    if (!p.text.isEmpty())
      p.control->setProperty(
          "text", platform::WrapButtonText(p.text, p.control->font(), r.width() - platform::kButtonTextPadding));
    p.control->setGeometry(r);
  }

  if (!m_list.control || !m_tab.control) return;
  const int grow = size.width() - m_template.width();
  const int shared = m_list.rect.height() + m_tab.rect.height();
  const int height = std::max(0, shared + size.height() - m_template.height());
  const int listHeight = static_cast<int>(static_cast<long long>(height) * m_list.rect.height() / std::max(1, shared));
  QRect list = m_list.rect;
  list.setWidth(std::max(0, list.width() + grow));
  list.setHeight(listHeight);
  const int listBottom = list.bottom();
  if (m_status) {
    const int status = std::min(listHeight, m_status->sizeHint().height());
    list.setHeight(listHeight - status);
    m_status->setGeometry(list.left(), list.bottom() + 1, list.width(), status);
  }
  m_list.control->setGeometry(list);
  QRect tab = m_tab.rect;
  tab.moveTop(listBottom + 1 + (m_tab.rect.top() - m_list.rect.bottom() - 1));
  tab.setWidth(std::max(0, tab.width() + grow));
  tab.setHeight(height - listHeight);
  m_tab.control->setGeometry(tab);
}

bool MainWindowLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_window && event->type() == QEvent::Resize) Apply(m_window->size());
  return QObject::eventFilter(watched, event);
}
