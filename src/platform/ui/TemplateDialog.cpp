// Dialogs built from the resource module's templates, their objects apart from their windows.
#include "platform/ui/TemplateDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStringList>
#include <QTabWidget>
#include <QTreeWidget>
#include <memory>

#include "platform/ui/DataExchange.h"
#include "platform/ui/UiSeams.h"
#include "res/ResourceModule.h"

namespace platform {
namespace {

// CreateWindow turns a template into a DialogWindow: it sets the font and dialog units, makes the
// controls through CreateControl or else StandardControl, files them by id in m_controls, connects
// OK and Cancel, and runs OnInitDialog last. Input comes back through the window's accept and
// reject, or the two buttons, to OnOK and OnCancel, whose defaults end in EndDialog and
// DialogWindow::Finish. The object holds its window by QPointer, since the Qt parent may delete it
// first; the window holds a plain pointer back, which Forget clears.
Qt::Alignment TextAlignment(std::uint32_t style) {
  if (style & res::StyleCentre) return Qt::AlignHCenter;
  if (style & res::StyleRight) return Qt::AlignRight;
  return Qt::AlignLeft;
}

// Makes the Qt widget for a template entry but does not place it; CreateWindow sets the geometry
// later. `rect` serves here just to decide how text breaks. A kind outside the switch becomes a
// bare QWidget.
QWidget* StandardControl(const res::ControlTemplate& c, QWidget* parent, const QString& text, const QRect& rect) {
  switch (c.kind) {
    case res::ControlKind::PushButton:
    case res::ControlKind::DefPushButton: {
      auto* button = new QPushButton(parent);
      QString shown = text;
      // A QPushButton does not wrap text by itself, so the line breaks are put into the text. A
      // button 75 pixels wide leaves 75 − 8 = 67 for a line.
      if (c.style & res::StyleMultiLine) shown = WrapButtonText(text, parent->font(), rect.width() - kButtonTextPadding);
      button->setText(shown);
      if (c.kind == res::ControlKind::DefPushButton) button->setDefault(true);
      return button;
    }
    case res::ControlKind::Static: {
      auto* label = new QLabel(text, parent);
      label->setAlignment(TextAlignment(c.style) | Qt::AlignTop);
      // Otherwise QLabel guesses the format, and a text that looks like markup would be shown as
      // rich text.
      label->setTextFormat(Qt::PlainText);
      // A text breaks into lines only where the control has room for more than one.
      label->setWordWrap(rect.height() >= 2 * QFontMetrics(parent->font()).height());
      return label;
    }
    case res::ControlKind::Edit: {
      if (c.style & res::StyleMultiLine) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setReadOnly(c.style & res::StyleReadOnly);
        edit->setVerticalScrollBarPolicy((c.style & res::StyleVScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        if (!(c.style & res::StyleBorder)) edit->setFrameShape(QFrame::NoFrame);
        edit->setPlainText(text);
        return edit;
      }
      auto* edit = new QLineEdit(text, parent);
      edit->setAlignment(TextAlignment(c.style) | Qt::AlignVCenter);
      edit->setReadOnly(c.style & res::StyleReadOnly);
      edit->setFrame(c.style & res::StyleBorder);
      return edit;
    }
    case res::ControlKind::CheckBox:
      return new QCheckBox(text, parent);
    case res::ControlKind::RadioButton:
      return new QRadioButton(text, parent);
    case res::ControlKind::ComboBox: {
      auto* combo = new QComboBox(parent);
      // SetControlText depends on this choice: an editable box takes any text, a fixed one just
      // its entries.
      combo->setEditable(c.style & res::StyleDropDown);
      // Typing into the edit field picks an entry; it never adds one.
      combo->setInsertPolicy(QComboBox::NoInsert);
      return combo;
    }
    case res::ControlKind::ListView: {
      auto* view = new QTreeWidget(parent);
      return view;
    }
    case res::ControlKind::TabControl:
      return new QTabWidget(parent);
    case res::ControlKind::Icon: {
      auto* label = new QLabel(parent);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case res::ControlKind::GroupBox:
      return new QGroupBox(text, parent);
  }
  return new QWidget(parent);
}

}  // namespace

// Fills lines greedily. With width 60, a blank of 3 and words of 30, 25 and 20 pixels, the first
// two fit (58), the third would make 81 and starts a new line. Runs of blanks shrink to one, and
// an empty paragraph stays as an empty line.
QString WrapButtonText(const QString& text, const QFont& font, int width) {
  QFontMetrics metrics(font);
  QStringList out;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      // The test for an empty line keeps a first word wider than `width` on its own line, uncut,
      // instead of putting an empty line before it.
      if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
        out << line;
        line = word;
      } else {
        line = candidate;
      }
    }
    out << line;
  }
  return out.join(QLatin1Char('\n'));
}

// ---- DialogWindow ----

DialogWindow::DialogWindow(TemplateDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}

DialogWindow::~DialogWindow() = default;

void DialogWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  for (const Stretched& s : m_stretched) {
    // The pointer is null once the control has been deleted, for instance by a derived class.
    if (!s.control) continue;
    QRect r = s.control->geometry();
    // QRect::right() is left + width − 1, hence the − 1 here and in StretchWithWindow. Setting the
    // right and bottom edges leaves the top left corner in place.
    r.setRight(width() - 1 - s.rightMargin);
    r.setBottom(height() - 1 - s.bottomMargin);
    s.control->setGeometry(r);
  }
}

// Does not close the window itself: OnOK decides, and may leave it open when an entry is refused.
// After Forget the plain QDialog behaviour applies.
void DialogWindow::accept() {
  if (m_owner)
    m_owner->OnOK();
  else
    QDialog::accept();
}

// Escape and the close box of a visible dialog arrive here, so an OnCancel that does not call
// EndDialog keeps the window open.
void DialogWindow::reject() {
  if (m_owner)
    m_owner->OnCancel();
  else
    QDialog::reject();
}

// ---- TemplateDialog ----

TemplateDialog::TemplateDialog(int templateId) : m_templateId(templateId) {}

TemplateDialog::~TemplateDialog() { DestroyWindow(); }

void TemplateDialog::DestroyWindow() {
  if (!m_wnd) return;
  // Goes before the deletion, so that an accept or reject from then on no longer reaches this
  // object.
  m_wnd->Forget();
  // The window's handlers call into this object; it must not outlive it. Without an
  // application object left there is nothing to call them, and nothing to delete it with.
  if (QCoreApplication::instance()) delete m_wnd.data();
  m_wnd = nullptr;
}

const res::DialogTemplate* TemplateDialog::Template() const { return res::FindDialog(m_templateId); }

bool TemplateDialog::CreateWindow(QWidget* parent) {
  const res::DialogTemplate* t = Template();
  if (!t) return false;
  // Comes after the template check: an unknown template leaves an existing window as it was, while
  // a known one replaces it.
  DestroyWindow();
  auto* wnd = new DialogWindow(this, parent);
  // Set before the controls are made, because GetDlgItem and Units, which CreateControl overrides
  // and OnInitDialog may use, go through m_wnd.
  m_wnd = wnd;
  QFont font = DialogFont(*t);
  // Must precede the controls: they inherit this font, and StandardControl measures text with
  // parent->font(). The units come from the same font, so sizes and text match.
  wnd->setFont(font);
  wnd->m_units = DialogUnits::ForFont(font);
  const DialogUnits& u = wnd->m_units;

  if (t->style & res::DialogChild) {
    // A QDialog is a top-level window by default; this flag embeds it in its parent.
    wnd->setWindowFlags(Qt::Widget);
  } else {
    // CustomizeWindowHint turns off the default title bar hints, so the caption and the close
    // button appear just where the template asks for them.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (t->style & res::DialogCaption) flags |= Qt::WindowTitleHint;
    if (t->style & res::DialogSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    wnd->setWindowFlags(flags);
    wnd->setSizeGripEnabled(false);
  }
  if (t->caption) wnd->setWindowTitle(QString::fromUtf16(t->caption));
  // With characters of 6 × 13 pixels, 200 × 100 dialog units become 200 · 6 / 4 = 300 by 100 · 13
  // / 8 = 162.5, rounded to 163.
  QSize size(u.X(t->cx), u.Y(t->cy));
  if (t->style & (res::DialogChild | res::DialogResizable))
    wnd->resize(size);
  else
    wnd->setFixedSize(size);

  QButtonGroup* radioGroup = nullptr;
  for (std::size_t i = 0; i < t->controlCount; ++i) {
    const res::ControlTemplate& c = t->controls[i];
    QString text = c.text ? QString::fromUtf16(c.text) : QString();
    QRect rect = u.Rect(c.x, c.y, c.cx, c.cy);
    QWidget* w = CreateControl(c, wnd);
    if (!w) w = StandardControl(c, wnd, text, rect);
    if (c.kind == res::ControlKind::ComboBox) {
      // The template's height is that of the dropped list; the box keeps its own height.
      auto* combo = qobject_cast<QComboBox*>(w);
      // For a template height of 100 pixels, a box of 24 and items of 18, the list shows (100 −
      // 24) / 18 + 1 = 5 entries.
      int itemHeight = QFontMetrics(font).height() + 2;
      if (combo) combo->setMaxVisibleItems(std::max(1, (rect.height() - combo->sizeHint().height()) / itemHeight + 1));
      rect.setHeight(std::max(w->sizeHint().height(), u.Y(12)));
    }
    if (auto* view = qobject_cast<QTreeWidget*>(w); view && c.kind == res::ControlKind::ListView)
      ConfigureReportView(view, c.style);
    if (c.kind == res::ControlKind::RadioButton) {
      auto* radio = qobject_cast<QAbstractButton*>(w);
      if (radio) {
        // A group is an unbroken run of radio buttons: another kind of control ends it, and
        // StyleGroup starts a new one. Radio, radio, label, radio gives two groups.
        // DataExchange::Radio counts positions within such a group, so the template order fixes
        // the saved values.
        if (!radioGroup || (c.style & res::StyleGroup)) {
          radioGroup = new QButtonGroup(wnd);
          radioGroup->setExclusive(true);
        }
        radioGroup->addButton(radio);
      }
    } else {
      radioGroup = nullptr;
    }
    if (c.kind == res::ControlKind::Static) {
      // A one-line label that would be cut off takes the room its text needs.
      auto* label = qobject_cast<QLabel*>(w);
      if (label && !label->wordWrap()) rect.setWidth(std::max(rect.width(), label->sizeHint().width()));
    }
    w->setGeometry(rect);
    // Controls with a negative id cannot be found through GetDlgItem. If an id occurs twice, the
    // later control takes its place in the map.
    if (c.id >= 0) {
      w->setObjectName(QString::number(c.id));
      wnd->m_controls[c.id] = w;
    }
    // Siblings created later lie on top in Qt, so a group box listed after its contents would
    // cover them and catch their clicks.
    if (c.kind == res::ControlKind::GroupBox) w->lower();
  }

  // Works for a button from CreateControl too. A handler added for these ids with OnClicked runs
  // in addition to this one, not in its place.
  if (auto* ok = qobject_cast<QAbstractButton*>(GetDlgItem(kIdOk)))
    QObject::connect(ok, &QAbstractButton::clicked, wnd, [this] { OnOK(); });
  if (auto* cancel = qobject_cast<QAbstractButton*>(GetDlgItem(kIdCancel)))
    QObject::connect(cancel, &QAbstractButton::clicked, wnd, [this] { OnCancel(); });

  try {
    // Runs last, when the controls exist, are placed and can be found by id.
    OnInitDialog();
  } catch (...) {
    // A failed start leaves no half-prepared window behind: HasWindow is false when the exception
    // reaches the caller.
    DestroyWindow();
    throw;
  }
  return true;
}

bool TemplateDialog::Create(QWidget* parent) { return CreateWindow(parent); }

int TemplateDialog::DoModal(QWidget* parent) {
  if (!CreateWindow(parent)) return -1;
  // Becomes null if the window is destroyed during the modal loop, so it is not deleted a second
  // time below.
  QPointer<DialogWindow> wnd = m_wnd;
  wnd->setWindowModality(Qt::ApplicationModal);
  int result = Seams().execModal(*wnd);
  if (wnd) {
    wnd->Forget();
    // This also clears m_wnd. The controls are gone when DoModal returns, so results have to be in
    // the members by then, as the default OnOK sees to.
    delete wnd.data();
  }
  return result;
}

// Finish goes straight to QDialog::done; going through accept or reject would call OnOK or
// OnCancel again. The window is hidden, not deleted, and without a window nothing happens.
void TemplateDialog::EndDialog(int result) {
  if (m_wnd) m_wnd->Finish(result);
}

// False without a window as well, so the default OnOK then does nothing. A new DataExchange for
// each call means that an earlier refusal does not carry over.
bool TemplateDialog::UpdateData(bool saveAndValidate) {
  if (!m_wnd) return false;
  DataExchange dx(*this, saveAndValidate);
  DoDataExchange(dx);
  return !dx.Failed();
}

QWidget* TemplateDialog::GetDlgItem(int id) const {
  if (!m_wnd) return nullptr;
  auto it = m_wnd->m_controls.find(id);
  return it == m_wnd->m_controls.end() ? nullptr : it->second;
}

QString TemplateDialog::GetDlgItemText(int id) const { return ControlText(GetDlgItem(id)); }

void TemplateDialog::SetDlgItemText(int id, const QString& text) { SetControlText(GetDlgItem(id), text); }

// Needs the window, so it is called from OnInitDialog or later; an id that is no button is
// ignored. Handlers add up, and a newly created window starts without them.
void TemplateDialog::OnClicked(int id, std::function<void()> handler) {
  if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
    QObject::connect(button, &QAbstractButton::clicked, m_wnd.data(), [handler = std::move(handler)] { handler(); });
}

const DialogUnits& TemplateDialog::Units() const {
  // Stands in while there is no window, with the default character size of 6 × 13 pixels.
  static const DialogUnits none;
  return m_wnd ? m_wnd->m_units : none;
}

// Call it once the control has its place. In a window 300 wide, a right edge at 289 gives a margin
// of 300 − 1 − 289 = 10; at a width of 400, resizeEvent moves that edge to 389.
void TemplateDialog::StretchWithWindow(int id) {
  QWidget* control = GetDlgItem(id);
  if (!control || !m_wnd) return;
  QRect r = control->geometry();
  m_wnd->m_stretched.push_back({control, m_wnd->width() - 1 - r.right(), m_wnd->height() - 1 - r.bottom()});
}

void TemplateDialog::OnInitDialog() { UpdateData(false); }

void TemplateDialog::DoDataExchange(DataExchange&) {}

void TemplateDialog::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(kIdOk);
}

void TemplateDialog::OnCancel() { EndDialog(kIdCancel); }

QWidget* TemplateDialog::CreateControl(const res::ControlTemplate&, QWidget*) { return nullptr; }

// ---- helpers ----

QString ControlText(const QWidget* control) {
  if (!control) return {};
  if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
  if (auto* e = qobject_cast<const QPlainTextEdit*>(control)) {
    QString text = e->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
  }
  if (auto* l = qobject_cast<const QLabel*>(control)) return l->text();
  if (auto* b = qobject_cast<const QAbstractButton*>(control)) return b->text();
  if (auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
  if (auto* g = qobject_cast<const QGroupBox*>(control)) return g->title();
  // Other widgets keep their text as the window title, matching the last branch of SetControlText.
  return control->windowTitle();
}

void SetControlText(QWidget* control, const QString& text) {
  if (!control) return;
  if (auto* e = qobject_cast<QLineEdit*>(control)) {
    // Setting an equal text again would still move the cursor and clear the undo history.
    if (e->text() != text) e->setText(text);
  } else if (auto* e = qobject_cast<QPlainTextEdit*>(control)) {
    QString plain = text;
    // Converted before the comparison, since toPlainText separates lines with "\n" and a text with
    // "\r\n" would never compare equal.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (e->toPlainText() != plain) e->setPlainText(plain);
  } else if (auto* l = qobject_cast<QLabel*>(control)) {
    l->setText(text);
  } else if (auto* b = qobject_cast<QAbstractButton*>(control)) {
    b->setText(text);
  } else if (auto* c = qobject_cast<QComboBox*>(control)) {
    // In a fixed list a text without an entry gives index −1, which leaves nothing selected.
    if (c->isEditable())
      c->setEditText(text);
    else
      c->setCurrentIndex(c->findText(text));
  } else if (auto* g = qobject_cast<QGroupBox*>(control)) {
    g->setTitle(text);
  } else {
    control->setWindowTitle(text);
  }
}

void ConfigureReportView(QTreeWidget* view, std::uint32_t style) {
  view->setRootIsDecorated(false);
  view->setItemsExpandable(false);
  view->setExpandsOnDoubleClick(false);
  // Lets Qt take the height of one row for the whole view, so rows must not differ in height.
  view->setUniformRowHeights(true);
  view->setAllColumnsShowFocus(true);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode((style & res::StyleMultiSelect) ? QAbstractItemView::ExtendedSelection
                                                          : QAbstractItemView::SingleSelection);
  // A new tree widget has one column; the caller adds its own, starting from none.
  view->setColumnCount(0);
  view->setHeaderLabels({});
  QHeaderView* header = view->header();
  header->setStretchLastSection(false);
  header->setSectionsMovable(false);
  // Clickable sections just report clicks; sorting is not switched on here.
  header->setSectionsClickable(!(style & res::StyleNoSortHeader));
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setSectionResizeMode(QHeaderView::Interactive);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  if (!(style & res::StyleBorder)) view->setFrameShape(QFrame::NoFrame);
}

}  // namespace platform
